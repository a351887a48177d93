/*
 * Stores interleaved samples and measures them over spans given in seconds. Rms, Peak and
 * ToneLevel turn their times into a frame range through Span and read 0 for an empty one.
 */
#include "engine/audio/AudioRecording.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/WavFile.h"

namespace engine {

void AudioRecording::Append(const float* interleaved, std::size_t frames) {
    samples.insert(samples.end(), interleaved, interleaved + frames * channelCount);
}

// The range is half open and stays inside the recording: at 48000 Hz, 0.5 to 2 s of a one-second
// recording gives frames 24000 to 48000. Reversed times give an empty range.
void AudioRecording::Span(double beginSeconds, double endSeconds, std::size_t& first, std::size_t& last) const {
    const double frames = static_cast<double>(Frames());
    first = static_cast<std::size_t>(std::clamp(beginSeconds * sampleRate, 0.0, frames));
    last = static_cast<std::size_t>(std::clamp(endSeconds * sampleRate, 0.0, frames));
    if (last < first) last = first;
}

double AudioRecording::Rms(double beginSeconds, double endSeconds) const {
    std::size_t first, last;
    Span(beginSeconds, endSeconds, first, last);
    if (last == first) return 0.0;
    double sum = 0.0;
    for (std::size_t i = first * channelCount; i < last * channelCount; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>((last - first) * channelCount));
}

double AudioRecording::Peak(double beginSeconds, double endSeconds) const {
    std::size_t first, last;
    Span(beginSeconds, endSeconds, first, last);
    double peak = 0.0;
    for (std::size_t i = first * channelCount; i < last * channelCount; ++i)
        peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
    return peak;
}

double AudioRecording::ToneLevel(double frequencyHz, double beginSeconds, double endSeconds) const {
    std::size_t first, last;
    Span(beginSeconds, endSeconds, first, last);
    const std::size_t n = last - first;
    if (n == 0 || sampleRate <= 0) return 0.0;
    const double w = 2.0 * 3.14159265358979323846 * frequencyHz / sampleRate;
    const double coeff = 2.0 * std::cos(w);
    double total = 0.0;
    for (int c = 0; c < channelCount; ++c) {
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t i = first; i < last; ++i) {
            double s0 = samples[i * channelCount + c] + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // Squared magnitude of the tone in this channel. A sine of amplitude A over n frames has
        // magnitude about A * n / 2, so 0.5 over 48000 frames gives 12000, and 2 * 12000 / 48000
        // restores 0.5. Rounding can push the power just below zero, hence the max.
        double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        total += 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n);
    }
    return total / channelCount;
}

double AudioRecording::LastSoundAt(double threshold) const {
    for (std::size_t i = samples.size(); i-- > 0;)
        if (std::fabs(samples[i]) > threshold) return static_cast<double>(i / channelCount) / sampleRate;
    return -1.0;
}

bool AudioRecording::WriteWav(const std::filesystem::path& path) const {
    // The size passed counts samples over all channels, not frames.
    return WavFile::WriteFloat(path, samples.data(), samples.size(), channelCount, sampleRate);
}

}  // namespace engine
