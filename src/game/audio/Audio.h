#pragma once
// One-shot sounds anywhere in the world. Each call picks a clip (given, random from a list, or from
// an AudioGroup), takes a pooled audio object from ObjectPooling, sets up and starts its source and
// returns the object to the pool when the clip has finished. Every play returns the GameSound that
// plays (the caller may still adjust its source in the same frame), or nullptr when nothing plays.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
}  // namespace engine

class AudioGroup;
class GameSound;
struct AudioGroup3DSoundSettings;

class Audio {
public:
    using ClipList = std::vector<engine::Ref<engine::AudioClip>>;
    using GroupList = std::vector<engine::Ref<AudioGroup>>;

    /// 2D at the origin.
    static GameSound* PlayClip(engine::AudioClip* clip, engine::AudioMixerGroup* mixerGroup = nullptr, float vol = 1.0f,
                               float pitch = 1.0f, bool loop = false);
    /// A uniformly random clip of the list, 2D, pitch 1.
    static GameSound* PlayClip(const ClipList& clips, engine::AudioMixerGroup* mixerGroup = nullptr, float vol = 1.0f,
                               bool loop = false);
    /// The group's clip, 2D at the origin.
    static GameSound* PlayClip(AudioGroup* group, float vol = 1.0f, float pitch = 1.0f, bool loop = false);
    /// A uniformly random group of the list, then as the group form.
    static GameSound* PlayClip(const GroupList& groups, float vol = 1.0f, float pitch = 1.0f, bool loop = false);

    /// The group's clip at `pos` with the group's volume, pitch, mixer group and (when it uses them) 3D settings.
    static GameSound* PlayClipAt(AudioGroup* group, const engine::Vector3& pos, float vol = 1.0f, float spacBl = 1.0f,
                                 float pitch = 1.0f, bool useTimeScale = true, bool loop = false);
    /// The core form. `spacBl` is the spatial blend (0 = 2D, 1 = 3D; 1 whenever 3D settings are given);
    /// `useTimeScale` chooses game time (true) or real time for the return to the pool.
    static GameSound* PlayClipAt(engine::AudioClip* clip, const engine::Vector3& pos,
                                 engine::AudioMixerGroup* mixerGroup = nullptr, float vol = 1.0f, float spacBl = 1.0f,
                                 float pitch = 1.0f, bool useTimeScale = true, bool loop = false,
                                 const AudioGroup3DSoundSettings* audioGroup3DSoundSettings = nullptr);
    /// A uniformly random clip of the list at `pos`, returned in game time.
    static GameSound* PlayClipAt(const ClipList& clips, const engine::Vector3& pos,
                                 engine::AudioMixerGroup* mixerGroup = nullptr, float vol = 1.0f, float spacBl = 1.0f,
                                 float pitch = 1.0f, bool loop = false);

    /// Not muted (AudioManager::Mute).
    static bool Enabled();
    static void SetEnabled(bool value);
};
