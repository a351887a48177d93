/*
 * Covers a pole piece from its place in the pole to its removal. While attached, it wears a skin
 * that uses the pole's shared material, and a contact during play makes it ask the pole for a cut.
 * Detach turns it into a loose physics body with its own material, and FadeOut then hides and
 * recycles it. The detached flag marks that change and is not reset here.
 */
#include "game/pawn/PolePiece.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/seq/SequenceRunner.h"
#include "game/audio/MusicSystem.h"
#include "game/flow/GameManager.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/PawnPhysics.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PoleSkinData.h"
#include "game/pickups/GarbageBin.h"
#include "game/pickups/GibEffect.h"
#include "game/pickups/InvincibilityPowerUp.h"
#include "game/util/SceneObjectExt.h"

void PolePiece::Setup(Pawn* owner) { pawn = owner; }

PoleSkin* PolePiece::Skin() {
    if (!skin) {
        for (PoleSkin* found : GetGameObject().GetComponentsInChildren<PoleSkin>(true)) {
            // SetSkin only queues the old skin for destruction, so it can still be found among the
            // children and has to be passed over.
            if (!found->GetGameObject().IsDestroyQueued()) {
                skin = found;
                break;
            }
        }
    }
    return skin.Get();
}

void PolePiece::SetSkin(PoleSkinData* newPoleSkinData) {
    if (PoleSkin* current = Skin()) {
        // Switched off at once, since the queued destruction comes later and the old skin would
        // otherwise show together with the new one.
        current->GetGameObject().SetActive(false);
        engine::Destroy(&current->GetGameObject());
        skin = nullptr;
    }
    // A piece without a pawn falls back to the pole above it in the hierarchy.
    Pole* pole = pawn ? pawn->acrobatics.GetPole() : GetGameObject().GetComponentInParent<Pole>();
    if (newPoleSkinData == nullptr && pole) newPoleSkinData = pole->skin.Get();
    poleSkinData = newPoleSkinData;
    if (newPoleSkinData == nullptr || !newPoleSkinData->skinPrefab) {
        engine::Log::Warning("PolePiece '{0}': pole skin without a template", GetGameObject().GetName());
        return;
    }
    engine::GameObject* parent = pivot ? &pivot->GetGameObject() : &GetGameObject();
    PoleSkin* instance = engine::Instantiate(newPoleSkinData->skinPrefab.Get(), parent);
    if (instance == nullptr) return;
    skin = instance;
    instance->Setup(pawn.Get());
    // Sharing one material lets the pole's glow reach its skinned pieces with a single colour
    // change. Without it the template's material stays.
    if (instance->rend && pole && pole->SharedPoleMaterial())
        instance->rend->SetSharedMaterial(pole->SharedPoleMaterial());
}

void PolePiece::Detach() {
    // Both a cut and DetachAll can reach the same piece; the flag prevents a second fade and a
    // second recycling.
    if (detached) return;
    detached = true;
    GetTransform().SetParent(nullptr, true);
    SceneObjectExt::SetLayerRecursive(&GetGameObject(), DETACHED_LAYER);

    PoleSkin* pieceSkin = Skin();
    if (pieceSkin && pieceSkin->rend) {
        const PoleSkinData* data = poleSkinData.Get();
        const engine::Material* source = data ? data->detachedMaterial.Get() : pieceSkin->rend->GetSharedMaterial();
        if (source == nullptr) source = engine::Material::Default();
        // Each piece gets its own clone, because FadeOut lowers the alpha and would otherwise fade
        // everything that uses the same material.
        detachedMaterial = source->Clone();
        pieceSkin->rend->SetSharedMaterial(detachedMaterial.get());
    }
    if (pieceSkin && pieceSkin->coll) {
        // The collider stops being a trigger so the loose piece can hit solid objects, and it is
        // switched on in case ToggleColliders had turned it off.
        pieceSkin->coll->isTrigger = false;
        pieceSkin->coll->SetEnabled(true);
    }
    if (!body) body = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* rb = body.Get()) {
        rb->isKinematic = false;
        rb->drag = DETACHED_DRAG;
        engine::Vector3 velocity;
        if (Pawn* owner = pawn.Get()) {
            // A path velocity of (8, 2) becomes 8 units forward and 2 up in the runner's frame, so
            // the piece keeps the runner's motion.
            const engine::Vector2 pathVelocity = owner->physics.velocity;
            // Path x runs along the runner's forward axis (+z of its transform).
            velocity = owner->GetTransform().GetRotation() * engine::Vector3(0.0f, pathVelocity.y, pathVelocity.x);
        }
        const float randomSpeed = engine::Random::Shared().Range(DETACH_RANDOM_SPEED_MIN, DETACH_RANDOM_SPEED_MAX);
        // The random part differs per piece, so pieces released together spread out.
        rb->velocity = velocity + GibEffect::RandomDirection() * randomSpeed;
        rb->maxAngularVelocity = DETACHED_MAX_ANGULAR_VELOCITY;
    }
    engine::StartSequence(*this, FadeOut());
}

