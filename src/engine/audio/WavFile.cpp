#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

int16_t FloatToPcm16(float v) {
    if (!(v == v)) return 0;  // NaN
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(v * 32767.0f));
}

}  // namespace

bool WavFile::Decode(const uint8_t* bytes, std::size_t size, Data& out, std::string& error) {
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t frequency = 0;
    const uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = bytes + pos;
        std::size_t chunkSize = ReadU32(chunk + 4);
        std::size_t body = pos + 8;
        std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || chunkSize > available) {
                error = "truncated format chunk";
                return false;
            }
            format = ReadU16(bytes + body);
            channels = ReadU16(bytes + body + 2);
            frequency = ReadU32(bytes + body + 4);
            blockAlign = ReadU16(bytes + body + 12);
            bits = ReadU16(bytes + body + 14);
            if (format == FORMAT_EXTENSIBLE) {
                if (chunkSize < 40) {
                    error = "truncated extensible format chunk";
                    return false;
                }
                format = ReadU16(bytes + body + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes + body;
            // Writers that stream sometimes leave the size unset or too large: take what is there.
            dataSize = std::min(chunkSize, available);
        }
        if (chunkSize > available) break;
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    if (channels < 1 || channels > 2) {
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
        return false;
    }
    if (frequency < 1000 || frequency > 384000) {
        error = "unsupported sample rate " + std::to_string(frequency);
        return false;
    }
    const bool pcm = format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == FORMAT_FLOAT && bits == 32;
    if (!pcm && !flt) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    const std::size_t bytesPerSample = bits / 8;
    if (blockAlign != bytesPerSample * channels) {
        error = "inconsistent block alignment";
        return false;
    }
    const std::size_t frames = dataSize / blockAlign;
    out.channels = channels;
    out.frequency = static_cast<int>(frequency);
    out.samples.resize(frames * channels);
    const uint8_t* p = data;
    for (std::size_t i = 0; i < out.samples.size(); ++i, p += bytesPerSample) {
        int16_t s = 0;
        if (flt) {
            float f;
            std::memcpy(&f, p, 4);
            s = FloatToPcm16(f);
        } else if (bits == 8) {
            s = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        } else if (bits == 16) {
            s = static_cast<int16_t>(ReadU16(p));
        } else if (bits == 24) {
            s = static_cast<int16_t>(ReadU16(p + 1));  // keep the top 16 bits
        } else {
            s = static_cast<int16_t>(ReadU16(p + 2));
        }
        out.samples[i] = s;
    }
    return true;
}

std::vector<uint8_t> WavFile::Encode(const int16_t* samples, std::size_t sampleCount, int channels, int frequency) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(sampleCount * 2);
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, FORMAT_PCM);
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(frequency));
    PutU32(out, static_cast<uint32_t>(frequency * channels * 2));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::size_t i = 0; i < sampleCount; ++i) PutU16(out, static_cast<uint16_t>(samples[i]));
    return out;
}

bool WavFile::WriteFloat(const std::filesystem::path& path, const float* samples, std::size_t sampleCount, int channels,
                         int frequency) {
    std::vector<int16_t> pcm(sampleCount);
    for (std::size_t i = 0; i < sampleCount; ++i) pcm[i] = FloatToPcm16(samples[i]);
    std::vector<uint8_t> image = Encode(pcm.data(), pcm.size(), channels, frequency);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!file) {
        Log::Error("Could not write the sound file {0}", path.string());
        return false;
    }
    return true;
}

}  // namespace engine
