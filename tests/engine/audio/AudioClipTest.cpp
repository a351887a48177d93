/*
 * Exercises AudioClip without an asset store: decoding WAV and Ogg images from memory, loading
 * from disk, and editing samples in place. MakeWav assembles WAV bytes field by field, and the WAV
 * tests vary or damage its output to reach one property of the reader at a time. Samples end up as
 * interleaved 16-bit values, while lengths and offsets count frames, meaning one value per
 * channel. Rejected input must give null and an error log line, which CapturedLog picks up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/OggTestEncoder.h"
#include "engine/audio/WavFile.h"

namespace engine {
namespace {

// Builds a WAV image by hand, so the reader is checked against the format rather than against the writer.
std::vector<uint8_t> MakeWav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                             const std::vector<uint8_t>& payload, bool extensible = false) {
    std::vector<uint8_t> out;
    // WAV fields are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
    auto u16 = [&out](uint16_t v) {
        out.push_back(v & 0xFF);
        out.push_back(v >> 8);
    };
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    // The extensible format chunk adds 24 bytes to the plain 16: a 2-byte extension size and the
    // 22 bytes it announces.
    const uint32_t fmtSize = extensible ? 40 : 16;
    tag("RIFF");
    // Counts everything after this field: the WAVE tag, the format chunk, the LIST chunk with its
    // pad byte, and the data chunk. A plain format with 4 payload bytes gives 4+8+16+8+6+8+4 = 54,
    // in a file of 62 bytes.
    u32(4 + 8 + fmtSize + 8 + 6 + 8 + static_cast<uint32_t>(payload.size()));
    tag("WAVE");
    tag("fmt ");
    u32(fmtSize);
    u16(extensible ? 0xFFFE : format);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    if (extensible) {
        // Extension size, valid bits per sample, channel mask, then the 16-byte sub-format. Its
        // last 14 bytes are zero, so the case loads only if the reader goes by the leading format
        // code.
        u16(22);
        u16(bits);
        u32(0);
        u16(format);  // sub-format GUID starts with the plain format code
        for (int i = 0; i < 14; ++i) out.push_back(0);
    }
    tag("LIST");  // an unrelated chunk with an odd size and its pad byte
    // The size field says 5 but 6 bytes follow. A reader that skips just 5 would start on the pad
    // byte and miss the data chunk.
    u32(5);
    for (int i = 0; i < 6; ++i) out.push_back('x');
    tag("data");
    u32(static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// One layout to decode: payload holds the raw bytes of the data chunk, and expected the
// interleaved 16-bit values they must become.
struct WavCase {
    const char* name;
    uint16_t format;
    uint16_t channels;
    uint16_t bits;
    std::vector<uint8_t> payload;
    std::vector<int16_t> expected;
    bool extensible;
};

TEST(AudioClipWav, DecodesEveryPcmLayoutToSixteenBit) {
    float half = 0.5f, minusOne = -1.0f;
    std::vector<uint8_t> floats(8);
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minusOne, 4);
    // Expected values by layout: 8-bit is unsigned around 128, so 255 becomes 127 * 256 and 0
    // becomes -32768. The 24-bit and 32-bit cases keep the top 16 bits, so 0x123400 becomes
    // 0x1234. Floats are scaled by 32767 and rounded, so 0.5 (16383.5) becomes 16384 and -1
    // becomes -32767.
    const std::vector<WavCase> cases = {
        {"8-bit mono", 1, 1, 8, {128, 255, 0}, {0, 127 * 256, -32768}, false},
        {"16-bit stereo", 1, 2, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, {1, -1, -32768, 32767}, false},
        {"24-bit mono", 1, 1, 24, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, {0x1234, -1}, false},
        {"32-bit mono", 1, 1, 32, {0, 0, 0x34, 0x12}, {0x1234}, false},
        {"float stereo", 3, 2, 32, floats, {16384, -32767}, false},
        {"extensible 16-bit", 1, 1, 16, {0x10, 0x00}, {16}, true},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = MakeWav(c.format, c.channels, 22050, c.bits, c.payload, c.extensible);
        auto clip = AudioClip::LoadMemory(image.data(), image.size(), c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), 22050);
        // Samples counts frames, so the four values of the 16-bit stereo case give 2.
        EXPECT_EQ(clip->Samples(), static_cast<int>(c.expected.size() / c.channels));
        EXPECT_EQ(clip->Pcm(), c.expected);
        EXPECT_NEAR(clip->Length(), static_cast<float>(clip->Samples()) / 22050.0f, 1e-6f);
    }
}

TEST(AudioClipWav, RejectsBrokenFilesWithALogLine) {
    std::vector<uint8_t> good = MakeWav(1, 1, 44100, 16, {1, 0, 2, 0});
    // 12 bytes of RIFF header, 8 of chunk header and 16 of format fields make 36.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);  // header and format only
    // Twelve bytes are one whole frame of six 16-bit channels, leaving the channel count as the
    // only thing wrong.
    std::vector<uint8_t> badChannels = MakeWav(1, 6, 44100, 16, std::vector<uint8_t>(12, 0));
    std::vector<uint8_t> adpcm = MakeWav(2, 1, 44100, 4, {0, 0});
    std::vector<uint8_t> badRate = MakeWav(1, 1, 10, 16, {0, 0});
    std::vector<uint8_t> shortFmt = good;
    // Byte 16 is the low byte of the format chunk's size, after 12 header bytes and the 4-byte
    // tag. It turns 16 into 200 in a file of 62 bytes.
    shortFmt[16] = 200;  // format chunk claims more bytes than the file has
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"garbage", {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!', '!', '!', '!'}},
        {"no data chunk", noData},
        {"six channels", badChannels},
        {"adpcm", adpcm},
        {"rate 10 Hz", badRate},
        {"truncated format", shortFmt},
        {"broken ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A new capture for each case, so an error logged by an earlier one cannot satisfy the
        // check.
        test::CapturedLog log;
        auto clip = AudioClip::LoadMemory(bytes.data(), bytes.size(), name);
        EXPECT_EQ(clip, nullptr);
        EXPECT_TRUE(log.Has(Log::Level::Error, name));
    }
}

TEST(AudioClipWav, TruncatedDataKeepsWholeFrames) {
    std::vector<uint8_t> image = MakeWav(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0});
    // Of 8 data bytes 5 remain. A stereo 16-bit frame takes 4, so one frame survives and the odd
    // byte is dropped.
    image.erase(image.end() - 3, image.end());  // cuts into the second frame; the size field still says 8 bytes
    auto clip = AudioClip::LoadMemory(image.data(), image.size(), "cut");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), 1);
    EXPECT_EQ(clip->Pcm(), (std::vector<int16_t>{1, 2}));
}

TEST(AudioClipWav, WriterOutputReadsBack) {
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 7};
    std::vector<uint8_t> image = WavFile::Encode(samples.data(), samples.size(), 2, 44100);
    auto clip = AudioClip::LoadMemory(image.data(), image.size(), "roundtrip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Pcm(), samples);
}

TEST(AudioClipOgg, DecodesARealVorbisStream) {
    const int rate = 22050;
    // Interleaved and zero-filled; the loop writes just the even indices, so the right channel
    // stays silent.
    std::vector<float> samples(static_cast<std::size_t>(rate) * 2);  // one second of stereo 440 Hz, left only
    for (int i = 0; i < rate; ++i)
        samples[static_cast<std::size_t>(i) * 2] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / rate);
    std::vector<uint8_t> ogg = test::EncodeOggVorbis(samples, 2, rate);
    if (ogg.empty()) GTEST_SKIP() << "libvorbisenc not available to make a test stream";
    auto clip = AudioClip::LoadMemory(ogg.data(), ogg.size(), "vorbis");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), rate);
    // The decoded length may differ from the source by up to 64 frames.
    EXPECT_NEAR(clip->Samples(), rate, 64);
    // Lossy, but the tone is where it was: loud on the left, near silence on the right.
    double left = 0.0, right = 0.0;
    const auto& pcm = clip->Pcm();
    // Leaves out 2000 values, or 1000 frames, at each end, so the edges of the stream do not
    // affect the averages. The even start keeps index i on the left channel.
    for (std::size_t i = 2000; i + 1 < pcm.size() - 2000; i += 2) {
        left += std::abs(pcm[i]);
        right += std::abs(pcm[i + 1]);
    }
    EXPECT_GT(left, right * 20.0);
    // The mean of |sin| is 2/pi, so an amplitude of 0.5 should average about 0.318. The divisor is
    // the number of frames summed, half of the values left after trimming both ends.
    EXPECT_NEAR(left / ((pcm.size() - 4000) / 2) / 32767.0, 0.5 * 2.0 / 3.14159265, 0.05) << "mean |sin| level";

    // Cut in half, the stream still decodes what it has or fails with a log line; never crashes.
    test::CapturedLog log;
    auto cut = AudioClip::LoadMemory(ogg.data(), ogg.size() / 2, "cut vorbis");
    if (!cut) {
        EXPECT_TRUE(log.Has(Log::Level::Error, "cut vorbis"));
    }
}

TEST(AudioClipFile, LoadsFromDiskAndReportsMissingFiles) {
    const test::ScratchDir scratch("skystilt-clip");
    const std::filesystem::path& dir = scratch.Path();
    const std::vector<int16_t> samples = {5, 6, 7};
    std::vector<uint8_t> image = WavFile::Encode(samples.data(), samples.size(), 1, 16000);
    {
        // The enclosing block closes the stream, so all bytes are on disk before LoadFile opens
        // the file.
        std::ofstream f(dir / "beep.wav", std::ios::binary);
        f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    auto clip = AudioClip::LoadFile(dir / "beep.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetName(), "beep");
    EXPECT_EQ(clip->Pcm(), samples);

    test::CapturedLog log;
    EXPECT_EQ(AudioClip::LoadFile(dir / "missing.wav"), nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Error, "missing.wav"));
}

TEST(AudioClipData, SetDataClipsAndMonoDownmixFollowsChanges) {
    // Two frames of two channels, so the clip holds four values.
    auto clip = AudioClip::Create("made", 2, 2, 48000);
    ASSERT_NE(clip, nullptr);
    const float data[4] = {1.0f, 0.0f, -2.0f, 0.5f};
    ASSERT_TRUE(clip->SetData(data, 4));
    // Input is clamped to -1..1 before scaling: -2 becomes -32767, and 0.5 becomes 16384.
    EXPECT_EQ(clip->Pcm(), (std::vector<int16_t>{32767, 0, -32767, 16384}));
    // Each mono value is the average of a frame, truncated toward zero: 32767 / 2 gives 16383, and
    // (-32767 + 16384) / 2 gives -8191.
    EXPECT_EQ(clip->MonoPcm(), (std::vector<int16_t>{16383, -8191}));

    const float more[2] = {0.0f, 0.0f};
    // The offset is in frames, so this overwrites the second one. Mono was already requested
    // above, so a result kept from then would show up as a stale -8191.
    ASSERT_TRUE(clip->SetData(more, 2, 1));
    EXPECT_EQ(clip->MonoPcm(), (std::vector<int16_t>{16383, 0}));
    EXPECT_FALSE(clip->SetData(more, 2, 2)) << "past the end";
    // Four values are two frames; starting at frame 1 they would need a third. A write that does
    // not fit is refused.
    EXPECT_FALSE(clip->SetData(data, 4, 1)) << "overruns the end";

    float back[4];
    ASSERT_TRUE(clip->GetData(back, 2));
    EXPECT_NEAR(back[0], 1.0f, 1e-4f);
    EXPECT_FALSE(clip->GetData(back, 4, 1));

    test::CapturedLog log;
    // Three channels are refused here and a negative length below, and the two calls together must
    // log exactly two errors.
    EXPECT_EQ(AudioClip::Create("bad", 10, 3, 48000), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", -1, 1, 48000), nullptr);
    EXPECT_EQ(log.Count(Log::Level::Error), 2u);
}

}  // namespace
}  // namespace engine
