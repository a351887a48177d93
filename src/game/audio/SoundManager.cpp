/*
 * Turns the saved sound and music settings into mixer parameters and runs fades on them.
 * ApplySavedSwitches loads the settings, and ApplySoundSwitch and ApplyMusicSwitch combine each
 * switch with its volume into decibels. Mixer changes made here go through Write, which reports a
 * failure once per parameter. The fades are sequences on unscaled time, so they keep moving when
 * the time scale is 0.
 */
#include "game/audio/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/seq/SequenceRunner.h"
#include "game/audio/MusicSystem.h"
#include "game/flow/Save.h"
#include "game/ui/GameUI.h"
#include "game/util/Curves.h"

void SoundManager::Awake() {
    instance = this;
    // Already here, and not only before the first frame: a sound started by another object's Start would
    // otherwise play its first frame at full volume with the switches off.
    ApplySavedSwitches();
}

void SoundManager::Start() { ApplySavedSwitches(); }

// Volumes are read before the toggles run, because each toggle writes to the mixer at once from
// the stored volume.
void SoundManager::ApplySavedSwitches() {
    soundVolume = engine::Mathf::Clamp01(Save::settingsData.soundVolume);
    musicVolume = engine::Mathf::Clamp01(Save::settingsData.musicVolume);
    ToggleSoundVolume(Save::settingsData.soundEnabled);
    ToggleMusicVolume(Save::settingsData.musicEnabled);
}

void SoundManager::OnDestroy() {
    // Awake takes over the reference unconditionally, so an older manager destroyed later must not
    // clear the newer one's.
    if (instance.Get() == this) instance = nullptr;
}

// Volume 1 gives 0 decibels, 0.5 about -6 and 0.1 gives -20. NaN fails volume == volume and counts
// as silence. Zero is handled first because its logarithm is minus infinity, and the floor keeps
// tiny volumes from falling below OFF_DECIBELS.
float SoundManager::VolumeToDecibels(float volume) {
    const float v = engine::Mathf::Clamp01(volume == volume ? volume : 0.0f);
    if (v <= 0.0f) return OFF_DECIBELS;
    return std::max(OFF_DECIBELS, 20.0f * std::log10(v));
}

void SoundManager::ToggleSoundVolume(bool enable) {
    soundOn = enable;
    ApplySoundSwitch();
}

void SoundManager::ToggleMusicVolume(bool enable) {
    musicOn = enable;
    ApplyMusicSwitch();
}

void SoundManager::ApplySoundSwitch() {
    const float db = soundOn ? VolumeToDecibels(soundVolume) : OFF_DECIBELS;
    Write(GAMEPLAY_VOLUME_PARAMETER, db);
    Write(UI_VOLUME_PARAMETER, db);
}

void SoundManager::ApplyMusicSwitch() {
    Write(MUSIC_VOLUME_PARAMETER, musicOn ? VolumeToDecibels(musicVolume) : OFF_DECIBELS);
}

// Stores the volume even while the switch is off, so turning sound back on uses it. NaN becomes
// full volume here, while VolumeToDecibels treats it as silence.
void SoundManager::SetSoundVolume(float volume) {
    soundVolume = engine::Mathf::Clamp01(volume == volume ? volume : 1.0f);
    if (SoundManager* manager = instance.Get()) manager->ApplySoundSwitch();
}

void SoundManager::SetMusicVolume(float volume) {
    musicVolume = engine::Mathf::Clamp01(volume == volume ? volume : 1.0f);
    if (SoundManager* manager = instance.Get()) manager->ApplyMusicSwitch();
}

// Only the first failure for a parameter is logged, since fades come through here each frame. Both
// causes share one list, so a parameter reported for a missing mixer is not reported again for a
// missing exposure.
void SoundManager::Write(const std::string& parameter, float value) {
    engine::AudioMixer* mixer = masterMix.Get();
    if (mixer != nullptr && mixer->SetFloat(parameter, value)) return;
    if (std::find(reportedMissing.begin(), reportedMissing.end(), parameter) != reportedMissing.end()) return;
    reportedMissing.push_back(parameter);
    if (mixer == nullptr)
        engine::Log::Warning("The sound manager has no mixer; \"{0}\" is not set", parameter);
    else
        engine::Log::Warning("The mixer {0} has no exposed parameter \"{1}\"", mixer->GetName(), parameter);
}

bool SoundManager::Read(const std::string& parameter, float& value) {
    engine::AudioMixer* mixer = masterMix.Get();
    return mixer != nullptr && mixer->GetFloat(parameter, value);
}

// Writes to a parameter named after the group plus MUTE_PARAMETER_SUFFIX, so the mixer must expose
// one under that exact name. Tracks without a group are skipped.
void SoundManager::MenuMutes(const std::vector<MixTrackData>* mutables, bool isMuted) {
    if (mutables == nullptr) return;
    for (const MixTrackData& track : *mutables)
        if (engine::AudioMixerGroup* group = track.track.Get())
            Write(group->GetName() + MUTE_PARAMETER_SUFFIX, isMuted ? track.min : track.max);
}

