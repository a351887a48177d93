#pragma once
// Decodes a streamed clip's Ogg Vorbis data piece by piece, for one voice at a time: music plays from its file
// without the whole track in memory and without a decode at load. Not thread-safe; one decoder per voice.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace engine {

class AudioClip;

class AudioStreamDecoder {
public:
    /// Opens the clip's data; Valid() is false (with an error line naming the clip) when it cannot be read.
    explicit AudioStreamDecoder(const AudioClip& clip);
    ~AudioStreamDecoder();
    AudioStreamDecoder(const AudioStreamDecoder&) = delete;
    AudioStreamDecoder& operator=(const AudioStreamDecoder&) = delete;

    bool Valid() const { return decoder != nullptr; }
    /// Output channels: the clip's, or 1 when `mono` downmixes.
    int Channels(bool mono) const { return mono ? 1 : channels; }
    int Frequency() const { return frequency; }

    /// Fills up to `frames` frames of 16-bit samples (interleaved unless `mono`); with `loop` the stream runs on
    /// from its start when it ends. Returns the frames written; fewer than asked only at the end of a non-looping
    /// stream (or on a decode error, which is logged once).
    int Read(int16_t* out, int frames, bool mono, bool loop);
    /// Moves to frame `frame` of the clip (clamped); false when the data does not allow it.
    bool Seek(int64_t frame);
    /// The frame the next Read starts at.
    int64_t Position() const { return position; }

private:
    std::shared_ptr<const std::vector<uint8_t>> data;  // keeps the bytes alive while the decoder reads them
    stb_vorbis* decoder = nullptr;
    int channels = 0;
    int frequency = 0;
    int64_t frames = 0;
    int64_t position = 0;
    bool reportedError = false;
    std::vector<int16_t> scratch;
    std::string name;
};

}  // namespace engine
