#pragma once
// Test tracks built in code for the runner tests: a physics world, flat ground on the ground layer along +z
// (the path runs from the origin straight ahead, so path distance equals world z), walls, rails and the
// player's runner with a pole of pieces of a chosen length, a falling-pole pivot and a centre pivot.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PathNode.h"
#include "game/levels/Pattern.h"
#include "game/pawn/Player.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PolePiece.h"
#include "game/pawn/PoleSkin.h"
#include "game/pawn/PoleSkinData.h"
#include "game/pawn/Rail.h"
#include "game/pawn/RailGroup.h"
#include "game/pickups/GarbageBin.h"
#include "game/sdk/Tribbon.h"

namespace pawn_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Action = PawnAcrobaticsSystem::ActionBehaviourType;
using Mode = PawnAcrobaticsSystem::PoleMode;

constexpr int GROUND_LAYER = 9;
constexpr float DT = 0.02f;

/// Counts the deaths a pawn reports to its parts.
class DeathCounter : public PawnComponent {
public:
    void OnDeath() override { ++deaths; }
    int deaths = 0;
};

class PawnFixture : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Build();
    }
    /// A fresh engine and world for the next case of a table.
    void Rebuild() {
        templates = nullptr;
        RestartEngine();
        Build();
    }
    void Build() {
        Tribbon::remoteConfig = RemoteGameConfig();
        Player::instance = nullptr;
        world = std::make_unique<engine::PhysicsWorld>();
        GetEngine().AddModule(world.get());
        engine::Physics::gravity = {0.0f, -9.81f, 0.0f};
        GameObject::Create("GarbageBin")->AddComponent<GarbageBin>();
        level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    }
    void TearDown() override {
        Player::instance = nullptr;
        EngineFixture::TearDown();
    }

    /// A ground slab on the ground layer covering z in [z0, z1] with its top at `height`.
    engine::BoxCollider* Ground(float z0, float z1, float height = 0.0f, const std::string& name = "Ground") {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(GROUND_LAYER);
        go->GetTransform().SetPosition({0.0f, height - 0.5f, (z0 + z1) / 2.0f});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = {6.0f, 1.0f, z1 - z0};
        return box;
    }
    /// A wall on the default layer whose near face is at z, `height` tall from y = 0.
    engine::BoxCollider* Wall(float z, float height = 3.0f) {
        GameObject* go = GameObject::Create("Wall");
        go->GetTransform().SetPosition({0.0f, height / 2.0f, z + 0.5f});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = {6.0f, height, 1.0f};
        return box;
    }

    /// A path node at world position p with path distance `distance` (linked by LinkPath).
    PathNode* Node(const Vector3& p, float distance) {
        GameObject* go = GameObject::Create("Node");
        go->GetTransform().SetPosition(p);
        auto* node = go->AddComponent<PathNode>();
        node->position = distance;
        return node;
    }
    /// Links the nodes in order, points each at the next, and hands them to the level.
    void LinkPath(const std::vector<PathNode*>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (i > 0) nodes[i]->previousNode = nodes[i - 1];
            if (i + 1 < nodes.size()) {
                nodes[i]->nextNode = nodes[i + 1];
                nodes[i]->GetTransform().LookAt(nodes[i + 1]->GetTransform().GetPosition());
            } else if (i > 0) {
                const Vector3 p = nodes[i]->GetTransform().GetPosition();
                nodes[i]->GetTransform().LookAt(p + (p - nodes[i - 1]->GetTransform().GetPosition()));
            }
            level->currentLevelPathNodes.emplace_back(nodes[i]);
        }
    }
    /// The straight path along +z: path distance equals z.
    void StraightPath(float length = 1000.0f) { LinkPath({Node({0, 0, 0}, 0.0f), Node({0, 0, length}, length)}); }

    /// A rail group between path distances a and b (on the straight path) with rails through `points`.
    RailGroup* Rails(float a, float b, const std::vector<Vector3>& points) {
        GameObject* go = GameObject::Create("RailGroup", nullptr, false);
        auto* group = go->AddComponent<RailGroup>();
        group->startNode = Node({0, 0, a}, a);
        group->endNode = Node({0, 0, b}, b);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            GameObject* railObject = GameObject::Create("Rail", go);
            railObject->GetTransform().SetPosition(points[i]);
            GameObject* end = GameObject::Create("End", railObject);
            end->GetTransform().SetPosition(points[i + 1]);
            railObject->AddComponent<Rail>()->endPoint = &end->GetTransform();
        }
        go->SetActive(true);
        group->FindRails();
        level->railGroups.emplace_back(group);
        return group;
    }

    /// An inactive holder, so templates under it stay out of the world while their own state is active.
    GameObject* Templates() {
        if (templates == nullptr) templates = GameObject::Create("Templates", nullptr, false);
        return templates;
    }
    /// Skin data whose template is a trigger piece `pieceLength` long (kept far below the track).
    void MakeSkinData(float pieceLength) {
        GameObject* skinObject = GameObject::Create("PieceSkinTemplate", Templates());
        skinObject->SetLayer(31);
        auto* coll = skinObject->AddComponent<engine::BoxCollider>();
        coll->size = {0.1f, pieceLength, 0.1f};
        coll->center = {0, pieceLength / 2.0f, 0};
        coll->isTrigger = true;
        GameObject* end = GameObject::Create("EndPoint", skinObject);
        end->GetTransform().SetLocalPosition({0, pieceLength, 0});
        auto* skin = skinObject->AddComponent<PoleSkin>();
        skin->coll = coll;
        skin->endPoint = &end->GetTransform();
        skinData = std::make_unique<PoleSkinData>();
        skinData->skinPrefab = skin;
    }
    PolePiece* MakePieceTemplate() {
        GameObject* go = GameObject::Create("PieceTemplate", Templates());
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        GameObject* pivot = GameObject::Create("Pivot", go);
        auto* piece = go->AddComponent<PolePiece>();
        piece->body = body;
        piece->pivot = &pivot->GetTransform();
        return piece;
    }

    /// The player's runner standing at z on the ground, set up but not yet alive; `pieces` total pole pieces.
    Player* MakeRunner(float z = 0.0f, int pieces = 6, float pieceLength = 0.5f, int minPieces = 6) {
        MakeSkinData(pieceLength);
        runner = GameObject::Create("Runner", nullptr, false);
        runner->SetLayer(8);
        runner->GetTransform().SetPosition({0, 0, z});
        auto* body = runner->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        player = runner->AddComponent<Player>();
        player->physics.body = body;
        player->physics.collider = capsule;
        player->physics.wallKickbackForce = {-4.0f, 4.0f};
        player->physics.obstacleKickbackForce = {-6.0f, 6.0f};
        GameObject* centre = GameObject::Create("Center", runner);
        centre->GetTransform().SetLocalPosition({0, 1.0f, 0});
        player->graphics.centerPivot = &centre->GetTransform();
        GameObject* fall = GameObject::Create("FallingPivot", runner);
        fall->GetTransform().SetLocalPosition({0, 1.9f, 0});
        player->acrobatics.poleFallingPivot = &fall->GetTransform();
        GameObject* poleObject = GameObject::Create("Pole", runner);
        pole = poleObject->AddComponent<Pole>();
        pole->polePiecePrefab = MakePieceTemplate();
        player->acrobatics.pole = pole;
        player->acrobatics.minPoleLength = minPieces;
        runner->SetActive(true);
        pole->SetSkin(skinData.get());
        for (int i = minPieces; i < pieces; ++i) pole->AddPiece(true, true);
        counter = std::make_unique<DeathCounter>();
        return player;
    }

    /// Spawns the runner on the level (alive, path set) and runs the first frame so its parts are registered.
    void Spawn() {
        player->OnLevelSpawned();
        // On the straight test paths the path distance is the world z.
        const Vector3 p = player->GetTransform().GetPosition();
        player->physics.position = {p.z, p.y};
        RunFrames(1);
        counter->Setup(player);
        player->allPawnComponents.push_back(counter.get());
    }

    /// Runs fixed steps one at a time, calling `each` after every step.
    template <class F>
    void Steps(int count, F each) {
        for (int i = 0; i < count; ++i) {
            RunFixedSteps(1);
            each(i);
        }
    }

    PawnPhysics& Physics() { return player->physics; }
    PawnAcrobaticsSystem& Acrobatics() { return player->acrobatics; }

    std::unique_ptr<engine::PhysicsWorld> world;
    std::unique_ptr<PoleSkinData> skinData;
    std::unique_ptr<DeathCounter> counter;
    LevelManager* level = nullptr;
    GameObject* templates = nullptr;
    GameObject* runner = nullptr;
    Player* player = nullptr;
    Pole* pole = nullptr;
};

}  // namespace pawn_test
