/*
 * Funnels every way of asking for a sound into one PlayClipAt that takes a clip. The list and
 * group forms first settle on a clip and its factors, and an empty choice ends as nullptr. The
 * core form then borrows a pooled object, sets its source, starts it and books its return, in that
 * order. The global mute is not consulted when playing: a muted sound still takes a pooled object
 * and runs, silenced at the master mixer.
 */
#include "game/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/assets/ObjectPooling.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioPooledObject.h"
#include "game/audio/GameSound.h"

namespace {

// Relies on Range leaving out its upper bound: 3 entries give index 0, 1 or 2. An empty entry can
// be drawn and comes back as nullptr.
template <class T>
T* RandomElement(const std::vector<engine::Ref<T>>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(list.size())))].Get();
}

}  // namespace

GameSound* Audio::PlayClip(engine::AudioClip* clip, engine::AudioMixerGroup* mixerGroup, float vol, float pitch,
                           bool loop) {
    return PlayClipAt(clip, engine::Vector3(), mixerGroup, vol, 0.0f, pitch, true, loop, nullptr);
}

GameSound* Audio::PlayClip(const ClipList& clips, engine::AudioMixerGroup* mixerGroup, float vol, bool loop) {
    if (clips.empty()) return nullptr;
    return PlayClip(RandomElement(clips), mixerGroup, vol, 1.0f, loop);
}

GameSound* Audio::PlayClip(AudioGroup* group, float vol, float pitch, bool loop) {
    if (!group || group->clipList.empty()) return nullptr;
    return PlayClipAt(group, engine::Vector3(), vol, 0.0f, pitch, true, loop);
}

GameSound* Audio::PlayClip(const GroupList& groups, float vol, float pitch, bool loop) {
    if (groups.empty()) return nullptr;
    // The draw is not repeated when it hits an empty entry or a group without clips; the group
    // form then returns nullptr.
    return PlayClip(RandomElement(groups), vol, pitch, loop);
}

GameSound* Audio::PlayClipAt(AudioGroup* group, const engine::Vector3& pos, float vol, float spacBl, float pitch,
                             bool useTimeScale, bool loop) {
    if (!group || group->clipList.empty()) return nullptr;
    engine::AudioClip* clip = group->GetClip();
    // Passing settings forces full 3D in the core form, so a group with use3DSound plays in 3D at
    // the origin even through PlayClip, which asks for blend 0.
    const AudioGroup3DSoundSettings* settings = group->use3DSound ? &group->Get3DSoundSettings() : nullptr;
    // The factors multiply: a group volume of 0.8 with a caller's 0.5 plays at 0.4.
    return PlayClipAt(clip, pos, group->mixerAttach.Get(), group->volume * vol, spacBl, group->pitch * pitch,
                      useTimeScale, loop, settings);
}

GameSound* Audio::PlayClipAt(engine::AudioClip* clip, const engine::Vector3& pos, engine::AudioMixerGroup* mixerGroup,
                             float vol, float spacBl, float pitch, bool useTimeScale, bool loop,
                             const AudioGroup3DSoundSettings* audioGroup3DSoundSettings) {
    if (!clip) return nullptr;
    ObjectPooling* pooling = ObjectPooling::Instance();
    if (!pooling) {
        engine::Log::Error("Object Pooling script is not present in the scene!");
        return nullptr;
    }
    GameSound::AudioSettings audio;
    audio.pitch = pitch;
    audio.audioClip = clip;
    audio.timeScalePitch = false;
    if (audioGroup3DSoundSettings) audio.audioGroup3DSoundSettings = *audioGroup3DSoundSettings;
    AudioPooledObject::PooledObjectAudioSettings settings(pos, true, audioGroup3DSoundSettings ? 1.0f : spacBl, loop,
                                                          audio);
    AudioPooledObject* object = pooling->GetAudioObject(&settings);
    GameSound* sound = object ? object->gameSound.Get() : nullptr;
    engine::AudioSource* source = sound ? sound->Source() : nullptr;
    if (!source) return nullptr;
    // Volume and output are written after the hand-out but before Play, so the sound starts with
    // them.
    source->volume = vol;
    if (mixerGroup) {
        source->outputAudioMixerGroup = mixerGroup;
    } else {
        // The output is assigned in both branches, so a reused source does not keep the mixer
        // group of its previous sound. Without a manager it is cleared.
        AudioManager* manager = AudioManager::instance.Get();
        source->outputAudioMixerGroup =
            manager ? manager->masterAudioMixerGroup : engine::Ref<engine::AudioMixerGroup>();
    }
    object->Play();
    // The delay is worked out now from the source's clip, pitch and loop flag. Changes the caller
    // makes to them on the returned GameSound do not enter it.
    object->ReturnAfterUsed(useTimeScale);
    return sound;
}

GameSound* Audio::PlayClipAt(const ClipList& clips, const engine::Vector3& pos, engine::AudioMixerGroup* mixerGroup,
                             float vol, float spacBl, float pitch, bool loop) {
    if (clips.empty()) return nullptr;
    return PlayClipAt(RandomElement(clips), pos, mixerGroup, vol, spacBl, pitch, true, loop, nullptr);
}

bool Audio::Enabled() { return !AudioManager::Mute(); }

void Audio::SetEnabled(bool value) { AudioManager::SetMute(!value); }
