/*
 * Plays voices through OpenAL sources, either on a sound device or on a loopback device whose mix
 * is rendered on request. Each voice slot owns one source that is reused by later voices; fully
 * decoded clips share cached buffers, while streamed clips rotate a small set of buffers per slot.
 * Play sets a voice up, Update sends parameter changes through Apply, and Advance has to run
 * regularly because it refills the streams. Distance attenuation is switched off in OpenAL, so the
 * gain passed in is the one used and positions serve for panning. Slots are freed by Stop or by
 * releasing the clip, not by a sound reaching its end.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// An id holds slot + 1 in its low 12 bits and the slot's generation in the upper 20, so slot 0 in
// generation 1 is 4097. The layout has room for 4095 slots, which is the ceiling for maxVoices.
constexpr uint32_t SLOT_BITS = 12;
constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
// Frames rendered per step in loopback mode. It bounds the scratch buffer and also how much audio
// passes between two refills of the streams.
constexpr std::size_t RENDER_CHUNK = 4096;

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }
// Index in the upper half, generation in the lower: index 3, generation 7 gives
// 0x0000000300000007. Clips that share an index but differ in generation therefore get separate
// buffers.
uint64_t ClipKey(const AudioClip& clip) {
    return (static_cast<uint64_t>(clip.HandleIndex()) << 32) | clip.HandleGeneration();
}

}  // namespace

// Extension functions looked up at run time by Init. The two loopback ones are required in
// loopback mode; the others may stay null, and callers then check the pointer or hasEfx first.
struct OpenAlBackend::Api {
    LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
};

OpenAlBackend::OpenAlBackend(const Options& o) : options(o), api(std::make_unique<Api>()) {}

// Returns a backend only after Init succeeds. On failure the reason goes to whyNot when the caller
// passed one, and to the log otherwise, so a caller that tries several outputs can stay quiet.
std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(const Options& options, std::string* whyNot) {
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(options));
    std::string reason;
    if (backend->Init(reason)) return backend;
    if (whyNot)
        *whyNot = reason;
    else
        Log::Warning("OpenAL output unavailable: {0}", reason);
    return nullptr;
}

// Steers OpenAL Soft to its wave file driver through a configuration file and environment
// variables. The library reads these when it is first used, so the call is refused once Init has
// run. For out.wav the configuration is written to out.wav.alsoft.conf.
bool OpenAlBackend::PrepareWaveWriter(const std::filesystem::path& wavFile) {
    if (openAlUsed) {
        Log::Warning("The OpenAL wave writer can only be chosen before OpenAL is first used");
        return false;
    }
    std::filesystem::path conf = wavFile;
    conf += ".alsoft.conf";
    std::ofstream out(conf, std::ios::trunc);
    out << "[general]\ndrivers = wave\n[wave]\nfile = " << std::filesystem::absolute(wavFile).string() << "\n";
    // Closing flushes the text, so the check below also catches a write that fails at the end,
    // such as on a full disk.
    out.close();
    if (!out) {
        Log::Error("Could not write the OpenAL configuration {0}", conf.string());
        return false;
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

bool OpenAlBackend::Init(std::string& whyNot) {
    // Set before anything can fail, because even an unsuccessful attempt may already have made the
    // library read its configuration.
    openAlUsed = true;
    const bool loopback = options.mode == Mode::Loopback;
    if (loopback) {
        // The extension and its functions are queried on the null device, since they are needed to
        // open the loopback device in the first place.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            whyNot = "no loopback device (ALC_SOFT_loopback)";
            return false;
        }
        api->loopbackOpen =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        api->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!api->loopbackOpen || !api->renderSamples) {
            whyNot = "loopback functions are missing";
            return false;
        }
        device = api->loopbackOpen(nullptr);
    } else {
        device = alcOpenDevice(options.deviceName.empty() ? nullptr : options.deviceName.c_str());
    }
    if (!device) {
        whyNot = options.deviceName.empty() ? "no sound device could be opened"
                                            : "sound device " + options.deviceName + " could not be opened";
        return false;
    }
    if (const ALCchar* n = alcGetString(Dev(device), ALC_ALL_DEVICES_SPECIFIER)) deviceName = n;

    std::vector<ALCint> attrs;
    if (loopback) {
        // Stereo float has to match Render, which hands over a buffer of two floats per frame.
        // HRTF and the output limiter are off so that neither alters the rendered mix.
        attrs = {ALC_FORMAT_CHANNELS_SOFT,
                 ALC_STEREO_SOFT,
                 ALC_FORMAT_TYPE_SOFT,
                 ALC_FLOAT_SOFT,
                 ALC_FREQUENCY,
                 options.loopbackFrequency,
                 ALC_HRTF_SOFT,
                 ALC_FALSE,
                 ALC_OUTPUT_LIMITER_SOFT,
                 ALC_FALSE};
        captured = AudioRecording(2, options.loopbackFrequency);
    }
    // OpenAL expects the attribute list to end with 0; in device mode the list is nothing but this
    // terminator.
    attrs.push_back(0);
    context = alcCreateContext(Dev(device), attrs.data());
    if (!context || !alcMakeContextCurrent(Ctx(context))) {
        whyNot = "no context could be created on " + deviceName;
        // The destructor does nothing without a context, so the device must be closed here or it
        // would leak.
        if (context) alcDestroyContext(Ctx(context));
        context = nullptr;
        alcCloseDevice(Dev(device));
        device = nullptr;
        return false;
    }
    // The gain in VoiceParams is final, so OpenAL must not attenuate by distance or shift pitch by
    // Doppler as well. The listener stays at the origin and sources are placed relative to it.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alListener3f(AL_POSITION, 0, 0, 0);
    const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);

    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        api->deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        api->processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    if (alcIsExtensionPresent(Dev(device), "ALC_EXT_EFX")) {
        api->genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
        api->deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
        api->filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
        api->filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
        // All four functions are needed to use a filter, so a partial set counts as no filter
        // support.
        hasEfx = api->genFilters && api->deleteFilters && api->filteri && api->filterf;
    }
    // Clears any error left by the setup calls, so that later checks see just their own.
    alGetError();
    return true;
}

// Sources go before the shared buffers, because OpenAL refuses to delete a buffer that is still
// attached to a source. The context must be current for these calls and is released before it is
// destroyed.
OpenAlBackend::~OpenAlBackend() {
    if (!context) return;
    alcMakeContextCurrent(Ctx(context));
    for (Voice& v : voices) {
        if (!v.source) continue;
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        if (v.filter) api->deleteFilters(1, &v.filter);
        if (v.stream && v.stream->buffers[0]) alDeleteBuffers(STREAM_BUFFERS, v.stream->buffers.data());
    }
    for (auto& [key, b] : buffers) {
        if (b.native) alDeleteBuffers(1, &b.native);
        if (b.mono) alDeleteBuffers(1, &b.mono);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context));
    alcCloseDevice(Dev(device));
}

OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const OpenAlBackend*>(this)->Find(id));
}

const OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId id) const {
    if (id == 0) return nullptr;
    // If the low bits are 0 the subtraction wraps to a huge slot, which the range check rejects. A
    // reused slot fails the generation check instead, so an old id cannot reach the new voice.
    uint32_t slot = (id & SLOT_MASK) - 1;
    if (slot >= voices.size()) return nullptr;
    const Voice& v = voices[slot];
    return v.used && v.generation == (id >> SLOT_BITS) ? &v : nullptr;
}

// Returns the cached buffer for a fully decoded clip, uploading it on first use, or 0 when the
// upload fails. A changed clip version discards the old buffers first, which also ends the voices
// playing them.
unsigned int OpenAlBackend::BufferFor(const AudioClip& clip, bool mono) {
    const uint64_t key = ClipKey(clip);
    auto it = buffers.find(key);
    if (it != buffers.end() && it->second.version != clip.Version()) {
        FreeBuffers(key);
        it = buffers.end();
    }
    if (it == buffers.end()) it = buffers.emplace(key, Buffers{0, 0, clip.Version()}).first;
    Buffers& b = it->second;
    const bool useMono = mono || clip.Channels() == 1;
    // The mono slot is for downmixed stereo clips. A clip that is mono already keeps its samples
    // in native whether or not mono was asked for, so they are uploaded once.
    ALuint& id = useMono && clip.Channels() == 2 ? b.mono : b.native;
    if (id) return id;
    const std::vector<int16_t>& data = useMono ? clip.MonoPcm() : clip.Pcm();
    alGetError();
    alGenBuffers(1, &id);
    alBufferData(id, useMono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data.data(),
                 static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip.Frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("OpenAL refused the samples of sound {0}", clip.GetName());
        if (alIsBuffer(id)) alDeleteBuffers(1, &id);
        // Back to 0, so the next Play tries the upload again instead of using a dead buffer.
        id = 0;
    }
    return id;
}

// Ends each live voice of the clip and deletes its cached buffers. Ids of those voices go stale,
// so State reports them as Stopped.
void OpenAlBackend::FreeBuffers(uint64_t key) {
    // Streams come first because a streamed clip may have no entry in buffers, and the lookup
    // below would return before reaching them.
    for (Voice& v : voices) {
        if (v.used && v.clipKey == key && v.stream) {
            EndStream(v);
            v.used = false;
        }
    }
    auto it = buffers.find(key);
    if (it == buffers.end()) return;
    for (Voice& v : voices) {
        if (v.used && v.clipKey == key) {
            alSourceStop(v.source);
            // Detached before the deletion below, which OpenAL would refuse for a buffer in use.
            alSourcei(v.source, AL_BUFFER, 0);
            v.used = false;
        }
    }
    if (it->second.native) alDeleteBuffers(1, &it->second.native);
    if (it->second.mono) alDeleteBuffers(1, &it->second.mono);
    buffers.erase(it);
}

// Returns 0 when the clip is empty, its data cannot be prepared, or no voice is free. Slots are
// reused before a new source is created, and a new one is added just while the count is below
// maxVoices.
AudioBackend::VoiceId OpenAlBackend::Play(const AudioClip& clip, bool mono, double offsetSeconds,
                                          const VoiceParams& params) {
    if (clip.Samples() == 0) return 0;
    const bool streamed = clip.IsStreamed();
    ALuint buffer = streamed ? 0 : BufferFor(clip, mono);
    if (!streamed && !buffer) return 0;
    std::size_t slot = 0;
    while (slot < voices.size() && voices[slot].used) ++slot;
    if (slot == voices.size()) {
        if (static_cast<int>(voices.size()) >= options.maxVoices) return 0;
        Voice fresh;
        alGetError();
        alGenSources(1, &fresh.source);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcei(fresh.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(fresh.source, AL_ROLLOFF_FACTOR, 0.0f);
        // The default maximum gain of 1 would cap voices that are meant to be louder.
        alSourcef(fresh.source, AL_MAX_GAIN, 16.0f);
        if (hasEfx) {
            api->genFilters(1, &fresh.filter);
            api->filteri(fresh.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
        voices.push_back(std::move(fresh));
    }
    Voice& v = voices[slot];
    v.used = true;
    // Bumped on each use so that ids of the slot's previous voice stop matching. After 1048575 it
    // wraps to 0 and is moved on to 1.
    v.generation = (v.generation + 1) & ((1u << (32 - SLOT_BITS)) - 1);
    if (v.generation == 0) v.generation = 1;
    v.userPaused = false;
    v.heldByPitch = false;
    v.clipKey = ClipKey(clip);
    // Must be set before the stream starts, since StartStream clamps the offset to it.
    v.length = clip.Length();
    // OpenAL rejects a buffer change on a playing or paused source, so the source is stopped
    // first.
    alSourceStop(v.source);
    if (streamed) {
        // Detaching makes the source accept a queue again; one with a single buffer attached
        // cannot take queued buffers.
        alSourcei(v.source, AL_BUFFER, 0);
        if (!StartStream(v, clip, mono, params.loop, offsetSeconds)) {
            v.used = false;
            return 0;
        }
        Apply(v, params, true);
    } else {
        if (v.stream) EndStream(v);
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        Apply(v, params, true);
        // The offset applies to the attached buffer, so it comes after AL_BUFFER.
        alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offsetSeconds, 0.0, v.length)));
    }
    alSourcePlay(v.source);
    // OpenAL has no pitch of 0, so the voice is held by pausing it. It is played first because
    // pausing a source that is not playing has no effect.
    if (params.pitch <= 0.0f) {
        alSourcePause(v.source);
        v.heldByPitch = true;
    }
    return (v.generation << SLOT_BITS) | static_cast<uint32_t>(slot + 1);
}

// Sends the parameters that differ from the last ones sent, or the whole set with force. Play
// forces because a reused slot still remembers its previous voice. Pitch of 0 or below becomes a
// pause, tracked in heldByPitch apart from the user's own pause.
void OpenAlBackend::Apply(Voice& v, const VoiceParams& p, bool force) {
    const VoiceParams& s = v.sent;
    if (force || p.gain != s.gain) alSourcef(v.source, AL_GAIN, std::max(0.0f, p.gain));
    if (v.stream) {
        // A looping queue would replay its few buffers; the decoder loops the stream instead.
        v.stream->loop = p.loop;
        if (force) alSourcei(v.source, AL_LOOPING, AL_FALSE);
    } else if (force || p.loop != s.loop) {
        alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }
    if (force || p.pitch != s.pitch) {
        if (p.pitch > 0.0f) alSourcef(v.source, AL_PITCH, p.pitch);
        // Play handles the hold itself after starting the source, so a forced call leaves it
        // alone.
        if (!force) {
            if (p.pitch <= 0.0f && !v.heldByPitch) {
                // A voice the user paused is already paused; only the hold is recorded.
                if (!v.userPaused) alSourcePause(v.source);
                v.heldByPitch = true;
            } else if (p.pitch > 0.0f && v.heldByPitch) {
                v.heldByPitch = false;
                // When the pitch rises again, a voice the user has paused stays silent until
                // SetPaused resumes it.
                if (!v.userPaused) alSourcePlay(v.source);
            }
        }
    }
    if (force || p.spatial != s.spatial || !(p.position == s.position)) {
        // Engine axes are left-handed (z forward); OpenAL's listener looks down -z.
        if (p.spatial)
            alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        else
            alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    if (hasEfx && (force || p.lowPassGainHF != s.lowPassGainHF)) {
        // Close enough to 1 to count as unfiltered, so the filter is detached.
        if (p.lowPassGainHF >= 0.999f) {
            alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        } else {
            api->filterf(v.filter, AL_LOWPASS_GAIN, 1.0f);
            api->filterf(v.filter, AL_LOWPASS_GAINHF, std::clamp(p.lowPassGainHF, 0.0f, 1.0f));
            // A source copies the filter's values when it is attached, so attach again after each change.
            alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(v.filter));
        }
    }
    // Stored last, because s refers to v.sent and the comparisons above need the old values.
    v.sent = p;
}

void OpenAlBackend::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return;
    alSourceStop(v->source);
    // FreeBuffers detaches live voices only, so a stopped voice must let go of its buffer here or
    // the later deletion would fail.
    alSourcei(v->source, AL_BUFFER, 0);
    if (v->stream) EndStream(*v);
    v->used = false;
}

// Opens a new decoder at the offset and fills the queue before playback starts. The source must be
// stopped with nothing attached, because the same OpenAL buffers are reused for each stream in
// this slot. Returns false when not even one buffer could be filled.
bool OpenAlBackend::StartStream(Voice& v, const AudioClip& clip, bool mono, bool loop, double offsetSeconds) {
    if (!v.stream) v.stream = std::make_unique<Stream>();
    Stream& st = *v.stream;
    st.decoder = std::make_unique<AudioStreamDecoder>(clip);
    if (!st.decoder->Valid()) {
        st.decoder.reset();
        return false;
    }
    if (!st.buffers[0]) {
        alGetError();
        alGenBuffers(STREAM_BUFFERS, st.buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            st.buffers.fill(0);
            st.decoder.reset();
            return false;
        }
    }
    st.mono = mono || clip.Channels() == 1;
    st.loop = loop;
    st.ended = false;
    st.queued = 0;
    st.length = clip.Samples();
    st.frequency = clip.Frequency();
    // headFrame is the clip frame at which the oldest queued buffer begins: 2.5 s at 44100 Hz
    // gives 110250.
    st.headFrame = static_cast<int64_t>(std::clamp(offsetSeconds, 0.0, v.length) * st.frequency);
    if (st.headFrame > 0) st.decoder->Seek(st.headFrame);
    for (int slot = 0; slot < STREAM_BUFFERS; ++slot)
        if (!QueueStreamBuffer(v, slot)) break;
    return st.queued > 0;
}

// Decodes one chunk into the given buffer and appends it to the source's queue. Returns false when
// there is nothing left to queue; the buffer must not be in the queue at that point.
bool OpenAlBackend::QueueStreamBuffer(Voice& v, int slot) {
    Stream& st = *v.stream;
    if (st.ended || !st.decoder) return false;
    const int channels = st.decoder->Channels(st.mono);
    streamScratch.resize(static_cast<std::size_t>(STREAM_BUFFER_FRAMES) * channels);
    const int got = st.decoder->Read(streamScratch.data(), STREAM_BUFFER_FRAMES, st.mono, st.loop);
    // A short read ends a stream that does not loop, though its last frames are still queued
    // below. A looping stream ends only when a read yields nothing.
    if (got < STREAM_BUFFER_FRAMES) st.ended = !st.loop || got == 0;
    if (got <= 0) return false;
    ALuint buffer = st.buffers[static_cast<std::size_t>(slot)];
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, streamScratch.data(),
                 static_cast<ALsizei>(static_cast<std::size_t>(got) * channels * sizeof(int16_t)), st.frequency);
    alSourceQueueBuffers(v.source, 1, &buffer);
    // Remembered per buffer because the last one can be short, and headFrame must advance by the
    // real count when it is unqueued.
    st.frames[static_cast<std::size_t>(slot)] = got;
    ++st.queued;
    return true;
}

// Takes back the buffers each stream has played, moves headFrame past them and refills them in the
// same order. It has to run more often than the queue takes to play, or the sound gaps.
void OpenAlBackend::ServiceStreams() {
    for (Voice& v : voices) {
        if (!v.used || !v.stream || !v.stream->decoder) continue;
        Stream& st = *v.stream;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(v.source, 1, &buffer);
            const auto slot =
                static_cast<std::size_t>(std::find(st.buffers.begin(), st.buffers.end(), buffer) - st.buffers.begin());
            if (slot >= st.buffers.size()) continue;
            --st.queued;
            st.headFrame += st.frames[slot];
            // Wraps the position of a loop: in a clip of 100000 frames, 98000 + 4096 becomes 2096.
            if (st.length > 0 && st.headFrame >= st.length) st.headFrame %= st.length;
            QueueStreamBuffer(v, static_cast<int>(slot));
        }
        // A frame longer than the queue lets the source run dry: it stops, and starts again on the new buffers.
        if (st.queued > 0 && !v.userPaused && !v.heldByPitch) {
            ALint state = AL_PLAYING;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) alSourcePlay(v.source);
        }
    }
}

// Setting the buffer to 0 also empties the queue. The Stream and its buffers are kept for the
// slot's next stream; the null decoder is what tells other methods that the slot is not streaming
// now.
void OpenAlBackend::EndStream(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.stream->decoder.reset();
    v.stream->queued = 0;
    v.stream->ended = true;
}

void OpenAlBackend::SetPaused(VoiceId id, bool paused) {
    Voice* v = Find(id);
    // Ignoring an unchanged state matters when unpausing: alSourcePlay on a voice that has ended
    // would start it over.
    if (!v || v->userPaused == paused) return;
    v->userPaused = paused;
    // The source is already paused by its pitch. The wish is recorded, and Apply acts on it when
    // the pitch rises.
    if (v->heldByPitch) return;
    if (paused)
        alSourcePause(v->source);
    else
        alSourcePlay(v->source);
}

void OpenAlBackend::Update(VoiceId id, const VoiceParams& params) {
    if (Voice* v = Find(id)) {
        if (!(params == v->sent)) Apply(*v, params, false);
    }
}

// The user's pause wins over the pitch hold. A voice held at pitch 0 reports Playing although
// OpenAL has it paused, so its owner does not take it for paused or finished.
AudioBackend::VoiceState OpenAlBackend::State(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v) return VoiceState::Stopped;
    if (v->userPaused) return VoiceState::Paused;
    if (v->heldByPitch) return VoiceState::Playing;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    // A stream that ran dry is still playing until its data has ended.
    if (v->stream && v->stream->decoder && !v->stream->ended) return VoiceState::Playing;
    return VoiceState::Stopped;
}

double OpenAlBackend::Offset(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v) return 0.0;
    if (v->stream && v->stream->decoder) {
        const Stream& st = *v->stream;
        ALint played = 0;
        alGetSourcei(v->source, AL_SAMPLE_OFFSET, &played);
        // OpenAL counts samples from the start of the queue, so headFrame is added to get the
        // place in the clip. With headFrame 44000, 4096 played and 48000 frames in total, the
        // result is frame 96.
        int64_t frame = st.headFrame + played;
        if (st.length > 0) frame %= st.length;
        return static_cast<double>(frame) / st.frequency;
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlBackend::Seek(VoiceId id, double seconds) {
    Voice* v = Find(id);
    if (v && v->stream && v->stream->decoder) {
        Stream& st = *v->stream;
        alSourceStop(v->source);
        // Drops the queued audio from the old position, which frees all the buffers for refilling.
        alSourcei(v->source, AL_BUFFER, 0);
        st.queued = 0;
        // Cleared so that a stream which had reached its end can decode again from the new place.
        st.ended = false;
        st.headFrame = static_cast<int64_t>(std::clamp(seconds, 0.0, v->length) * st.frequency);
        st.decoder->Seek(st.headFrame);
        for (int slot = 0; slot < STREAM_BUFFERS; ++slot)
            if (!QueueStreamBuffer(*v, slot)) break;
        // A held voice stays stopped here with its queue filled; SetPaused or Apply starts it once
        // the hold is lifted.
        if (!v->userPaused && !v->heldByPitch) alSourcePlay(v->source);
        return;
    }
    if (v) alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(seconds, 0.0, v->length)));
}

// Groups the changes made until EndUpdates so that they take effect together. The flag makes
// repeated calls count once, so the first EndUpdates applies everything. Without the extension
// changes take effect at once.
void OpenAlBackend::BeginUpdates() {
    if (api->deferUpdates && !deferring) {
        api->deferUpdates();
        deferring = true;
    }
}

void OpenAlBackend::EndUpdates() {
    if (deferring) {
        api->processUpdates();
        deferring = false;
    }
}

// Streams are refilled in both modes, even when no time has passed. A device plays on its own
// clock, so only loopback turns the elapsed time into rendered frames.
void OpenAlBackend::Advance(double realSeconds) {
    ServiceStreams();
    if (options.mode != Mode::Loopback || !renderOnAdvance || realSeconds <= 0.0) return;
    renderCarry += realSeconds * options.loopbackFrequency;
    const double whole = std::floor(renderCarry);
    // The fraction is carried over so that rounding does not add up to drift: 0.0101 s at 44100 Hz
    // is 445.41 frames, so 445 are rendered and 0.41 waits for the next call.
    renderCarry -= whole;
    Render(static_cast<std::size_t>(whole));
}

// Renders in steps, so 10000 frames become 4096, 4096 and 1808. Streams are refilled before each
// step, since a long render would otherwise outrun their queues. The samples are kept only while
// recording.
void OpenAlBackend::Render(std::size_t frames) {
    if (options.mode != Mode::Loopback) return;
    renderScratch.resize(RENDER_CHUNK * 2);
    while (frames > 0) {
        const std::size_t n = std::min(frames, RENDER_CHUNK);
        ServiceStreams();
        api->renderSamples(Dev(device), renderScratch.data(), static_cast<ALCsizei>(n));
        if (recording) captured.Append(renderScratch.data(), n);
        frames -= n;
    }
}

void OpenAlBackend::ReleaseClip(const AudioClip& clip) { FreeBuffers(ClipKey(clip)); }

bool OpenAlBackend::IsLost() const {
    // A loopback device cannot be unplugged. Without the extension a loss cannot be detected, so
    // the device counts as present.
    if (options.mode == Mode::Loopback || !alcIsExtensionPresent(Dev(device), "ALC_EXT_disconnect")) return false;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(Dev(device), ALC_CONNECTED, 1, &connected);
    return connected == ALC_FALSE;
}

int OpenAlBackend::ActiveVoices() const {
    int n = 0;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (!voices[i].used) continue;
        // Rebuilds the id Play returned so that State can decide. Paused and held voices count;
        // one that has ended but still occupies its slot does not.
        VoiceId id = (voices[i].generation << SLOT_BITS) | static_cast<uint32_t>(i + 1);
        n += State(id) != VoiceState::Stopped;
    }
    return n;
}

}  // namespace engine
