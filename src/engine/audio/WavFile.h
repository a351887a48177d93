#pragma once
// RIFF/WAVE reading and writing. Reads PCM 8, 16, 24 and 32-bit and 32-bit float, mono or stereo
// (plain or WAVE_FORMAT_EXTENSIBLE), into 16-bit samples; writes 16-bit PCM.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class WavFile {
public:
    struct Data {
        int channels = 0;
        int frequency = 0;
        /// Interleaved samples, `channels` per frame.
        std::vector<int16_t> samples;
    };

    /// Decodes a whole file image; false with a one-line reason in `error` on anything malformed.
    static bool Decode(const uint8_t* bytes, std::size_t size, Data& out, std::string& error);
    /// A complete 16-bit PCM file image.
    static std::vector<uint8_t> Encode(const int16_t* samples, std::size_t sampleCount, int channels, int frequency);
    /// Converts float samples in [-1, 1] (clipped) and writes a 16-bit file; false with a log line on failure.
    static bool WriteFloat(const std::filesystem::path& path, const float* samples, std::size_t sampleCount,
                           int channels, int frequency);
};

}  // namespace engine
