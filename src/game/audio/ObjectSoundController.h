#pragma once
// Gives an object's audio source a random pitch between minPitch and maxPitch when the object is created, so
// copies of one prefab do not sound alike.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

class ObjectSoundController : public engine::Component {
    SKYSTILT_OBJECT(ObjectSoundController)
public:
    engine::Ref<engine::AudioSource> objectSource;
    float minPitch = 1.0f;
    float maxPitch = 1.0f;

    void Awake() override;

    static void Reflect(engine::Reflector<ObjectSoundController>& r);
};
