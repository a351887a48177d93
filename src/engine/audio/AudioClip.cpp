/*
 * Turns WAV or Ogg Vorbis bytes into clips that hold 16-bit PCM, or keeps Ogg data encoded for
 * clips that stream. LoadFile reads a file and hands it to LoadMemory, which runs Decode and then
 * FromData; Decode touches no clip, so it can run apart from clip creation. Init installs a
 * complete set of samples, while Streamed bypasses it and takes the format from ProbeOgg. Code
 * that changes the samples must raise the version, because the downmix cached by MonoPcm depends
 * on it.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

bool DecodeOgg(const uint8_t* bytes, std::size_t size, WavFile::Data& out, std::string& error) {
    // stb_vorbis takes the length as an int, so larger input is refused before the cast can change
    // its value.
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "file too large";
        return false;
    }
    int channels = 0, rate = 0;
    short* samples = nullptr;
    // The decoder allocates the sample buffer and leaves it to the caller, so each exit below
    // frees it. The result counts samples per channel: 1000 frames of stereo are 2000 values to
    // copy.
    int frames = stb_vorbis_decode_memory(bytes, static_cast<int>(size), &channels, &rate, &samples);
    if (frames < 0 || !samples) {
        std::free(samples);
        error = "not a valid Ogg Vorbis stream";
        return false;
    }
    if (channels < 1 || channels > 2) {
        std::free(samples);
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
        return false;
    }
    out.channels = channels;
    out.frequency = rate;
    out.samples.assign(samples, samples + static_cast<std::size_t>(frames) * channels);
    std::free(samples);
    return true;
}

}  // namespace

// The body runs before the members are destroyed, so the clip is still intact when the audio
// module hears of it.
AudioClip::~AudioClip() { AudioModule::ClipDestroyed(*this); }

bool AudioClip::Init(std::vector<int16_t> samples, int channelCount, int sampleRate) {
    if (channelCount < 1 || channelCount > 2 || sampleRate <= 0) return false;
    channels = channelCount;
    frequency = sampleRate;
    // Drops an incomplete last frame: 7 samples in stereo give 3 frames and the buffer shrinks to
    // 6, which keeps its size equal to frames times channels.
    frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channelCount));
    samples.resize(static_cast<std::size_t>(frames) * channelCount);
    pcm = std::move(samples);
    // IsStreamed looks only at this pointer, so a clip with its own PCM must not hold one.
    encoded.reset();
    ++version;
    return true;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
    std::string problem;
    const std::optional<std::string> bytes = FileIo::ReadBytes(path, MAX_FILE_BYTES, problem);
    if (!bytes) {
        // A read can fail without a reason in `problem`; the log then says "missing".
        Log::Error("Sound file {0} could not be read: {1}", path.string(), problem.empty() ? "missing" : problem);
        return nullptr;
    }
    return LoadMemory(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path.stem().string());
}

// Compares only the four-byte page signature of the Ogg container, which other codecs use too, so
// data that passes can still fail to open as Vorbis.
bool AudioClip::IsOgg(const uint8_t* bytes, std::size_t size) {
    return bytes && size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

bool AudioClip::ProbeOgg(const uint8_t* bytes, std::size_t size, int& channelCount, int& sampleRate, int& frameCount,
                         std::string& error) {
    if (!IsOgg(bytes, size) || size > static_cast<std::size_t>(INT32_MAX)) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &code, nullptr);
    if (!v) {
        error = "not a valid Ogg Vorbis stream";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    // stb_vorbis returns 0 when it cannot determine the length. Both this and the format have to
    // be read before the decoder closes.
    const unsigned int length = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.channels < 1 || info.channels > 2) {
        error = "unsupported channel count " + std::to_string(info.channels) + " (mono or stereo only)";
        return false;
    }
    if (length == 0 || length > static_cast<unsigned int>(INT32_MAX) || info.sample_rate == 0) {
        error = "the stream's length cannot be read";
        return false;
    }
    // The outputs are written only on success, so a failed probe leaves the caller's values as
    // they were.
    channelCount = info.channels;
    sampleRate = static_cast<int>(info.sample_rate);
    frameCount = static_cast<int>(length);
    return true;
}

std::unique_ptr<AudioClip> AudioClip::Streamed(std::shared_ptr<const std::vector<uint8_t>> data,
                                               const std::string& name) {
    int channelCount = 0, sampleRate = 0, frameCount = 0;
    std::string error;
    if (!data || !ProbeOgg(data->data(), data->size(), channelCount, sampleRate, frameCount, error)) {
        Log::Error("Sound {0} could not be streamed: {1}", name, data ? error : "no data");
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->channels = channelCount;
    clip->frequency = sampleRate;
    clip->frames = frameCount;
    // Passes on shared ownership; the encoded bytes are not copied.
    clip->encoded = std::move(data);
    clip->SetName(name);
    return clip;
}

bool AudioClip::Decode(const uint8_t* bytes, std::size_t size, WavFile::Data& out, std::string& error) {
    if (IsOgg(bytes, size)) return DecodeOgg(bytes, size, out, error);
    if (bytes && size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0) return WavFile::Decode(bytes, size, out, error);
    error = "neither WAV nor Ogg Vorbis";
    return false;
}

std::unique_ptr<AudioClip> AudioClip::FromData(WavFile::Data data, const std::string& name) {
    auto clip = std::make_unique<AudioClip>();
    if (!clip->Init(std::move(data.samples), data.channels, data.frequency)) {
        Log::Error("Sound {0} could not be decoded: unsupported format", name);
        return nullptr;
    }
    clip->SetName(name);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadMemory(const uint8_t* bytes, std::size_t size, const std::string& name) {
    WavFile::Data data;
    std::string error;
    if (!Decode(bytes, size, data, error)) {
        Log::Error("Sound {0} could not be decoded: {1}", name, error);
        return nullptr;
    }
    return FromData(std::move(data), name);
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0 || channels < 1 || channels > 2 || frequency <= 0) {
        Log::Error("AudioClip {0}: impossible format ({1} frames, {2} channels, {3} Hz)", name, lengthSamples, channels,
                   frequency);
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    // The checks above cover those in Init, so its result needs no test. One second of stereo at
    // 44100 Hz makes 88200 zeros.
    clip->Init(std::vector<int16_t>(static_cast<std::size_t>(lengthSamples) * channels, 0), channels, frequency);
    clip->SetName(name);
    return clip;
}

bool AudioClip::SetData(const float* data, std::size_t count, int offsetSamples) {
    if (!data || offsetSamples < 0) return false;
    // The offset counts frames but `count` counts single values: offset 100 in a stereo clip
    // starts at index 200.
    const std::size_t start = static_cast<std::size_t>(offsetSamples) * channels;
    // Comparing with the room left avoids a sum that could wrap around. A streamed clip has no
    // PCM, so a write of one or more values is refused.
    if (start > pcm.size() || count > pcm.size() - start) return false;
    for (std::size_t i = 0; i < count; ++i) {
        float v = data[i];
        // NaN is the one value unequal to itself. It becomes silence here because clamp would let
        // it through and lround has no defined result for it.
        v = v != v ? 0.0f : std::clamp(v, -1.0f, 1.0f);
        pcm[start + i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    ++version;
    return true;
}

bool AudioClip::GetData(float* data, std::size_t count, int offsetSamples) const {
    if (!data || offsetSamples < 0) return false;
    const std::size_t start = static_cast<std::size_t>(offsetSamples) * channels;
    if (start > pcm.size() || count > pcm.size() - start) return false;
    // Uses the same scale as SetData: 0.5 is stored as 16384 and reads back as about 0.50002.
    for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<float>(pcm[start + i]) / 32767.0f;
    return true;
}

const std::vector<int16_t>& AudioClip::MonoPcm() const {
    if (channels == 1) return pcm;
    // The cached version starts at 0 and the clip's at 1, so the first call on a stereo clip
    // builds the downmix; later calls reuse it until the samples change.
    if (monoVersion != version) {
        mono.resize(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i)
            mono[i] = static_cast<int16_t>((static_cast<int>(pcm[2 * i]) + static_cast<int>(pcm[2 * i + 1])) / 2);
        monoVersion = version;
    }
    return mono;
}

SKYSTILT_REGISTER_TYPE(AudioClip)

}  // namespace engine