engine::Sequence PolePiece::FadeOut() {
    // A random wait for each piece keeps a whole pole from vanishing at one moment.
    co_await engine::WaitSeconds{engine::Random::Shared().Range(FADE_DELAY_MIN, FADE_DELAY_MAX)};
    PoleSkin* pieceSkin = Skin();
    engine::Material* material = pieceSkin && pieceSkin->rend ? pieceSkin->rend->GetSharedMaterial() : nullptr;
    const engine::Color start = material ? material->GetColor("_Color") : engine::Color::White();
    float t = 0.0f;
    while (t < 1.0f) {
        // The fade takes one second: from a starting alpha of 0.8, t = 0.5 gives 0.4. Without a
        // material the time still passes before the piece is recycled.
        t += engine::Time::deltaTime;
        if (material) {
            engine::Color c = start;
            c.a = engine::Mathf::Lerp(start.a, 0.0f, t);
            material->SetColor("_Color", c);
        }
        // Leaves before another wait, so recycling follows in the same frame as the last colour
        // change.
        if (t >= 1.0f) break;
        co_await engine::NextFrame{};
    }
    GarbageBin::Recycle(&GetGameObject());
}

void PolePiece::OnTriggerEnter(engine::Collider& other) {
    if (detached) return;
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || manager->currentGameState != GameState::Gameplay) return;
    if (other.GetGameObject().GetLayer() != 0) return;
    // Neighbouring pieces of the same pole touch each other all the time.
    if (other.GetGameObject().GetComponentInParent<PolePiece>() != nullptr) return;
    Pawn* owner = pawn.Get();
    if (owner == nullptr) return;
    PawnAcrobaticsSystem& acrobatics = owner->acrobatics;
    // Contacts during another action, such as a vault or a glide, don't cut the pole.
    if (acrobatics.actionType != PawnAcrobaticsSystem::ActionBehaviourType::Default) return;
    Pole* pole = acrobatics.GetPole();
    // CutPiece tests the same minimum, but testing it here also keeps the sound from playing when
    // nothing would come off.
    if (pole == nullptr || pole->PolePieceCount() <= acrobatics.minPoleLength) return;
    if (InvincibilityPowerUp::PawnIsInvincible(owner)) return;
    // This can detach the piece itself, after which its further contacts end at the first check.
    pole->CutPiece(this, Pole::CutSide::ByPosition);
    if (MusicSystem* music = MusicSystem::instance.Get()) music->TriggerSoundCue(CUT_SOUND_CUE);
}

// The owner, the detached flag and the cloned material are not listed; Setup and Detach set them
// at run time.
void PolePiece::Reflect(engine::Reflector<PolePiece>& r) {
    r.Base<engine::Component>();
    r.Field("skin", &PolePiece::skin);
    r.Field("poleSkinData", &PolePiece::poleSkinData);
    r.Field("body", &PolePiece::body);
    r.Field("pivot", &PolePiece::pivot);
}

SKYSTILT_REGISTER_TYPE(PolePiece)
