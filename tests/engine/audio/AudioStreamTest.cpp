// Streamed clips: Ogg Vorbis decoded piece by piece as a voice plays it, looping without a seam, on the
// OpenAL loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamDecoder.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/OggTestEncoder.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

constexpr int RATE = 44100;

/// A stereo stream: 440 Hz on the left, 660 Hz on the right.
std::shared_ptr<const std::vector<uint8_t>> StereoTone(float seconds) {
    // Frames count one sample per channel, so the interleaved buffer is twice as long.
    const auto frames = static_cast<std::size_t>(seconds * RATE);
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = 0.4f * std::sin(6.2831853f * 440.0f * i / RATE);
        samples[2 * i + 1] = 0.4f * std::sin(6.2831853f * 660.0f * i / RATE);
    }
    // The result is empty when no encoder is available, and the tests that call this skip on that.
    return std::make_shared<const std::vector<uint8_t>>(test::EncodeOggVorbis(samples, 2, RATE));
}

TEST(AudioStream, DecoderReadsToTheEndOrRunsOnFromTheStartWhenLooping) {
    auto data = StereoTone(1.0f);
    if (data->empty()) GTEST_SKIP() << "libvorbisenc not available to make a test stream";
    auto clip = AudioClip::Streamed(data, "tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_TRUE(clip->Pcm().empty()) << "nothing is decoded up front";
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_NEAR(clip->Length(), 1.0f, 0.002f);

    struct Case {
        const char* what;
        bool loop, mono;
        int expectFrames, expectChannels;
    };
    // The read below stops at three seconds of frames. Played once, the decoder runs out after the
    // clip's own length, while a looping one fills all three seconds and so passes the end of the
    // one-second clip.
    const int length = clip->Samples();
    for (const Case& c : {Case{"once", false, false, length, 2}, Case{"looping", true, false, 3 * RATE, 2},
                          Case{"looping, mono downmix", true, true, 3 * RATE, 1}}) {
        AudioStreamDecoder decoder(*clip);
        ASSERT_TRUE(decoder.Valid()) << c.what;
        EXPECT_EQ(decoder.Channels(c.mono), c.expectChannels) << c.what;
        // Room for 1000 stereo frames; a mono read uses the first half.
        std::vector<int16_t> out(static_cast<std::size_t>(1000) * 2);
        int total = 0;
        double energy = 0.0;
        while (total < 3 * RATE) {
            // Read counts in frames, and the minimum keeps the total from going past the limit:
            // 132300 frames are 132 blocks of 1000 and a last one of 300. A looping stream has no
            // end of its own, so the limit is what ends this loop.
            const int got = decoder.Read(out.data(), std::min(1000, 3 * RATE - total), c.mono, c.loop);
            if (got == 0) break;
            for (int i = 0; i < got * c.expectChannels; ++i) energy += static_cast<double>(out[i]) * out[i];
            total += got;
        }
        EXPECT_EQ(total, c.expectFrames) << c.what;
        // The threshold is a tenth of full scale, about 3277. A sine of amplitude 0.4 has an RMS
        // near 9270, so there is ample room for coding loss but none for silence.
        EXPECT_GT(std::sqrt(energy / (total * c.expectChannels)), 0.2 * 32767 * 0.5) << c.what << ": the tone";
    }

    AudioStreamDecoder decoder(*clip);
    ASSERT_TRUE(decoder.Seek(length / 2));
    EXPECT_EQ(decoder.Position(), length / 2);
    std::vector<int16_t> rest(static_cast<std::size_t>(length) * 2);
    // A whole length is asked for, but without looping only the part after the seek comes back.
    // Subtracting the half keeps the sum right for an odd length too.
    EXPECT_EQ(decoder.Read(rest.data(), length, false, false), length - length / 2);
}

TEST(AudioStream, DataThatIsNotVorbisGivesNoClipAndALogLine) {
    test::CapturedLog log;
    // The data opens with the marker of a real Ogg page, so looking at the first four bytes is not
    // enough to turn it down.
    auto junk = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{'O', 'g', 'g', 'S', 1, 2, 3, 4});
    EXPECT_EQ(AudioClip::Streamed(junk, "Music_Broken"), nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Music_Broken")) << log.Dump();
}

TEST(AudioStream, ALoopingStreamPlaysOnPastItsEndThroughTheLoopbackDevice) {
    auto data = StereoTone(1.5f);
    if (data->empty()) GTEST_SKIP() << "libvorbisenc not available to make a test stream";
    test::AudioWorld world(AudioModule::Output::Loopback);
    if (!world.audio.Recording()) GTEST_SKIP() << "OpenAL Soft loopback device not available";
    world.audio.SetRecording(true);
    auto clip = AudioClip::Streamed(data, "tone");
    ASSERT_NE(clip, nullptr);
    auto* looping = GameObject::Create("Music")->AddComponent<AudioSource>();
    looping->clip = clip.get();
    looping->loop = true;
    looping->Play();
    // Four seconds take the 1.5 s stream past its end twice, at 1.5 and 3.0 s.
    world.engine.RunFrames(60 * 4);
    AudioRecording& rec = *world.audio.Recording();
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_LT(looping->GetTime(), clip->Length());
    // Each window is 0.15 s long. The one at 1.3 closes just before the first wrap and the one at
    // 1.6 opens just after it, so a stream that fell silent at the seam would be caught.
    for (double at : {0.2, 1.3, 1.6, 3.2, 3.8})
        EXPECT_GT(rec.ToneLevel(440, at, at + 0.15), 0.05) << "the tone at " << at << " s";

    // Played once, it ends by itself after its length.
    looping->Stop();
    looping->loop = false;
    looping->Play();
    // Sixty frames are 1.0 s, still inside the 1.5 s stream; the 45 after that bring it to 1.75 s,
    // past the end.
    world.engine.RunFrames(60);
    EXPECT_TRUE(looping->IsPlaying());
    world.engine.RunFrames(45);
    EXPECT_FALSE(looping->IsPlaying());
}

}  // namespace
}  // namespace engine
