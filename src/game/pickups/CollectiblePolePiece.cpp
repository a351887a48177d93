/*
 * Dresses the pick-up in a pole skin and, once collected, adds a piece to the player's pole. Start
 * and later SetSkin calls swap the look by destroying the old skin object and spawning the new
 * prefab under the pivot, or under the item itself without one. Collect looks up the pole afresh,
 * so a missing player costs only the added piece and the other steps still run.
 */
#include "game/pickups/CollectiblePolePiece.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameEvent.h"
#include "game/pawn/Player.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PoleSkin.h"
#include "game/pawn/PoleSkinData.h"
#include "game/ui/PolePieceCounterController.h"

namespace {
Pole* PlayerPole() {
    Player* player = Player::instance.Get();
    return player ? player->acrobatics.GetPole() : nullptr;
}
}  // namespace

void CollectiblePolePiece::Start() { SetSkin(nullptr); }

void CollectiblePolePiece::SetSkin(PoleSkinData* newPoleSkinData) {
    // Before the first swap skin may be unset; the search, which includes inactive children, then
    // finds a skin object already placed under the item.
    PoleSkin* current = skin.Get();
    if (!current) current = GetGameObject().GetComponentInChildren<PoleSkin>(true);
    // The old renderers are gone at once, which is what makes the base class's LateUpdate look for
    // meshes again the next time the size changes.
    if (current) engine::DestroyImmediate(&current->GetGameObject());
    skin = nullptr;

    if (!newPoleSkinData) {
        if (Pole* pole = PlayerPole()) newPoleSkinData = pole->GetCurrentSkin();
    }
    poleSkinData = newPoleSkinData;
    // The data is recorded even if it has no prefab; the item then shows no skin but can still be
    // collected.
    if (!newPoleSkinData || !newPoleSkinData->skinPrefab) return;

    engine::Transform* parent = pivot ? pivot.Get() : &GetTransform();
    PoleSkin* instance = engine::Instantiate(newPoleSkinData->skinPrefab.Get(), &parent->GetGameObject(), false);
    if (!instance) return;
    skin = instance;
    if (Player* player = Player::instance.Get()) instance->pawn = player;
    if (engine::Collider* collider = instance->coll.Get()) collider->SetEnabled(false);
    // A skin without a normal material keeps the one its prefab came with.
    if (newPoleSkinData->normalMaterial.IsSet()) {
        if (engine::MeshRenderer* renderer = instance->rend.Get())
            renderer->SetSharedMaterial(newPoleSkinData->normalMaterial.Get());
    }
}

void CollectiblePolePiece::Collect() {
    CollectibleItem::Collect();
    // Listeners that run during Raise still find the item active and the pole without the new
    // piece.
    if (GameEvents::GameEvent* raised = onPolePieceCollected.Get()) raised->Raise();
    GetGameObject().SetActive(false);
    if (Pole* pole = PlayerPole()) pole->AddPiece(true, true);
    if (PolePieceCounterController* counter = PolePieceCounterController::instance.Get()) counter->StartCountSequence();
    CollectedHaptic();
}

void CollectiblePolePiece::Reflect(engine::Reflector<CollectiblePolePiece>& r) {
    r.Base<CollectibleItem>();
    r.Field("onPolePieceCollected", &CollectiblePolePiece::onPolePieceCollected);
    r.Field("pivot", &CollectiblePolePiece::pivot);
}

SKYSTILT_REGISTER_TYPE(CollectiblePolePiece)
