/*
 * Playback control for one source: a main clip voice plus any number of overlapping one-shots. The
 * source keeps only voice ids and flags; the sound itself lives in the current AudioModule's
 * backend, which is asked for state and position. Play and PlayOneShot create a module if needed,
 * while the other calls make do without one. Gain, pitch and direction are not sent from here but
 * by the module's update.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.Base<Component>();
    r.Field("clip", &AudioSource::clip);
    r.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    r.Field("mute", &AudioSource::mute);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
    r.Field("loop", &AudioSource::loop);
    r.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    r.Field("priority", &AudioSource::priority);
    r.Field("volume", &AudioSource::volume);
    r.Field("pitch", &AudioSource::pitch);
    r.Field("stereoPan", &AudioSource::stereoPan);
    r.Field("spatialBlend", &AudioSource::spatialBlend);
    r.Field("dopplerLevel", &AudioSource::dopplerLevel);
    r.Field("spread", &AudioSource::spread);
    r.Field("rolloffMode", &AudioSource::rolloffMode);
    r.Field("minDistance", &AudioSource::minDistance);
    r.Field("maxDistance", &AudioSource::maxDistance);
    r.Field("customRolloffCurve", &AudioSource::customRolloffCurve);
    r.Method("Play", &AudioSource::Play);
    r.Method("Stop", &AudioSource::Stop);
    r.Method("Pause", &AudioSource::Pause);
    r.Method("UnPause", &AudioSource::UnPause);
    // PlayOneShot is overloaded, so the cast picks the version that takes only a clip.
    r.Method("PlayOneShot", static_cast<void (AudioSource::*)(AudioClip*)>(&AudioSource::PlayOneShot));
}

void AudioSource::OnEnable() {
    AudioModule::RegisterSource(this);
    if (playOnAwake && clip) Play();
}

// Voices stop before the source leaves the list, because the module no longer updates or collects
// them after that.
void AudioSource::OnDisable() {
    Stop();
    AudioModule::UnregisterSource(this);
}

void AudioSource::OnDestroy() {
    StopVoices();
    AudioModule::UnregisterSource(this);
}

// Also called by the module when it shuts down or is destroyed. The ids are cleared even with no
// module, and pendingTime and onFinished are left alone.
void AudioSource::StopVoices() {
    if (AudioModule* m = AudioModule::Current()) {
        if (voice) m->Backend().Stop(voice);
        for (const OneShot& o : oneShots) m->Backend().Stop(o.voice);
    }
    voice = 0;
    oneShots.clear();
    playing = false;
    paused = false;
    backendPaused = false;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ({0})", GetGameObject().GetName());
        return;
    }
    AudioModule& module = AudioModule::Ensure();
    if (voice) module.Backend().Stop(voice);
    voice = 0;
    playing = false;
    paused = false;
    // The start time is used once: SetTime(2) before Play starts at 2 s, and the next Play starts
    // at 0.
    const float start = pendingTime;
    pendingTime = 0.0f;
    if (!clip) return;
    playing = module.StartSource(*this, start);
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Log::Warning("PlayOneShot on {0} was called without a clip", GetGameObject().GetName());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ({0})", GetGameObject().GetName());
        return;
    }
    AudioModule::Ensure().StartOneShot(*this, *oneShotClip, volumeScale);
}

void AudioSource::Stop() {
    StopVoices();
    pendingTime = 0.0f;
}

void AudioSource::Pause() {
    if (!playing && oneShots.empty()) return;
    paused = true;
    if (AudioModule* m = AudioModule::Current()) {
        if (voice) m->Backend().SetPaused(voice, true);
        for (const OneShot& o : oneShots) m->Backend().SetPaused(o.voice, true);
        // Records that the backend already knows, so PushParams does not send the pause again.
        backendPaused = true;
    }
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    // The module resumes the voices when it sends this frame's values (unless the listener is paused).
}

// Asks the backend because the playing flag is cleared only when the module collects finished
// voices. One-shots count too, and a source held only by the listener's pause still reports true.
bool AudioSource::IsPlaying() const {
    if (paused) return false;
    AudioModule* m = AudioModule::Current();
    if (!m) return false;
    if (voice && m->Backend().State(voice) != AudioBackend::VoiceState::Stopped) return true;
    return std::any_of(oneShots.begin(), oneShots.end(), [m](const OneShot& o) {
        return m->Backend().State(o.voice) != AudioBackend::VoiceState::Stopped;
    });
}

float AudioSource::GetTime() const {
    if (voice) {
        if (AudioModule* m = AudioModule::Current()) return static_cast<float>(m->Backend().Offset(voice));
    }
    return pendingTime;
}

void AudioSource::SetTime(float seconds) {
    // Negative times become 0 and, with a clip set, late ones its length: 5 on a 3 s clip gives 3.
    // Without a voice the time waits in pendingTime for Play.
    seconds = std::max(0.0f, seconds);
    if (AudioClip* c = clip.Get()) seconds = std::min(seconds, c->Length());
    if (voice) {
        if (AudioModule* m = AudioModule::Current()) m->Backend().Seek(voice, seconds);
    } else {
        pendingTime = seconds;
    }
}

SKYSTILT_REGISTER_TYPE(AudioSource)

}  // namespace engine
