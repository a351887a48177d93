#pragma once
// A screen's own sounds: played once on the screen manager's interface source, with an optional move of the mixer
// to a snapshot, when the screen opens (or closes, for screens that call Close).
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"

namespace engine {
class AudioClip;
class AudioMixerSnapshot;
}  // namespace engine

struct GameScreenAudio {
    engine::Ref<engine::AudioClip> openSound;
    engine::Ref<engine::AudioClip> closeSound;
    engine::Ref<engine::AudioMixerSnapshot> openSnapshot;
    engine::Ref<engine::AudioMixerSnapshot> closeSnapshot;
    /// Seconds of the snapshot moves.
    float snapshotTime = 0.0f;

    void Open() const;
    void Close() const;

    static void Reflect(engine::Reflector<GameScreenAudio>& r);

private:
    void Play(engine::AudioClip* sound, engine::AudioMixerSnapshot* snapshot) const;
};