void SoundManager::SetMixerGroupVolume(const MixTrackData& channelData, bool toggle) {
    if (engine::AudioMixerGroup* group = channelData.track.Get())
        Write(group->GetName(), toggle ? channelData.min : channelData.max);
}

void SoundManager::GlobalMusicFilterOn() {
    Write(MENU_FILTER_PARAMETER,
          engine::Mathf::MoveTowards(FILTER_CLOSED, FILTER_OPEN, GLOBAL_FILTER_STEP * engine::Time::deltaTime));
}

void SoundManager::GlobalMusicFilterOff() {
    Write(MENU_FILTER_PARAMETER,
          engine::Mathf::MoveTowards(FILTER_OPEN, FILTER_CLOSED, GLOBAL_FILTER_STEP * engine::Time::deltaTime));
}

// Starts from the filter's current value, so a fade that replaces another continues without a
// jump. From 15000 to 500 with k at 0.5 it writes 15000 - 14500 * 0.5 = 7750. The curve is taken
// by value because the sequence outlives the call that made it.
engine::Sequence SoundManager::FilterFader(float target, float duration, engine::Curve curve) {
    float start = 0.0f;
    if (!Read(MENU_FILTER_PARAMETER, start)) {
        Write(MENU_FILTER_PARAMETER, target);  // reports the missing parameter once
        co_return;
    }
    float t = 0.0f;
    while (t < 1.0f) {
        // A duration of 0 or less finishes in one step. t can pass 1 on the last step, so the
        // final value depends on what the curve gives there.
        t += duration > 0.0f ? engine::Time::unscaledDeltaTime / duration : 1.0f;
        const float k = engine::Mathf::Clamp01(curve.Evaluate(t));
        Write(MENU_FILTER_PARAMETER, start + (target - start) * k);
        co_await engine::NextFrame{};
    }
}

// Fades the channels one after another, as the wait sits inside the track loop: three channels
// with a duration of 1 take about 3 seconds. A parameter that cannot be read goes straight to
// Write and takes no time.
engine::Sequence SoundManager::MixGroupFade(std::vector<MixTrackData> mixChan, float targetValue, float duration,
                                            engine::Curve curve) {
    if (masterMix.Get() == nullptr) co_return;
    for (const MixTrackData& track : mixChan) {
        engine::AudioMixerGroup* group = track.track.Get();
        if (group == nullptr) continue;
        const std::string parameter = group->GetName();
        float start = 0.0f;
        if (!Read(parameter, start)) {
            Write(parameter, targetValue);
            continue;
        }
        float t = 0.0f;
        while (t < 1.0f) {
            t += duration > 0.0f ? engine::Time::unscaledDeltaTime / duration : 1.0f;
            Write(parameter, start + (targetValue - start) * engine::Mathf::Clamp01(curve.Evaluate(t)));
            co_await engine::NextFrame{};
        }
    }
}

// MixGroupFade copies the list and curve, so the caller's own may go away while the fade runs.
engine::SequenceHandle SoundManager::PseidoFader(const std::vector<MixTrackData>& mixChan, float targetValue,
                                                 float duration, const engine::Curve& curve) {
    return engine::StartSequence(*this, MixGroupFade(mixChan, targetValue, duration, curve));
}

engine::SequenceHandle SoundManager::PseudoFader(const std::vector<MixTrackData>& mixChan, float targetValue,
                                                 float duration) {
    return PseidoFader(mixChan, targetValue, duration, Kelvaro::Math::Curves::linear);
}

void SoundManager::PlayButtonSound(engine::AudioClip* clip) {
    GameUI* ui = GameUI::instance.Get();
    if (ui == nullptr) return;
    // A null clip selects the interface's own click feedback, not silence.
    if (clip == nullptr) {
        ui->ClickFeedback();
        return;
    }
    if (engine::AudioSource* source = ui->AudioSource()) source->PlayOneShot(clip);
}

void SoundManager::SoundManagerDebug(const std::string& what) {
    MusicSystem* music = MusicSystem::instance.Get();
    if (music != nullptr && music->debugSoundManager) engine::Log::Info("- - - SoundManager Says: {0}", what);
}

void SoundManager::MixTrackData::Reflect(engine::Reflector<MixTrackData>& r) {
    r.Field("track", &MixTrackData::track);
    r.Field("min", &MixTrackData::min);
    r.Field("max", &MixTrackData::max);
    r.Field("time", &MixTrackData::time);
}

// Switches and volumes are not registered as fields; ApplySavedSwitches takes them from
// Save::settingsData.
void SoundManager::Reflect(engine::Reflector<SoundManager>& r) {
    r.Base<engine::Component>();
    r.Field("masterMix", &SoundManager::masterMix);
    r.Method("ToggleSoundVolume", &SoundManager::ToggleSoundVolume);
    r.Method("ToggleMusicVolume", &SoundManager::ToggleMusicVolume);
    r.Method("GlobalMusicFilterOn", &SoundManager::GlobalMusicFilterOn);
    r.Method("GlobalMusicFilterOff", &SoundManager::GlobalMusicFilterOff);
}

SKYSTILT_REGISTER_TYPE(SoundManager)
