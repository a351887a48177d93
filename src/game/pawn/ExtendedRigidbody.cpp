/*
 * Turns a collision into sound, effect and haptics. OnCollisionEnter measures the impact speed,
 * FindFeedback picks one set by it, and the three outputs then work independently, so an empty
 * sound or effect list does not suppress the others.
 */
#include "game/pawn/ExtendedRigidbody.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/assets/GameEffect.h"
#include "game/assets/GameEffectPooledObject.h"
#include "game/assets/ObjectPooling.h"
#include "game/audio/Audio.h"
#include "game/audio/GameSound.h"
#include "game/haptics/Vibration.h"

bool ExtendedRigidbody::CollisionFeedback::Admits(float impact) const {
    // Both bounds have to be zero or below for the catch-all; a minimum of 2 with a maximum of 0
    // admits nothing.
    if (minImpact <= 0.0f && maxImpact <= 0.0f) return true;
    // With neighbouring sets of 0 to 5 and 5 to 10, an impact of exactly 5 matches neither.
    return minImpact < impact && impact < maxImpact;
}

void ExtendedRigidbody::Awake() {
    body = GetComponent<engine::Rigidbody>();
    coll = GetComponent<engine::Collider>();
    // The body is needed only for these settings; the collision feedback works without it.
    if (engine::Rigidbody* b = body.Get()) {
        b->maxAngularVelocity = maxAngularVelocity;
        if (sleeping) b->Sleep();
    }
}

// List order decides between overlapping ranges, and a catch-all set hides those after it. The
// pointer refers into collisionSets, so it must not outlive a change to that vector.
const ExtendedRigidbody::CollisionFeedback* ExtendedRigidbody::FindFeedback(float impact) const {
    for (const auto& set : collisionSets) {
        if (set.Admits(impact)) return &set;
    }
    return nullptr;
}

void ExtendedRigidbody::OnCollisionEnter(const engine::Collision& collision) {
    // The sound and the effect are placed at contact 0, so a collision without contacts is
    // ignored.
    if (collision.ContactCount() == 0) return;
    const float impact = collision.relativeVelocity.Magnitude();
    const CollisionFeedback* set = FindFeedback(impact);
    if (!set) return;
    const engine::Collision::ContactPoint& contact = collision.GetContact(0);
    engine::Random& random = engine::Random::Shared();

    if (!set->sounds.empty()) {
        if (GameSound* sound = Audio::PlayClipAt(set->sounds, contact.point, nullptr, 1.0f, 1.0f, 1.0f, false)) {
            if (engine::AudioSource* source = sound->source.Get()) {
                // Replaces the volume passed to PlayClipAt once a sound has been returned: an
                // impact of 3 with a set volume of 0.2 gives 0.6.
                source->volume = impact * set->volume;
                // Spreads the pitch evenly around 1: with randomPitch 0.1, a Value of 0 gives 0.9
                // and a Value of 1 gives 1.1.
                source->pitch = 1.0f + (2.0f * random.Value() - 1.0f) * set->randomPitch;
                source->minDistance = SOUND_MIN_DISTANCE;
            }
        }
    }

    if (!set->effectPrefabs.empty()) {
        // The pick indexes the vector unchecked, so Range has to exclude its upper bound.
        const int pick = random.Range(0, static_cast<int>(set->effectPrefabs.size()));
        GameEffect* effect = set->effectPrefabs[static_cast<std::size_t>(pick)].Get();
        ObjectPooling* pooling = ObjectPooling::Instance();
        if (effect && pooling) {
            GameEffectPooledObject* instance =
                pooling->GetEffectObject(effect, contact.point, engine::Quaternion::Identity());
            if (instance && set->alignEffectToSurface) {
                engine::Transform& t = instance->GetTransform();
                // Keeps the effect's heading but lays it along the surface: on a floor with normal
                // (0,1,0), forward (0.6,0.8,0) becomes (0.6,0,0).
                const engine::Vector3 along = engine::Vector3::ProjectOnPlane(t.Forward(), contact.normal);
                // A forward almost parallel to the normal leaves next to nothing after projection
                // and gives no usable heading, so the rotation stays as it was.
                if (along.Magnitude() > MIN_ALIGN_LENGTH) {
                    t.SetRotation(engine::Quaternion::LookRotation(along, contact.normal));
                }
            }
        }
    }

    switch (set->vibrationType) {
        case ImpactVibration::Large:
            Vibration::Vibrate(HapticTypes::HeavyImpact, false);
            break;
        case ImpactVibration::Medium:
            Vibration::Vibrate(HapticTypes::MediumImpact, false);
            break;
        case ImpactVibration::Small:
            Vibration::Vibrate(HapticTypes::LightImpact, false);
            break;
        case ImpactVibration::None:
            break;
    }
}

void ExtendedRigidbody::CollisionFeedback::Reflect(engine::Reflector<CollisionFeedback>& r) {
    r.Field("Name", &CollisionFeedback::Name);
    r.Field("minImpact", &CollisionFeedback::minImpact);
    r.Field("maxImpact", &CollisionFeedback::maxImpact);
    r.Field("sounds", &CollisionFeedback::sounds);
    r.Field("volume", &CollisionFeedback::volume);
    r.Field("randomPitch", &CollisionFeedback::randomPitch);
    r.Field("effectPrefabs", &CollisionFeedback::effectPrefabs);
    r.Field("alignEffectToSurface", &CollisionFeedback::alignEffectToSurface);
    r.Field("vibrationType", &CollisionFeedback::vibrationType);
}

void ExtendedRigidbody::Reflect(engine::Reflector<ExtendedRigidbody>& r) {
    r.Base<engine::Component>();
    r.Field("sleeping", &ExtendedRigidbody::sleeping);
    r.Field("maxAngularVelocity", &ExtendedRigidbody::maxAngularVelocity);
    r.Field("collisionSets", &ExtendedRigidbody::collisionSets);
}

SKYSTILT_REGISTER_TYPE(ExtendedRigidbody)
