#pragma once
// Mixed output captured from a rendering backend (interleaved float frames), with the measures
// tests need: loudness over a span, the level of one tone, and writing it out as a WAV file.
#include <cstddef>
#include <filesystem>
#include <vector>

namespace engine {

class AudioRecording {
public:
    AudioRecording() = default;
    AudioRecording(int channels, int frequency) : channelCount(channels), sampleRate(frequency) {}

    void Append(const float* interleaved, std::size_t frames);
    void Clear() { samples.clear(); }

    int Channels() const { return channelCount; }
    int Frequency() const { return sampleRate; }
    std::size_t Frames() const { return channelCount > 0 ? samples.size() / channelCount : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
    const std::vector<float>& Samples() const { return samples; }

    /// Root mean square over all channels between two times in seconds (clamped to the recording).
    double Rms(double beginSeconds, double endSeconds) const;
    double Rms() const { return Rms(0.0, Seconds()); }
    /// Largest absolute sample in the span.
    double Peak(double beginSeconds, double endSeconds) const;
    /// Amplitude of a sine at `frequencyHz` in the span (Goertzel, averaged over channels): a full-scale
    /// sine reads about 1, silence 0.
    double ToneLevel(double frequencyHz, double beginSeconds, double endSeconds) const;
    /// The last time in seconds at which any sample exceeds `threshold`; -1 when none does.
    double LastSoundAt(double threshold) const;

    bool WriteWav(const std::filesystem::path& path) const;

private:
    void Span(double beginSeconds, double endSeconds, std::size_t& first, std::size_t& last) const;

    int channelCount = 2;
    int sampleRate = 48000;
    std::vector<float> samples;
};

}  // namespace engine
