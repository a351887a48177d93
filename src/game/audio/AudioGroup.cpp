/*
 * Chooses which clip of a group plays and checks that the authored data can be played. GetClip()
 * follows the group's type, while the forms taking an index or a velocity ignore it. The
 * random-not-last rule keeps its memory in the group itself, so everyone who plays the same group
 * shares it.
 */
#include "game/audio/AudioGroup.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"

const AudioGroup3DSoundSettings& AudioGroup::Get3DSoundSettings() {
    const AudioGroup3DSoundSettings& s = audioGroup3DSoundSettings;
    // `s` refers to the stored member, so the reset is seen by later calls too. The rolloff mode
    // is not tested but is reset with the rest. One non-zero value, such as a maxDistance of 10,
    // keeps everything as authored.
    if (s.dopplerLevel == 0.0f && s.maxDistance == 0.0f && s.minDistance == 0.0f && s.spread == 0.0f)
        audioGroup3DSoundSettings = AudioGroup3DSoundSettings();
    return audioGroup3DSoundSettings;
}

engine::AudioClip* AudioGroup::GetClip() {
    if (clipList.empty()) return nullptr;
    // A single clip skips this rule, because after its first play no other entry would be left; it
    // falls through to index 0.
    if (type == Type::RandomNotLast && clipList.size() > 1) return GetRandomNotLastClip();
    return clipList[static_cast<std::size_t>(GetClipIndex())].Get();
}

engine::AudioClip* AudioGroup::GetClip(int id) {
    if (clipList.empty()) return nullptr;
    const int last = static_cast<int>(clipList.size()) - 1;
    return clipList[static_cast<std::size_t>(std::clamp(id, 0, last))].Get();
}

engine::AudioClip* AudioGroup::GetClip(float velocity) {
    if (clipList.empty()) return nullptr;
    // Equal bounds would leave no range to divide by, so they give the first clip for every
    // velocity.
    const float t = minVelocity == maxVelocity ? 0.0f : engine::Mathf::InverseLerp(minVelocity, maxVelocity, velocity);
    const std::size_t count = clipList.size();
    // With 4 clips over 0..10, velocity 6 gives 4 * 0.6 = 2.4, so index 2. Velocity 10 gives 4,
    // which is past the end.
    const auto index = static_cast<std::size_t>(static_cast<float>(count) * std::clamp(t, 0.0f, 1.0f));
    return index >= count ? nullptr : clipList[index].Get();
}

// The 0 for an empty list is not a valid index, so callers check the list first, as GetClip()
// does.
int AudioGroup::GetClipIndex() {
    if (clipList.empty() || type != Type::Random) return 0;
    return GetRandomId();
}

int AudioGroup::GetRandomId() { return engine::Random::Shared().Range(0, static_cast<int>(clipList.size())); }

engine::AudioClip* AudioGroup::GetRandomNotLastClip() {
    engine::AudioClip* last = lastRandomClip.Get();
    auto differs = [last](const engine::Ref<engine::AudioClip>& c) { return c.Get() != last; };
    // Compares clips, not positions: each entry holding the last clip is left out, and another
    // clip listed twice is twice as likely.
    const int candidates = static_cast<int>(std::count_if(clipList.begin(), clipList.end(), differs));
    if (candidates == 0) return nullptr;
    // Pick the n-th entry that differs, in list order; no candidate list is needed.
    int n = engine::Random::Shared().Range(0, candidates);
    for (const engine::Ref<engine::AudioClip>& c : clipList) {
        if (!differs(c)) continue;
        // For A, B, C with B last there are 2 candidates; n = 1 passes A, skips B and returns C.
        if (n-- == 0) {
            lastRandomClip = c;
            return c.Get();
        }
    }
    return nullptr;
}

// Reports the first problem found and leaves `problem` untouched on success. Volume 0 is accepted,
// and one filled entry is enough, so a new group fails until it gets a clip.
bool AudioGroup::Validate(std::string& problem) {
    if (volume < 0.0f) {
        problem = "volume is negative";
        return false;
    }
    if (pitch <= 0.0f) {
        problem = "pitch must be above 0";
        return false;
    }
    if (std::none_of(clipList.begin(), clipList.end(),
                     [](const engine::Ref<engine::AudioClip>& c) { return c.Get(); })) {
        problem = "no clip in clipList";
        return false;
    }
    return true;
}

void AudioGroup::Reflect(engine::Reflector<AudioGroup>& r) {
    r.Base<engine::DataAsset>();
    r.Field("groupType", &AudioGroup::type);
    r.Field("minVelocity", &AudioGroup::minVelocity);
    r.Field("maxVelocity", &AudioGroup::maxVelocity);
    r.Field("volume", &AudioGroup::volume);
    r.Field("pitch", &AudioGroup::pitch);
    r.Field("clipList", &AudioGroup::clipList);
    r.Field("mixerAttach", &AudioGroup::mixerAttach);
    r.Field("audioGroup3DSoundSettings", &AudioGroup::audioGroup3DSoundSettings);
    r.Field("use3DSound", &AudioGroup::use3DSound);
    r.Field("playbackType", &AudioGroup::playbackType);
    r.Field("reverse", &AudioGroup::reverse);
}

SKYSTILT_REGISTER_TYPE(AudioGroup)
