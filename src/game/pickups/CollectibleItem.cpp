/*
 * Turns the first touch of an item into one Collect call and runs two effects on its transforms
 * over time: the magnet flight and the shrinking close to the camera. Enter guards Collect with
 * the collected flag, so an override of Collect can rely on running once per item when it is
 * reached this way. The flight is a sequence that moves the item's own transform, while LateUpdate
 * rescales only the meshes on other objects below it, so the two don't write to the same
 * transform.
 */
#include "game/pickups/CollectibleItem.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/seq/SequenceRunner.h"
#include "game/audio/MusicSystem.h"
#include "game/haptics/VibrationEffects.h"
#include "game/pawn/Pawn.h"
#include "game/pickups/CollectibleGroup.h"
#include "game/util/Curves.h"

void CollectibleItem::Enter() {
    if (collected) return;
    // Set before Collect runs, so a touch that arrives while the item is still being collected
    // returns above instead of paying out twice.
    collected = true;
    Collect();
}

void CollectibleItem::Collect() {
    if (MusicSystem* music = MusicSystem::instance.Get()) music->CollectableSeq(collectAudioClips);
    if (engine::GameObject* effect = collectEffect.Get()) {
        engine::Instantiate(effect, nullptr, GetTransform().GetPosition(), engine::Quaternion::Identity());
    }
}

void CollectibleItem::CollectedHaptic() {
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->CollectibleCollected();
}

void CollectibleItem::LateUpdate() {
    if (engine::RenderModule::DrawsNoFrames()) return;
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return;
    const engine::Transform& eye = camera->GetTransform();
    // Distance along the view direction, not the straight distance: an item 2 units ahead and 5 to
    // the side still has depth 2.
    const float depth = engine::Vector3::Dot(GetTransform().GetPosition() - eye.GetPosition(), eye.Forward());
    // Behind the camera nothing is drawn anyway; only the last few units in front of it shrink the item.
    const float size = depth <= 0.0f ? 1.0f
                                     : engine::Mathf::Clamp01((depth - NEAR_CAMERA_HIDDEN_DEPTH) /
                                                              (NEAR_CAMERA_FULL_SIZE_DEPTH - NEAR_CAMERA_HIDDEN_DEPTH));
    // The exact comparison works because the clamp yields exactly 0 or 1 at its ends. An item that
    // stays far away leaves here every frame and never searches for its meshes.
    if (size == nearCameraSize) return;
    // A mesh replaced since (a pole piece's new skin) is dropped, and the new one joins at its own size.
    const auto gone = [](const ShownMesh& mesh) { return mesh.renderer.Get() == nullptr; };
    // The search is repeated only when a known renderer has gone, so a mesh that is merely added
    // later isn't picked up until then.
    if (!meshesFound || std::any_of(shownMeshes.begin(), shownMeshes.end(), gone)) {
        meshesFound = true;
        std::erase_if(shownMeshes, gone);
        for (engine::MeshRenderer* renderer : GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
            const engine::Transform& part = renderer->GetTransform();
            const bool known = std::any_of(shownMeshes.begin(), shownMeshes.end(),
                                           [&](const ShownMesh& mesh) { return mesh.renderer.Get() == renderer; });
            if (!known && &part != &GetTransform())  // the item's own scale is its trigger's
                shownMeshes.push_back(
                    {engine::Ref<engine::MeshRenderer>(renderer), part.GetLocalPosition(), part.GetLocalScale()});
        }
    }
    // Read before the new size overwrites it. The enabled flag is written only while the item is
    // hidden or on the step that brings it back; in between it is left alone.
    const bool wasHidden = nearCameraSize <= 0.0f;
    nearCameraSize = size;
    for (const ShownMesh& mesh : shownMeshes) {
        engine::MeshRenderer* renderer = mesh.renderer.Get();
        if (renderer == nullptr) continue;
        // A zero scale would leave the mesh without a normal matrix: a vanished item is switched off instead.
        if (size <= 0.0f || wasHidden) renderer->SetEnabled(size > 0.0f);
        if (size <= 0.0f) continue;
        // Scaling the place along with the scale draws each part towards its parent's origin: a
        // mesh 1 unit up sits at 0.5 for size 0.5. Both start from the recorded values, so
        // repeated steps don't multiply up.
        renderer->GetTransform().SetLocalPosition(mesh.position * size);
        renderer->GetTransform().SetLocalScale(mesh.scale * size);
    }
}

void CollectibleItem::DisableCollectible() { GetGameObject().SetActive(false); }

bool CollectibleItem::IsBeingPulled() const { return magnetPull && engine::IsSequenceRunning(magnetPull); }

void CollectibleItem::StartMagnetPull(Pawn* pawn, float speed) {
    if (!pawn || IsBeingPulled() || !GetGameObject().ActiveInHierarchy()) return;
    magnetPull = engine::StartSequence(*this, MagnetPull(engine::Ref<Pawn>(pawn), speed));
}

engine::Sequence CollectibleItem::MagnetPull(engine::Ref<Pawn> pawn, float speed) {
    const engine::Vector3 start = GetTransform().GetPosition();
    const engine::Vector3 lift(0.0f, 2.0f, 0.0f);
    // Without a pawn the target is the start itself, and the item stays where it is.
    engine::Vector3 target = pawn ? pawn->GetTransform().GetPosition() + lift : start;
    float t = 0.0f;
    while (t < 1.0f) {
        t += speed * engine::Time::deltaTime;
        // The target follows the moving pawn. If the pawn disappears during the flight, the last
        // known target is kept and the flight still completes.
        if (Pawn* p = pawn.Get()) target = p->GetTransform().GetPosition() + lift;
        // Blends from the fixed start rather than from the current position, so the curve shapes
        // the whole flight. With speed 2 and frames of 0.02 s, t grows by 0.04 a frame and the
        // flight takes about 25 frames.
        GetTransform().SetPosition(engine::Vector3::Lerp(start, target, Kelvaro::Math::Curves::easeIn.Evaluate(t)));
        co_await engine::NextFrame{};
    }
}

void CollectibleItem::Reflect(engine::Reflector<CollectibleItem>& r) {
    r.Base<engine::Component>();
    r.Field("collectEffect", &CollectibleItem::collectEffect);
    r.Field("shadow", &CollectibleItem::shadow);
    r.Field("magnetizable", &CollectibleItem::magnetizable);
    r.Field("collectAudioClips", &CollectibleItem::collectAudioClips);
    r.Field("group", &CollectibleItem::group);
    r.Method("Enter", &CollectibleItem::Enter);
    r.Method("DisableCollectible", &CollectibleItem::DisableCollectible);
}

SKYSTILT_REGISTER_TYPE(CollectibleItem)
