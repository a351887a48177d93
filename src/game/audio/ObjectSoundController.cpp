/*
 * Draws one pitch for the assigned source in Awake and does not change it afterwards. An unset
 * source is skipped, and with both limits at their default of 1 the pitch is 1.
 */
#include "game/audio/ObjectSoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"

void ObjectSoundController::Awake() {
    if (engine::AudioSource* source = objectSource.Get())
        source->pitch = engine::Random::Shared().Range(minPitch, maxPitch);
}

void ObjectSoundController::Reflect(engine::Reflector<ObjectSoundController>& r) {
    r.Base<engine::Component>();
    r.Field("objectSource", &ObjectSoundController::objectSource);
    r.Field("minPitch", &ObjectSoundController::minPitch);
    r.Field("maxPitch", &ObjectSoundController::maxPitch);
}

SKYSTILT_REGISTER_TYPE(ObjectSoundController)
