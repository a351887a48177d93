#pragma once
// The scene's pools of short-lived objects: basic objects, audio objects (one-shot sounds) and
// effect objects (particle effects). Before its first frame it pre-creates 30 audio and 30 effect
// objects under holders of its own; hand-outs take the first free object of the wanted kind (the
// pool grows when none is free) and returns put it back at once or after a delay. Once warm, a
// hand-out and its return allocate nothing.
//
// The pool keeps no list of objects in use: every object handed out must be returned exactly once.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/assets/BasicPooledObject.h"
#include "game/assets/GameEffectPooledObject.h"
#include "game/assets/PooledObject.h"

namespace engine {
class AudioMixerGroup;
class Transform;
}  // namespace engine

class AudioPooledObject;
class GameEffect;
class PooledObjectAudioSettings;

class ObjectPooling : public engine::Component {
    SKYSTILT_OBJECT(ObjectPooling)
public:
    static constexpr const char* EFFECT_OBJECT_NAME = "EffectObject";
    static constexpr const char* AUDIO_OBJECT_NAME = "AudioObject";
    static constexpr const char* BASIC_OBJECT_NAME = "PooledObject";
    static constexpr int AMOUNT_OF_PRECREATED_OBJECTS = 30;
    /// Real time added to the delayed return of an audio object, so the tail of the sound is not cut.
    static constexpr float AUDIO_RETURN_TAIL = 0.15f;

    /// Authored; written into every audio request's settings.
    engine::Ref<engine::AudioMixerGroup> audioMixer;
    engine::Ref<engine::Transform> basicParent;
    engine::Ref<engine::Transform> audioParent;
    engine::Ref<engine::Transform> effectParent;
    /// Free objects of all three kinds, in the order they were created or returned.
    std::vector<engine::Ref<PooledObject>> availableObjects;

    static ObjectPooling* Instance() { return instance.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    BasicPooledObject* GetBasicObject(PooledObject::PooledObjectSettings* settings);
    AudioPooledObject* GetAudioObject(PooledObjectAudioSettings* settings);
    GameEffectPooledObject* GetEffectObject(GameEffectPooledObject::PooledObjectGameEffectSettings* settings);
    /// A copy of `original` at the world origin.
    GameEffectPooledObject* GetEffectObject(GameEffect* original);
    /// A copy of `original` at `position`; the object is put back under the effect holder afterwards.
    GameEffectPooledObject* GetEffectObject(GameEffect* original, const engine::Vector3& position);
    GameEffectPooledObject* GetEffectObject(GameEffect* original, const engine::Vector3& position,
                                            const engine::Quaternion& rotation);

    /// Deactivates the object, calls its OnReturn and makes it free again.
    void ReturnObject(PooledObject* pooledObject);
    /// The same after `seconds` of game time (`useTimeScale`) or real time; audio objects wait a further
    /// AUDIO_RETURN_TAIL of real time. The wait stops with the pooling object.
    void ReturnObject(PooledObject* pooledObject, float seconds, bool useTimeScale = true);

    void CreateBasicObjects();
    void CreateAudioObjects();
    void CreateGameEffectObjects();

    /// Delayed returns not yet done (tests, tools).
    int PendingReturns() const { return static_cast<int>(pendingReturns.size()); }

    static void Reflect(engine::Reflector<ObjectPooling>& r);

private:
    struct PendingReturn {
        engine::Ref<PooledObject> object;
        double resumeAt = 0.0;
        int64_t queuedFrame = 0;
        bool gameTime = true;
        bool tail = false;  // waiting out the audio tail
    };

    template <class T>
    T* GetObject(const char* objectName, engine::Transform* parent);
    template <class T>
    T* CreateObject(const char* objectName, engine::Transform* parent);
    engine::Transform* MakeHolder(const char* holderName);

    static inline engine::Ref<ObjectPooling> instance;

    std::vector<PendingReturn> pendingReturns;
};
