/*
 * Decodes Ogg Vorbis from memory with stb_vorbis, on demand, into 16-bit samples. The constructor
 * opens the clip's bytes, Read then pulls frames in sequence, wrapping to the start for a loop,
 * and Seek moves the same cursor. If opening fails the decoder stays null, after which Read
 * returns 0 and Seek returns false.
 */
#include "engine/audio/AudioStreamDecoder.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>

namespace engine {

AudioStreamDecoder::AudioStreamDecoder(const AudioClip& clip) : data(clip.Encoded()), name(clip.GetName()) {
    if (!data || data->empty()) {
        Log::Error("Sound {0} cannot stream: it holds no encoded data", name);
        data.reset();
        return;
    }
    // stb_vorbis reads straight from these bytes without copying them, so data must stay alive
    // until the decoder is closed.
    int error = 0;
    decoder = stb_vorbis_open_memory(data->data(), static_cast<int>(data->size()), &error, nullptr);
    if (decoder == nullptr) {
        Log::Error("Sound {0} cannot stream: not a valid Ogg Vorbis stream (error {1})", name, error);
        data.reset();
        return;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    channels = info.channels;
    frequency = static_cast<int>(info.sample_rate);
    frames = clip.Samples();
}

AudioStreamDecoder::~AudioStreamDecoder() {
    if (decoder != nullptr) stb_vorbis_close(decoder);
}

int AudioStreamDecoder::Read(int16_t* out, int wanted, bool mono, bool loop) {
    if (decoder == nullptr || wanted <= 0) return 0;
    // Stereo is decoded into scratch first, because a mono caller's buffer needs room for just one
    // sample per frame.
    const bool downmix = mono && channels == 2;
    if (downmix) scratch.resize(static_cast<std::size_t>(wanted) * 2);
    int16_t* target = downmix ? scratch.data() : out;
    int written = 0;
    bool restarted = false;
    while (written < wanted) {
        const int got = stb_vorbis_get_samples_short_interleaved(decoder, channels, target + written * channels,
                                                                 (wanted - written) * channels);
        if (got > 0) {
            written += got;
            position += got;
            // Real data clears the flag, so a short clip can wrap several times in one call: 1000
            // frames looped into a request for 4096 restart four times.
            restarted = false;
            continue;
        }
        // End of the data (or an error): start again for a loop, once per empty read so bad data cannot spin.
        if (!loop || restarted || frames == 0) {
            if (position < frames && !reportedError) {
                reportedError = true;
                Log::Error("Sound {0} stopped streaming at {1} of {2} frames: the data could not be decoded", name,
                           position, frames);
            }
            break;
        }
        stb_vorbis_seek_start(decoder);
        position = 0;
        restarted = true;
    }
    // Averaged in int because the sum can exceed 16 bits: 30000 and 20000 give 50000, halved to
    // 25000.
    if (downmix)
        for (int i = 0; i < written; ++i)
            out[i] =
                static_cast<int16_t>((static_cast<int>(scratch[2 * i]) + static_cast<int>(scratch[2 * i + 1])) / 2);
    return written;
}

bool AudioStreamDecoder::Seek(int64_t frame) {
    if (decoder == nullptr) return false;
    frame = std::clamp<int64_t>(frame, 0, frames);
    if (frame == 0 ? stb_vorbis_seek_start(decoder) == 0
                   : stb_vorbis_seek(decoder, static_cast<unsigned int>(frame)) == 0)
        return false;
    // A failed seek returns earlier and leaves position as it was.
    position = frame;
    return true;
}

}  // namespace engine
