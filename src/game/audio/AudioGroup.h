#pragma once
// A set of clips played as one sound, with the rule that chooses the clip, volume and pitch factors,
// the output mixer group and optional 3D parameters. Authored as a data asset:
//
//     {"type": "AudioGroup", "groupType": 4, "clipList": [{"asset": "Sfx_PickupGem01"}, {"asset": "Sfx_PickupGem02"}],
//      "volume": 0.8, "mixerAttach": {"asset": "GameMixer", "sub": "Gameplay"}}
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "game/audio/AudioGroup3DSoundSettings.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
}  // namespace engine

class AudioGroup : public engine::DataAsset {
    SKYSTILT_OBJECT(AudioGroup)
public:
    /// How GetClip() chooses. One, Sequence and Velocity always give the first clip there.
    enum class Type : int { One = 0, Random = 1, Sequence = 2, Velocity = 3, RandomNotLast = 4 };
    /// Stored with the group; nothing reads them.
    enum class PlaybackType : int { Loop = 0, PingPong = 1 };

    Type type = Type::One;
    float minVelocity = 0.0f;
    float maxVelocity = 0.0f;
    /// Multiplies the caller's volume.
    float volume = 1.0f;
    /// Multiplies the caller's pitch.
    float pitch = 1.0f;
    /// Last clip chosen by the random-not-last rule.
    engine::Ref<engine::AudioClip> lastRandomClip;
    /// A new group has one empty entry.
    std::vector<engine::Ref<engine::AudioClip>> clipList{engine::Ref<engine::AudioClip>()};
    engine::Ref<engine::AudioMixerGroup> mixerAttach;
    AudioGroup3DSoundSettings audioGroup3DSoundSettings;
    bool use3DSound = false;
    PlaybackType playbackType = PlaybackType::Loop;
    bool reverse = false;

    bool Use3DSound() const { return use3DSound; }
    void SetUse3DSound(bool value) { use3DSound = value; }
    /// The stored 3D settings; when they are all zero (never authored), they are first reset to the defaults.
    const AudioGroup3DSoundSettings& Get3DSoundSettings();
    void Set3DSoundSettings(const AudioGroup3DSoundSettings& settings) { audioGroup3DSoundSettings = settings; }

    /// The clip the group's type chooses; nullptr for an empty list or an empty entry.
    engine::AudioClip* GetClip();
    /// The clip at `id` clamped into the list.
    engine::AudioClip* GetClip(int id);
    /// The clip for `velocity` spread over minVelocity..maxVelocity; nullptr at or above maxVelocity.
    engine::AudioClip* GetClip(float velocity);
    /// 0, or a random index for the Random type.
    int GetClipIndex();

    bool Validate(std::string& problem) override;

    static void Reflect(engine::Reflector<AudioGroup>& r);

private:
    int GetRandomId();
    engine::AudioClip* GetRandomNotLastClip();
};
