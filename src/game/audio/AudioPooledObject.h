#pragma once
// A pooled one-shot sound: a GameSound with its audio source, configured per hand-out and returned
// to the pool once its clip has played (looping sounds are returned by their user).
#include "engine/core/Vector3.h"
#include "game/assets/PooledObject.h"
#include "game/audio/GameSound.h"

/// How a pooled sound is set up when handed out. At namespace scope so the pool can name it without
/// including the audio side.
class PooledObjectAudioSettings final : public PooledObject::PooledObjectSettings {
public:
    PooledObjectAudioSettings(const engine::Vector3& position, bool enabled, float spatialBlend, bool loop,
                              const GameSound::AudioSettings& audioSettings)
        : PooledObjectSettings(position, enabled),
          audioSettings(audioSettings),
          spatialBlend(spatialBlend),
          loop(loop) {}
    PooledObjectAudioSettings(bool enabled, float spatialBlend, bool loop,
                              const GameSound::AudioSettings& audioSettings)
        : PooledObjectAudioSettings(engine::Vector3(), enabled, spatialBlend, loop, audioSettings) {}

    GameSound::AudioSettings audioSettings;
    /// 0 = 2D, 1 = 3D.
    float spatialBlend = 0.0f;
    bool loop = false;
};

class AudioPooledObject final : public PooledObject {
    SKYSTILT_OBJECT(AudioPooledObject)
public:
    using PooledObjectAudioSettings = ::PooledObjectAudioSettings;

    engine::Ref<GameSound> gameSound;

    /// Deactivates the object, then adds the GameSound (and its audio source), kept after playing.
    void OnCreate() override;
    /// Needs a PooledObjectAudioSettings; places and activates the object and sets up its source.
    void Initialize(PooledObjectSettings* settings) override;

    void Play();
    /// Returns the object after clip length / pitch in the chosen time base; a looping source is kept.
    void ReturnAfterUsed(bool useTimeScale);

    static void Reflect(engine::Reflector<AudioPooledObject>& r);
};
