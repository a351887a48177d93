/*
 * Checks that asking for automatic output on a machine without a sound device falls back to the
 * null backend with a single warning, and that a source still plays, ends and calls back there.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

TEST(AudioModuleOutput, WithoutADeviceSoundRunsOnSilentClocksAfterOneLogLine) {
    test::CapturedLog log;
    test::AudioWorld world(AudioModule::Output::Auto);
    // Auto picks a real device when there is one, and then there is no fallback to check.
    if (world.audio.OpenAl()) GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(std::string(world.audio.Backend().Name()), "null");
    EXPECT_EQ(log.Count(Log::Level::Warning) + log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "sound runs silently"));
    EXPECT_EQ(world.audio.Recording(), nullptr);

    auto clip = test::ToneClip(440, 0.25f);
    auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip.get();
    bool ended = false;
    s->onFinished = [&ended](AudioSource&) { ended = true; };
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    // Sixteen frames last 0.267 s, just over the clip's 0.25 s.
    world.engine.RunFrames(16);
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace engine
