/*
 * Turns registered sources and listeners into voices on an audio backend and keeps those voices in
 * step with the frame. Components sit in process-wide lists, while the current module holds the
 * backend that their voice ids belong to. StartSource and StartOneShot create a voice; Update then
 * refreshes it through ParamsFor and clears it once the backend reports it stopped. Changing
 * output goes through SetBackend, which needs the old backend alive to read positions from it.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Belongs to the process rather than to a module, so sources stay registered when one module
// replaces another.
std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
/// The module Ensure made; replaced when a module is made explicitly or its engine is gone.
std::unique_ptr<AudioModule>& Fallback() {
    static std::unique_ptr<AudioModule> fallback;
    return fallback;
}

constexpr float LOST_CHECK_SECONDS = 1.0f;
constexpr float MAX_PITCH = 10.0f;

// Gain from distance alone. The minimum is kept above zero and the maximum at or above the
// minimum, so the division and the clamp below stay valid. With distances 1 and 500, the
// logarithmic mode gives 0.25 at 4 and stays at 0.002 from 500 on.
float DistanceGain(const AudioSource& s, float distance) {
    const float minD = std::max(s.minDistance, 0.0001f);
    const float maxD = std::max(s.maxDistance, minD);
    switch (s.rolloffMode) {
        case AudioSource::RolloffMode::Linear:
            // Equal distances would divide by zero, so the fade becomes a step. With 1 and 11, a
            // source at 6 gets 1 - 5/10 = 0.5.
            if (maxD <= minD) return distance <= minD ? 1.0f : 0.0f;
            return 1.0f - Mathf::Clamp01((distance - minD) / (maxD - minD));
        case AudioSource::RolloffMode::Custom:
            if (s.customRolloffCurve.Empty()) break;
            return Mathf::Clamp01(s.customRolloffCurve.Evaluate(distance / maxD));
        case AudioSource::RolloffMode::Logarithmic:
            break;
    }
    // Inverse distance, held at its maxDistance value beyond it.
    return minD / std::clamp(distance, minD, maxD);
}

}  // namespace

AudioModule::AudioModule(const Settings& s) : settings(s) {
    // An explicit module takes over from one made on demand and carries its playing sounds across.
    std::unique_ptr<AudioBackend> inherited;
    if (Fallback() && Fallback().get() != this) {
        std::unique_ptr<AudioModule> old = std::move(Fallback());
        // Taking the backend keeps the old voices alive. The old module is marked shut down so
        // that its destructor does not call StopVoices, which would go through the backend pointer
        // just emptied.
        if (!old->shutDown) {
            inherited = std::move(old->backend);
            old->shutDown = true;
        }
        if (current == old.get()) current = nullptr;
        old.reset();
    }
    std::unique_ptr<AudioBackend> chosen;
    std::string whyNot;
    switch (settings.output) {
        case Output::Null:
            break;
        case Output::Loopback: {
            OpenAlBackend::Options o;
            o.mode = OpenAlBackend::Mode::Loopback;
            o.loopbackFrequency = settings.loopbackFrequency;
            chosen = OpenAlBackend::Open(o, &whyNot);
            break;
        }
        case Output::WaveWriter:
            if (OpenAlBackend::PrepareWaveWriter(settings.waveFile))
                chosen = OpenAlBackend::Open(OpenAlBackend::Options{}, &whyNot);
            else
                whyNot = "the wave writer could not be set up";
            break;
        case Output::Auto:
            chosen = OpenAlBackend::Open(OpenAlBackend::Options{}, &whyNot);
            break;
    }
    if (chosen) {
        auto* al = static_cast<OpenAlBackend*>(chosen.get());
        Log::Info("Audio output: {0} ({1})", al->Name(), al->DeviceName());
    } else {
        if (settings.output != Output::Null) Log::Warning("No audio output ({0}); sound runs silently", whyNot);
        chosen = std::make_unique<NullAudioBackend>();
    }
    current = this;
    if (inherited) {
        // The inherited backend is installed first because SetBackend reads each voice's offset
        // and state from this member before replacing it.
        backend = std::move(inherited);
        SetBackend(std::move(chosen));
    } else {
        backend = std::move(chosen);
        openAl = dynamic_cast<OpenAlBackend*>(backend.get());
    }
}

AudioModule::~AudioModule() {
    // Sources' voices belong to the current module's backend; a replaced module leaves them alone.
    if (!shutDown && current == this) {
        for (AudioSource* s : Sources()) s->StopVoices();
    }
    if (Engine* e = Engine::Current()) e->RemoveModule(this);
    if (current == this) current = nullptr;
}

AudioModule* AudioModule::Current() { return current; }

// A shut-down module counts as absent, so a sound played after Shutdown gets a fresh silent
// module. Fallback is emptied first, so the constructor finds nothing to take over. Fallback owns
// the module; the engine is only handed a pointer.
AudioModule& AudioModule::Ensure() {
    if (current && !current->shutDown) return *current;
    Fallback().reset();
    auto module = std::make_unique<AudioModule>(Settings{Output::Null, {}, 48000});
    AudioModule* m = module.get();
    Fallback() = std::move(module);
    if (Engine* e = Engine::Current()) e->AddModule(m);
    return *m;
}

void AudioModule::SetRecording(bool record) {
    if (openAl) openAl->SetRecording(record);
}

AudioRecording* AudioModule::Recording() {
    return openAl && openAl->GetMode() == OpenAlBackend::Mode::Loopback ? &openAl->Recording() : nullptr;
}

// Registering twice keeps one entry, as a duplicate would be updated twice a frame. The list holds
// plain pointers, so a source must unregister before it dies.
void AudioModule::RegisterSource(AudioSource* source) {
    auto& list = Sources();
    if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}

void AudioModule::UnregisterSource(AudioSource* source) { std::erase(Sources(), source); }

void AudioModule::RegisterListener(AudioListener* listener) {
    auto& list = Listeners();
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void AudioModule::UnregisterListener(AudioListener* listener) { std::erase(Listeners(), listener); }

void AudioModule::ClipDestroyed(const AudioClip& clip) {
    if (current && current->backend) current->backend->ReleaseClip(clip);
}

AudioListener* AudioModule::ActiveListener() {
    auto& list = Listeners();
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    // Warns only when the count passes the highest one reported: at 2 listeners, again at 3, but
    // not on dropping back to 2.
    if (count > warnedListenerCount) {
        Log::Warning("There are {0} audio listeners in the scene; only the first is heard from", count);
        warnedListenerCount = count;
    }
    return list.front();
}

int AudioModule::PlayingSources() const {
    int n = 0;
    for (AudioSource* s : Sources()) n += s->playing;
    return n;
}

AudioModule::Listening AudioModule::CurrentListening() {
    Listening l;
    if (AudioListener* listener = ActiveListener()) {
        Transform& t = listener->GetTransform();
        l.present = true;
        l.position = t.GetPosition();
        l.rotation = t.GetRotation();
    }
    return l;
}

// `volumeScale` is 1 for the source's own clip and the caller's factor for a one-shot. `mono` must
// match how the voice was started, because only mono voices are given a direction.
AudioBackend::VoiceParams AudioModule::ParamsFor(const AudioSource& s, bool mono, float volumeScale, bool loop,
                                                 const Listening& listening) const {
    AudioBackend::VoiceParams p;
    p.loop = loop;
    p.pitch = std::clamp(s.pitch == s.pitch ? s.pitch : 1.0f, 0.0f, MAX_PITCH);
    float gain = s.mute ? 0.0f : std::max(0.0f, s.volume) * volumeScale * std::max(0.0f, AudioListener::volume);
    float hf = 1.0f;
    if (AudioMixerGroup* group = s.outputAudioMixerGroup.Get()) {
        gain *= group->EffectiveGain();
        hf = group->EffectiveLowPassHF();
    }
    if (!backend->HasLowPassFilter()) {
        gain *= hf;  // without EFX the filter becomes a plain gain
        // Reset so the cut is not passed on twice: a gain of 0.8 with hf 0.5 becomes 0.4,
        // unfiltered.
        hf = 1.0f;
    }
    p.lowPassGainHF = hf;

    const float blend = Mathf::Clamp01(s.spatialBlend);
    if (blend > 0.0f) {
        // Position in the listener's own axes. With no listener the world position is used, as if
        // one stood unrotated at the origin.
        Vector3 rel = s.GetTransform().GetPosition();
        if (listening.present) rel = Quaternion::Inverse(listening.rotation) * (rel - listening.position);
        const float distance = rel.Magnitude();
        // Blend fades the distance effect in: a distance gain of 0.2 at blend 0.5 gives 1 + (0.2 -
        // 1) * 0.5 = 0.6.
        gain *= Mathf::LerpUnclamped(1.0f, DistanceGain(s, distance), blend);
        if (mono) {
            // Only a unit direction goes to the backend, since distance is already in the gain.
            // Blend below 1 and spread both pull it towards straight ahead; a spread of 360 puts
            // it there entirely.
            Vector3 dir = distance > 1e-4f ? rel / distance : Vector3::Forward();
            Vector3 pan = Vector3::LerpUnclamped(Vector3::Forward(), dir, blend);
            pan = Vector3::LerpUnclamped(pan, Vector3::Forward(), Mathf::Clamp01(s.spread / 360.0f));
            // A source directly behind at blend 0.5 averages with forward to zero, which has no
            // direction; up favours neither side.
            p.position = pan.SqrMagnitude() > 1e-8f ? pan.Normalized() : Vector3::Up();
            p.spatial = true;
        }
    } else if (mono && s.stereoPan != 0.0f) {
        const float pan = Mathf::Clamp(s.stereoPan, -1.0f, 1.0f);
        // Places the pan on a unit half circle in front: -0.6 gives x = -0.6 and z = 0.8. The
        // clamp keeps the root's argument from going negative.
        p.position = Vector3(pan, 0.0f, std::sqrt(1.0f - pan * pan));
        p.spatial = true;
    }
    p.gain = gain;
    return p;
}

// The caller must have stopped any earlier voice, as Play does, because its id is overwritten
// here. Any spatial blend makes even a stereo clip play as mono, and voiceMono keeps that choice
// for later updates.
bool AudioModule::StartSource(AudioSource& s, double offsetSeconds) {
    AudioClip* clip = s.clip.Get();
    if (!clip || shutDown) return false;
    const bool mono = clip->Channels() == 1 || s.spatialBlend > 0.0f;
    AudioBackend::VoiceParams p = ParamsFor(s, mono, 1.0f, s.loop, CurrentListening());
    s.voice = backend->Play(*clip, mono, offsetSeconds, p);
    s.voiceMono = mono;
    s.lastGain = p.gain;
    if (!s.voice) {
        Log::Warning("Sound {0} on {1} could not start: no free voice", clip->GetName(), s.GetGameObject().GetName());
        return false;
    }
    s.backendPaused = false;
    return true;
}

// Each one-shot gets its own voice, so several can overlap on one source. Its scale and mono
// choice are stored for PushParams.
bool AudioModule::StartOneShot(AudioSource& s, const AudioClip& clip, float volumeScale) {
    if (shutDown) return false;
    const bool mono = clip.Channels() == 1 || s.spatialBlend > 0.0f;
    AudioBackend::VoiceParams p = ParamsFor(s, mono, volumeScale, false, CurrentListening());
    AudioBackend::VoiceId id = backend->Play(clip, mono, 0.0, p);
    if (!id) {
        Log::Warning("Sound {0} on {1} could not start: no free voice", clip.GetName(), s.GetGameObject().GetName());
        return false;
    }
    if (s.paused) backend->SetPaused(id, true);
    s.oneShots.push_back(AudioSource::OneShot{id, volumeScale, mono});
    return true;
}

void AudioModule::SetBackend(std::unique_ptr<AudioBackend> next) {
    // Sounds carry on where they were, on the new output.
    const Listening listening = CurrentListening();
    for (AudioSource* s : Sources()) {
        if (s->voice) {
            // Offset and state must be read before Stop, after which the old id is dropped.
            const double offset = backend->Offset(s->voice);
            const AudioBackend::VoiceState state = backend->State(s->voice);
            backend->Stop(s->voice);
            s->voice = 0;
            AudioClip* clip = s->clip.Get();
            if (clip && state != AudioBackend::VoiceState::Stopped) {
                s->voice =
                    next->Play(*clip, s->voiceMono, offset, ParamsFor(*s, s->voiceMono, 1.0f, s->loop, listening));
                if (s->voice && state == AudioBackend::VoiceState::Paused) next->SetPaused(s->voice, true);
            }
        }
        for (AudioSource::OneShot& o : s->oneShots) {
            backend->Stop(o.voice);
            o.voice = 0;  // one-shots are short: dropped rather than carried over
        }
        std::erase_if(s->oneShots, [](const AudioSource::OneShot& o) { return o.voice == 0; });
    }
    backend = std::move(next);
    openAl = dynamic_cast<OpenAlBackend*>(backend.get());
}

void AudioModule::PushParams() {
    const Listening listening = CurrentListening();
    backend->BeginUpdates();
    for (AudioSource* s : Sources()) {
        if (!s->voice && s->oneShots.empty()) continue;
        // The pause state goes to the backend only when it differs from backendPaused. That is how
        // UnPause takes effect: it clears paused and leaves the resume to this step.
        // ignoreListenerPause exempts a source from the global pause but not from its own.
        const bool pauseWanted = s->paused || (AudioListener::pause && !s->ignoreListenerPause);
        if (s->voice) {
            AudioBackend::VoiceParams p = ParamsFor(*s, s->voiceMono, 1.0f, s->loop, listening);
            backend->Update(s->voice, p);
            s->lastGain = p.gain;
        }
        for (const AudioSource::OneShot& o : s->oneShots)
            backend->Update(o.voice, ParamsFor(*s, o.mono, o.volumeScale, false, listening));
        if (pauseWanted != s->backendPaused) {
            if (s->voice) backend->SetPaused(s->voice, pauseWanted);
            for (const AudioSource::OneShot& o : s->oneShots) backend->SetPaused(o.voice, pauseWanted);
            s->backendPaused = pauseWanted;
        }
    }
    backend->EndUpdates();
}

// Frees voices that have ended. A source is reset before its callback runs, so a callback that
// calls Play does not have its new voice cleared afterwards. One-shots end without a callback.
void AudioModule::CollectFinished() {
    std::vector<Ref<AudioSource>> finished;
    for (AudioSource* s : Sources()) {
        if (s->voice && backend->State(s->voice) == AudioBackend::VoiceState::Stopped) {
            backend->Stop(s->voice);
            s->voice = 0;
            s->playing = false;
            s->paused = false;
            s->pendingTime = 0.0f;
            if (s->onFinished) finished.emplace_back(s);
        }
        std::erase_if(s->oneShots, [this](const AudioSource::OneShot& o) {
            if (backend->State(o.voice) != AudioBackend::VoiceState::Stopped) return false;
            backend->Stop(o.voice);
            return true;
        });
    }
    // Callbacks may play, stop or destroy sources, so they run after the walk over the list.
    for (Ref<AudioSource>& ref : finished) {
        AudioSource* s = ref.Get();
        if (!s) continue;
        // Called through a copy, because the callback may replace or clear onFinished while it
        // runs.
        auto callback = s->onFinished;
        if (callback) callback(*s);
    }
}

// The order matters: mixers tick first so that ParamsFor reads this frame's group gains, and
// voices are collected after the backend has advanced, so a clip that ends in this step is
// reported in the same call.
void AudioModule::Update(float deltaTime, float unscaledDeltaTime) {
    if (shutDown || current != this) return;
    if (openAl && openAl->GetMode() == OpenAlBackend::Mode::Device) {
        // Unscaled time keeps the check going while game time is stopped. After a loss openAl is
        // null, which ends the checks.
        lostCheckTimer += unscaledDeltaTime;
        if (lostCheckTimer >= LOST_CHECK_SECONDS) {
            lostCheckTimer = 0.0f;
            if (backend->IsLost()) {
                Log::Warning("The sound device was lost; sound runs silently from now on");
                SetBackend(std::make_unique<NullAudioBackend>());
            }
        }
    }
    for (AudioMixer* mixer : AudioMixer::Live()) mixer->Tick(deltaTime, unscaledDeltaTime);
    PushParams();
    backend->Advance(unscaledDeltaTime);
    CollectFinished();
}

void AudioModule::EndFrame() { Update(Time::deltaTime, Time::unscaledDeltaTime); }

// StopVoices works through Current(), hence the test that this module is current. The backend
// itself is kept until destruction.
void AudioModule::Shutdown() {
    if (shutDown) return;
    if (current == this)
        for (AudioSource* s : Sources()) s->StopVoices();
    shutDown = true;
}

}  // namespace engine
