/*
 * Gives pole tests a ready fixture and small helpers for reading the pole's state. SetUp prepares
 * the physics world, the bin and a default skin, but a test has to call MakeRunner itself before
 * it uses runner, pawn, pole or spin. MakeRunner may be called repeatedly within one test; each
 * call points those members at new objects, and the test destroys the old runner first. Piece and
 * Pieces read the pole's live list, so what they return depends on the cuts made so far.
 */
#pragma once
// A runner built in code for the pole and presentation tests: a pawn with a pole of unit-long pieces
// (skin templates with a trigger collider, a renderer and an end point one unit up), a falling-pole
// pivot, a garbage bin and a physics world.
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PolePiece.h"
#include "game/pawn/PoleSkin.h"
#include "game/pawn/PoleSkinData.h"
#include "game/pawn/PoleSpinEffect.h"
#include "game/pickups/GarbageBin.h"

namespace pole_test {

using engine::GameObject;
using engine::Vector3;

inline engine::Material::ColorProperty ColorOf(const engine::Color& c) {
    engine::Material::ColorProperty p;
    p.name = "_Color";
    p.value = c;
    return p;
}

class PoleFixture : public engine::test::EngineFixture {
protected:
    // MakeRunner passes this to the pawn as its minimum pole length, so it is both the number of
    // pieces a new pole starts with and the count at which cuts stop.
    static constexpr int MIN_PIECES = 6;
    inline static const engine::Color NORMAL_COLOR{0.2f, 0.4f, 1.0f, 1.0f};
    inline static const engine::Color DETACHED_COLOR{0.5f, 0.5f, 0.5f, 1.0f};

    void SetUp() override {
        EngineFixture::SetUp();
        world = std::make_unique<engine::PhysicsWorld>();
        // The engine gets a plain pointer while the fixture keeps ownership. The world is a
        // member, so it still exists while the base TearDown runs.
        GetEngine().AddModule(world.get());
        bin = GameObject::Create("GarbageBin")->AddComponent<GarbageBin>();
        skinData = MakeSkinData("Blue", NORMAL_COLOR);
    }
    void TearDown() override {
        // Destroys the template objects while the engine is still up; the base TearDown has to
        // come after.
        templates.reset();
        EngineFixture::TearDown();
    }

    /// A template root in a scene that is never loaded, so templates stay inert, as loaded prefabs do.
    GameObject* TemplateObject(const std::string& name) { return GameObject::CreateIn(*templates, name); }

    /// Skin data whose template is an active object parked far below the test area.
    std::unique_ptr<PoleSkinData> MakeSkinData(const char* name, const engine::Color& color) {
        GameObject* skinObject = TemplateObject(std::string("SkinTemplate") + name);
        skinObject->SetLayer(PolePiece::ATTACHED_LAYER);
        auto* coll = skinObject->AddComponent<engine::BoxCollider>();
        coll->size = {0.2f, 1.0f, 0.2f};
        // The box is 1 high and centred at 0.5, so it spans 0 to 1, exactly from the piece's start
        // to its end point. Stacked pieces then meet without overlapping.
        coll->center = {0, 0.5f, 0};
        // An attached piece only senses contacts; detaching clears this flag so that the fallen
        // piece becomes solid.
        coll->isTrigger = true;
        auto* rend = skinObject->AddComponent<engine::MeshRenderer>();
        rend->SetMeshName("Cylinder");
        GameObject* end = GameObject::Create("EndPoint", skinObject);
        end->GetTransform().SetLocalPosition({0, 1, 0});
        auto* skin = skinObject->AddComponent<PoleSkin>();
        skin->coll = coll;
        skin->rend = rend;
        skin->endPoint = &end->GetTransform();
        auto data = std::make_unique<PoleSkinData>();
        data->SetName(name);
        data->skinPrefab = skin;
        data->normalMaterial.colors = {ColorOf(color)};
        data->detachedMaterial.shader = "Standard Fade";
        data->detachedMaterial.colors = {ColorOf(DETACHED_COLOR)};
        return data;
    }

    PolePiece* MakePieceTemplate() {
        GameObject* go = TemplateObject("PieceTemplate");
        go->SetLayer(PolePiece::ATTACHED_LAYER);
        auto* body = go->AddComponent<engine::Rigidbody>();
        // Kinematic while carried, so the piece follows the pole instead of falling; detaching
        // turns this off.
        body->isKinematic = true;
        GameObject* pivot = GameObject::Create("Pivot", go);
        auto* piece = go->AddComponent<PolePiece>();
        piece->body = body;
        piece->pivot = &pivot->GetTransform();
        return piece;
    }

    /// The runner at the origin, set up (bare pieces) but not alive; with `skinned` the skin is applied.
    void MakeRunner(bool skinned = true, bool withSpinEffect = true) {
        // Kept inactive while it is wired up, because activation further down triggers the setup,
        // which needs the template, the pole reference and the minimum length in place.
        runner = GameObject::Create("Runner", nullptr, false);
        pawn = runner->AddComponent<Pawn>();
        GameObject* poleObject = GameObject::Create("Pole", runner);
        pole = poleObject->AddComponent<Pole>();
        pole->polePiecePrefab = MakePieceTemplate();
        if (withSpinEffect) {
            GameObject* disc = GameObject::Create("SpinDisc", poleObject);
            auto* discRenderer = disc->AddComponent<engine::MeshRenderer>();
            discRenderer->SetMeshName("Cylinder");
            spin = disc->AddComponent<PoleSpinEffect>();
            spin->renderers = {discRenderer};
            pole->spinEffect = spin;
        }
        GameObject* pivot = GameObject::Create("FallingPivot", runner);
        pivot->GetTransform().SetLocalPosition({0, 2, 0});
        pawn->acrobatics.pole = pole;
        pawn->acrobatics.poleFallingPivot = &pivot->GetTransform();
        pawn->acrobatics.minPoleLength = MIN_PIECES;
        runner->SetActive(true);
        // Comes after activation, when the bare pieces exist and can be given their skins.
        if (skinned) pole->SetSkin(skinData.get());
    }

    void AddPieces(int count) {
        for (int i = 0; i < count; ++i) pole->AddPiece(true, true);
    }

    // Index 0 is the base and the highest index the tip; the index must be below the pole's piece
    // count.
    PolePiece* Piece(int index) const { return pole->PolePieces()[static_cast<std::size_t>(index)].Get(); }
    // Returns a copy of the pointers, so a list taken before a cut still holds the pieces that the
    // cut removes.
    std::vector<PolePiece*> Pieces() const {
        std::vector<PolePiece*> out;
        for (const auto& p : pole->PolePieces()) out.push_back(p.Get());
        return out;
    }
    bool IsParked(const GameObject* go) const {
        return !go->ActiveSelf() && go->GetTransform().GetParent() == &bin->GetTransform();
    }

    std::unique_ptr<engine::PhysicsWorld> world;
    // Created with the fixture object, before SetUp runs, because SetUp already builds the default
    // skin template in this scene.
    std::unique_ptr<engine::Scene> templates = std::make_unique<engine::Scene>("Templates", -4242);
    std::unique_ptr<PoleSkinData> skinData;
    GarbageBin* bin = nullptr;
    // These pointers own nothing. Once a test destroys the runner, runner, pawn, pole and spin
    // must not be used until MakeRunner sets them again.
    GameObject* runner = nullptr;
    Pawn* pawn = nullptr;
    Pole* pole = nullptr;
    PoleSpinEffect* spin = nullptr;
};

}  // namespace pole_test
