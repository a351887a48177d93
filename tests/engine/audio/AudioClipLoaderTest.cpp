/*
 * Runs audio files through the whole asset path: a test writes sound files and a catalog.json into
 * a content folder, points an AssetStore at it and loads clips by key. This covers decoding, the
 * choice between streaming and decoding, and failures, which must give a null clip and an error
 * naming the key. Ogg input is made on the spot by a test encoder that returns an empty vector
 * when it is unavailable, and the Ogg checks are then skipped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/OggTestEncoder.h"
#include "engine/audio/WavFile.h"

namespace engine {
namespace {

class AudioClipLoaderTest : public test::EngineFixture {
protected:
    // The sounds folder is made here because opening an ofstream does not create missing
    // directories.
    void SetUp() override {
        EngineFixture::SetUp();
        root = DataPath() / "content";
        std::filesystem::create_directories(root / "sounds");
    }

    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::ofstream f(root / relative, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    /// A catalogue of "audio" entries, key -> file.
    void WriteCatalogue(const std::vector<std::pair<std::string, std::string>>& entries) {
        Json assets = Json::object();
        for (const auto& [key, file] : entries) assets[key] = {{"type", "audio"}, {"file", file}};
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the catalogue is complete on disk before a store reads it.
        std::ofstream(root / "catalog.json") << Json{{"assets", assets}}.dump();
    }

    std::filesystem::path root;
};

TEST_F(AudioClipLoaderTest, LoadsWavAndOggEntriesAsClipsNamedAfterTheirKey) {
    const std::vector<int16_t> pcm = {0, 1000, -1000, 2000, -2000, 0};
    // The size passed is the number of values over both channels: six values make three stereo
    // frames.
    WriteFile("sounds/blip.wav", WavFile::Encode(pcm.data(), pcm.size(), 2, 22050));
    const int rate = 22050;
    // 22050 / 2 gives 11025 mono samples, half a second, which is the length expected of the
    // loaded clip.
    std::vector<float> tone(static_cast<std::size_t>(rate / 2));
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.4f * std::sin(6.2831853f * 660.0f * i / rate);
    const std::vector<uint8_t> ogg = test::EncodeOggVorbis(tone, 1, rate);
    // Without an encoder the catalogue still lists this file though it is not written. The WAV
    // half of the test can run regardless, and the skip comes only after it.
    if (!ogg.empty()) WriteFile("sounds/hum.ogg", ogg);
    WriteCatalogue({{"Sfx_Blip", "sounds/blip.wav"}, {"Sfx_Hum", "sounds/hum.ogg"}});

    AssetStore store;
    // A locally made store needs the audio loader registered by hand; the shared store in the last
    // test does without.
    AudioClipLoader::Register(store);
    ASSERT_TRUE(store.Initialize(root));

    auto* blip = store.LoadSync<AudioClip>("Sfx_Blip");
    ASSERT_NE(blip, nullptr) << LogDump();
    EXPECT_EQ(blip->GetName(), "Sfx_Blip");
    EXPECT_EQ(blip->Channels(), 2);
    EXPECT_EQ(blip->Frequency(), 22050);
    EXPECT_EQ(blip->Pcm(), pcm);
    EXPECT_EQ(store.LoadSync<AudioClip>("Sfx_Blip"), blip) << "one clip per key";

    if (ogg.empty()) GTEST_SKIP() << "libvorbisenc not available to make a test stream";
    AssetHandle<AudioClip> hum = store.LoadAsync<AudioClip>("Sfx_Hum");
    // Finishes the pending load, so the handle can be checked without running frames.
    store.CompleteAll();
    ASSERT_TRUE(hum.Succeeded()) << LogDump();
    EXPECT_EQ(hum.Result()->Channels(), 1);
    EXPECT_NEAR(hum.Result()->Length(), 0.5f, 0.01f);
}

TEST_F(AudioClipLoaderTest, LongOggFilesStreamAndShortOnesAreDecoded) {
    const int rate = 8000;
    struct Case {
        const char* key;
        float seconds;
        bool streamed;
    };
    // The two lengths lie half a second either side of the threshold, so the cases follow the
    // constant if it is changed.
    const Case cases[] = {{"Music_Long", AudioClip::STREAM_MIN_SECONDS + 0.5f, true},
                          {"Sfx_Short", AudioClip::STREAM_MIN_SECONDS - 0.5f, false}};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const Case& c : cases) {
        std::vector<float> tone(static_cast<std::size_t>(c.seconds * rate));
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(6.2831853f * 440.0f * i / rate);
        const std::vector<uint8_t> ogg = test::EncodeOggVorbis(tone, 1, rate);
        if (ogg.empty()) GTEST_SKIP() << "libvorbisenc not available to make a test stream";
        WriteFile(std::string("sounds/") + c.key + ".ogg", ogg);
        entries.emplace_back(c.key, std::string("sounds/") + c.key + ".ogg");
    }
    WriteCatalogue(entries);
    AssetStore store;
    AudioClipLoader::Register(store);
    ASSERT_TRUE(store.Initialize(root));
    for (const Case& c : cases) {
        auto* clip = store.LoadSync<AudioClip>(c.key);
        ASSERT_NE(clip, nullptr) << c.key << LogDump();
        EXPECT_EQ(clip->IsStreamed(), c.streamed) << c.key;
        // A streamed clip holds no decoded samples, so Pcm is empty exactly when the clip is
        // streamed. Its length must be right all the same.
        EXPECT_EQ(clip->Pcm().empty(), c.streamed) << c.key;
        EXPECT_NEAR(clip->Length(), c.seconds, 0.01f) << c.key;
    }
}

TEST_F(AudioClipLoaderTest, BrokenOrMissingFilesFailTheirLoadWithALogLine) {
    const std::vector<int16_t> pcm = {1, 2, 3};
    std::vector<uint8_t> truncated = WavFile::Encode(pcm.data(), pcm.size(), 1, 8000);
    // The RIFF header takes 12 bytes and a chunk header 8, so 20 bytes end before the first
    // chunk's contents.
    truncated.resize(20);
    WriteFile("sounds/truncated.wav", truncated);
    WriteFile("sounds/text.ogg", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    // Starts with the Ogg page signature, unlike the plain text above, so it gets past a check of
    // the first four bytes and has to fail later.
    WriteFile("sounds/fake.ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 1, 2, 3});
    WriteFile("sounds/good.wav", WavFile::Encode(pcm.data(), pcm.size(), 1, 8000));
    WriteCatalogue({{"Truncated", "sounds/truncated.wav"},
                    {"Text", "sounds/text.ogg"},
                    {"FakeOgg", "sounds/fake.ogg"},
                    {"Missing", "sounds/missing.wav"},
                    {"Good", "sounds/good.wav"}});

    AssetStore store;
    AudioClipLoader::Register(store);
    ASSERT_TRUE(store.Initialize(root));
    for (const char* key : {"Truncated", "Text", "FakeOgg", "Missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.LoadSync<AudioClip>(key), nullptr);
        // The error has to name the catalogue key, so that a failed load can be traced to its
        // entry.
        EXPECT_TRUE(HasLog(Log::Level::Error, key)) << LogDump();
    }
    EXPECT_TRUE(HasLog(Log::Level::Error, "neither WAV nor Ogg Vorbis")) << LogDump();
    EXPECT_NE(store.LoadSync<AudioClip>("Good"), nullptr) << "a broken neighbour does not affect other loads";
}

TEST_F(AudioClipLoaderTest, TheSharedStoreLoadsAudioWithoutSetUp) {
    const std::vector<int16_t> pcm = {7, 8};
    WriteFile("sounds/tick.wav", WavFile::Encode(pcm.data(), pcm.size(), 1, 11025));
    WriteCatalogue({{"Tick", "sounds/tick.wav"}});
    AssetStore& shared = AssetStore::Shared();
    ASSERT_TRUE(shared.Initialize(root));
    auto* tick = shared.LoadSync<AudioClip>("Tick");
    // Empties the shared store so that later tests do not see this content. The clip pointer is
    // only compared with null afterwards and must not be dereferenced.
    shared.Clear();
    EXPECT_NE(tick, nullptr) << LogDump();
}

}  // namespace
}  // namespace engine
