// OpenAL Soft's wave-writer driver records the device's real-time mix to a file. The driver is
// chosen from the environment when OpenAL starts, once per process, so the recording runs in a
// fresh copy of this test binary (a gtest death test in threadsafe style re-runs just this test).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

[[noreturn]] void RecordToneThroughTheWaveWriter(const std::filesystem::path& file) {
    {
        test::AudioWorld world(AudioModule::Output::WaveWriter, file);
        if (!world.audio.OpenAl()) std::exit(3);
        auto clip = test::ToneClip(440, 1.0f);
        auto* s = GameObject::Create("Tone")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip.get();
        s->loop = true;
        s->Play();
        for (int i = 0; i < 30; ++i) {
            world.engine.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }  // closing the device finishes the file
    std::exit(0);
}

TEST(AudioWaveWriter, RecordsTheRealMixToAFile) {
    // The child re-runs this function, so the file name travels to it in the environment.
    const char* inherited = std::getenv("SKYSTILT_WAVE_TEST_FILE");
    const std::filesystem::path file =
        inherited ? std::filesystem::path(inherited)
                  : std::filesystem::temp_directory_path() / ("skystilt-wave-" + std::to_string(::getpid()) + ".wav");
    setenv("SKYSTILT_WAVE_TEST_FILE", file.c_str(), 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RecordToneThroughTheWaveWriter(file), ::testing::ExitedWithCode(0), "");
    auto clip = AudioClip::LoadFile(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->Length(), 0.1f);
    float peak = 0.0f;
    std::vector<float> data(clip->Pcm().size());
    clip->GetData(data.data(), data.size());
    for (float v : data) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.2f) << "the tone is in the recording";
    std::filesystem::remove(file);
    std::filesystem::remove(std::filesystem::path(file) += ".alsoft.conf");
}

}  // namespace
}  // namespace engine
