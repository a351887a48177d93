#pragma once
// Drives the audio source on its object: optional following of a transform, pitch tied to the time
// scale, and (for sounds that are not pooled) destroying the object once the clip has played.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"
#include "game/audio/AudioGroup3DSoundSettings.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
class Transform;
}  // namespace engine

class AudioGroup;

class GameSound : public engine::Component {
    SKYSTILT_OBJECT(GameSound)
public:
    /// One sound's set-up, as handed to Initialize.
    struct AudioSettings {
        float pitch = 1.0f;
        engine::Ref<engine::Transform> attachedToTransform;
        engine::Vector3 localOffset;
        engine::Vector3 offset;
        engine::Ref<engine::AudioClip> audioClip;
        engine::Ref<engine::AudioMixerGroup> audioMixer;
        bool timeScalePitch = false;
        std::optional<AudioGroup3DSoundSettings> audioGroup3DSoundSettings;
    };

    /// Found on the same object when not set.
    engine::Ref<engine::AudioSource> source;
    /// The source's pitch follows Time::timeScale.
    bool timeScalePitch = false;
    /// Destroy the object once the clip has played (real time).
    bool destroyAfterPlayed = true;
    engine::Ref<engine::Transform> attachedToTransform;
    /// Rotated by the followed transform's rotation.
    engine::Vector3 localOffset;
    /// World space.
    engine::Vector3 offset;

    void Initialize(const AudioSettings& audioSettings);
    void Play(AudioGroup* audioGroup);
    void Play(engine::AudioClip* clip);
    void UpdateAudioSourceValues();
    /// The driven source (nullptr when it is gone).
    engine::AudioSource* Source() const;

    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::Reflector<GameSound>& r);

private:
    engine::AudioSource* FindSource();
    engine::Sequence DestructionTimer();
};
