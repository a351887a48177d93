#pragma once
// Sound: 16-bit PCM, mono or stereo, at the clip's own sample rate. Loaded from WAV or Ogg Vorbis,
// or made in code (Create + SetData). Sources that play in 3D use the mono downmix, because OpenAL
// pans and attenuates mono buffers only. A streamed clip (long Ogg Vorbis files, such as music)
// keeps only its encoded data; each voice decodes it as it plays, and Pcm() is empty.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioClip final : public Object {
    SKYSTILT_OBJECT(AudioClip)
public:
    AudioClip() = default;
    ~AudioClip() override;

    /// Loads a .wav or .ogg file (by content, not extension); nullptr with an error line when it fails.
    static std::unique_ptr<AudioClip> LoadFile(const std::filesystem::path& path);
    /// Decodes a WAV or Ogg Vorbis image; nullptr with an error line naming `name` when it fails.
    static std::unique_ptr<AudioClip> LoadMemory(const uint8_t* bytes, std::size_t size, const std::string& name);
    /// Decodes a WAV or Ogg Vorbis image without making a clip (safe off the main thread); false with a
    /// one-line reason in `error`.
    static bool Decode(const uint8_t* bytes, std::size_t size, WavFile::Data& out, std::string& error);
    /// A clip holding decoded samples; nullptr with an error line naming `name` for an impossible format.
    static std::unique_ptr<AudioClip> FromData(WavFile::Data data, const std::string& name);
    /// A silent clip of `lengthSamples` frames to fill with SetData; nullptr when the format is impossible.
    static std::unique_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels, int frequency);

    /// A clip that streams the Ogg Vorbis data `encoded`; nullptr with an error line naming `name` when the data
    /// is not a readable mono or stereo Ogg Vorbis stream. Reads only the headers and the last page.
    static std::unique_ptr<AudioClip> Streamed(std::shared_ptr<const std::vector<uint8_t>> encoded,
                                               const std::string& name);
    /// Reads the format and length of Ogg Vorbis data without decoding it (safe off the main thread).
    static bool ProbeOgg(const uint8_t* bytes, std::size_t size, int& channels, int& frequency, int& frames,
                         std::string& error);
    /// Whether the data is an Ogg Vorbis stream.
    static bool IsOgg(const uint8_t* bytes, std::size_t size);

    bool IsStreamed() const { return encoded != nullptr; }
    /// The encoded data of a streamed clip (nullptr otherwise).
    std::shared_ptr<const std::vector<uint8_t>> Encoded() const { return encoded; }

    /// Writes interleaved float samples in [-1, 1] from frame `offsetSamples`; false when it does not fit.
    bool SetData(const float* data, std::size_t count, int offsetSamples = 0);
    /// Reads interleaved float samples from frame `offsetSamples`; false when out of range.
    bool GetData(float* data, std::size_t count, int offsetSamples = 0) const;

    int Channels() const { return channels; }
    int Frequency() const { return frequency; }
    /// Length in frames (samples per channel).
    int Samples() const { return frames; }
    /// Length in seconds.
    float Length() const { return frequency > 0 ? static_cast<float>(frames) / static_cast<float>(frequency) : 0.0f; }

    /// Interleaved 16-bit samples.
    const std::vector<int16_t>& Pcm() const { return pcm; }
    /// The samples downmixed to one channel (the same data for a mono clip).
    const std::vector<int16_t>& MonoPcm() const;
    /// Increases whenever the samples change, so backends know to re-upload.
    uint64_t Version() const { return version; }

    static void Reflect(Reflector<AudioClip>&) {}

    static constexpr std::size_t MAX_FILE_BYTES = 64u * 1024u * 1024u;
    /// Ogg Vorbis assets at least this long stream instead of being decoded at load.
    static constexpr float STREAM_MIN_SECONDS = 8.0f;

private:
    bool Init(std::vector<int16_t> samples, int channelCount, int sampleRate);

    std::vector<int16_t> pcm;
    std::shared_ptr<const std::vector<uint8_t>> encoded;
    mutable std::vector<int16_t> mono;
    mutable uint64_t monoVersion = 0;
    int channels = 0;
    int frequency = 0;
    int frames = 0;
    uint64_t version = 1;
};

}  // namespace engine
