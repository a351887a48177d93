// The packaged sounds, audio groups and effects: every entry of the area's catalogue loads cleanly, the
// groups and effects are usable as authored, and the scene's feedback systems start and play them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "game/assets/FeedbackTestSupport.h"
#include "game/assets/GameEffect.h"
#include "game/audio/Audio.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/GameSound.h"

namespace feedback_test {
namespace {

using engine::Log;

/// Longest one-shot sound (everything but loops and music), seconds.
constexpr float MAX_ONE_SHOT_SECONDS = 2.0f;

// The fixture keeps its own list of the catalogue's keys and types, read from the same JSON file
// the content ships with. Tests pick their subjects from that list, so a new entry is covered
// without an edit here.
class FeedbackContentTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        content = std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content";
        engine::DataFolder::SetContentPath(content);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // store that did not initialise.
        ASSERT_TRUE(engine::AssetStore::Shared().Initialize(content));
        const auto text = engine::FileIo::ReadText(content / "catalog" / "audio.json");
        ASSERT_TRUE(text.has_value());
        const engine::Json catalogue = engine::Json::parse(*text);
        for (const auto& [key, entry] : catalogue["assets"].items())
            entries.emplace_back(key, entry["type"].get<std::string>());
    }

    // Both conditions must hold: the type matches exactly and the key starts with the prefix.
    // rfind with position 0 can match only at the very start, so "AudioGroup_Glide" passes for
    // "AudioGroup_" while a key with that text further in does not. No match gives an empty list.
    std::vector<std::string> KeysOfType(const std::string& type, const std::string& prefix) const {
        std::vector<std::string> keys;
        for (const auto& [key, t] : entries)
            if (t == type && key.rfind(prefix, 0) == 0) keys.push_back(key);
        return keys;
    }

    std::filesystem::path content;
    std::vector<std::pair<std::string, std::string>> entries;
};

TEST_F(FeedbackContentTest, EveryEntryLoadsWithoutAProblem) {
    ASSERT_FALSE(entries.empty());
    for (const auto& [key, type] : entries) {
        SCOPED_TRACE(key);
        // A non-fatal check, so one run reports every broken entry rather than stopping at the
        // first.
        EXPECT_NE(engine::AssetStore::Shared().LoadSync(key), nullptr);
    }
    // Catches assets that come back non-null but complained while loading; warnings count as
    // failures too.
    EXPECT_EQ(CountLog(Log::Level::Error) + CountLog(Log::Level::Warning), 0u) << LogDump();
}

TEST_F(FeedbackContentTest, GroupsHaveClipsAnOutputAndFittingLengths) {
    const auto groups = KeysOfType("data", "AudioGroup_");
    // Without a minimum count, a renamed prefix would leave the list empty and the loop below
    // would pass without checking anything.
    ASSERT_GE(groups.size(), 15u);
    for (const std::string& key : groups) {
        SCOPED_TRACE(key);
        auto* group = engine::AssetStore::Shared().LoadSync<AudioGroup>(key);
        ASSERT_NE(group, nullptr);
        std::string problem;
        EXPECT_TRUE(group->Validate(problem)) << problem;
        ASSERT_NE(group->mixerAttach.Get(), nullptr) << "routed to a group of the game mixer";
        // These two groups are exempt from the length limit because they loop. They are matched by
        // key, so another looping group with longer clips has to be added here.
        const bool loop = key == "AudioGroup_Glide" || key == "AudioGroup_RailGrind";
        for (const auto& clip : group->clipList) {
            ASSERT_NE(clip.Get(), nullptr);
            if (group->use3DSound) {
                EXPECT_EQ(clip->Channels(), 1) << "3D sounds are mono";
            }
            if (!loop) {
                EXPECT_LE(clip->Length(), MAX_ONE_SHOT_SECONDS) << clip->GetName();
            }
            // The lower bound holds for loops as well, so a clip that is empty or nearly so fails
            // in every group.
            EXPECT_GT(clip->Length(), 0.02f);
        }
    }
}

TEST_F(FeedbackContentTest, EffectParticlesDieBeforeTheirEffectEnds) {
    const auto effects = KeysOfType("prefab", "Effect_");
    ASSERT_GE(effects.size(), 8u);
    for (const std::string& key : effects) {
        SCOPED_TRACE(key);
        // The prefab itself is inspected, not an instance, so the checks read the authored values
        // before any simulation has touched them.
        auto* root = engine::AssetStore::Shared().LoadSync<engine::GameObject>(key);
        ASSERT_NE(root, nullptr);
        auto* effect = root->GetComponent<GameEffect>();
        ASSERT_NE(effect, nullptr);
        ASSERT_FALSE(effect->particleSystems.empty());
        for (const auto& ref : effect->particleSystems) {
            engine::ParticleSystem* ps = ref.Get();
            ASSERT_NE(ps, nullptr);
            EXPECT_FALSE(ps->main.looping) << "pooled effects end";
            const auto& life = ps->main.startLifetime;
            // Taking the larger of the two constants gives the longest possible life, whichever
            // way round they were authored.
            const float longest = std::max(life.constantMin, life.constantMax);
            // A system with bursts is counted as emitting at time 0, one without as emitting until
            // its duration ends. Without bursts, a duration of 0.5 and lifetimes of 0.4 to 0.7 put
            // the last particle's end at 0.5 + 0.7 = 1.2, so the effect must live at least 1.2.
            // The small margin absorbs float rounding.
            const float lastEmission = ps->emission.bursts.empty() ? ps->main.duration : 0.0f;
            EXPECT_LE(lastEmission + longest, effect->lifetime + 1e-4f) << ps->GetGameObject().GetName();
        }
    }
}

TEST_F(FeedbackContentTest, TheScenesFeedbackSystemsPlayEveryGroupAndEffect) {
    auto* prefab = engine::AssetStore::Shared().LoadSync<engine::GameObject>("FeedbackSystems");
    ASSERT_NE(prefab, nullptr);
    // The instance has to exist and run a frame before the singletons are read below.
    engine::Instantiate(prefab);
    RunFrames(1);
    ObjectPooling* pooling = ObjectPooling::Instance();
    ASSERT_NE(pooling, nullptr);
    ASSERT_NE(AudioManager::instance.Get(), nullptr);
    auto* mixer = engine::AssetStore::Shared().LoadSync<engine::AudioMixer>("GameMixer");
    ASSERT_NE(mixer, nullptr);
    // Starts at a value other than the expected 0, so the comparison cannot pass on an untouched
    // variable.
    float volume = -1.0f;
    ASSERT_TRUE(mixer->GetFloat("Volume", volume));
    EXPECT_FLOAT_EQ(volume, 0.0f);
    for (const char* parameter : {"MusicVol", "GameplayVol", "UIVol", "MenuFilter"})
        EXPECT_TRUE(mixer->HasParameter(parameter)) << parameter;

    for (const std::string& key : KeysOfType("data", "AudioGroup_")) {
        SCOPED_TRACE(key);
        GameSound* sound = Audio::PlayClipAt(engine::AssetStore::Shared().LoadSync<AudioGroup>(key), {0, 0, 5});
        ASSERT_NE(sound, nullptr);
        // Checked before any frame runs, so even the shortest clip is still playing.
        EXPECT_TRUE(sound->Source()->IsPlaying());
    }
    // The effects are collected first and examined together after the same few frames, rather than
    // running frames for each one.
    std::vector<GameEffectPooledObject*> shown;
    for (const std::string& key : KeysOfType("prefab", "Effect_")) {
        auto* root = engine::AssetStore::Shared().LoadSync<engine::GameObject>(key);
        shown.push_back(pooling->GetEffectObject(root->GetComponent<GameEffect>(), {0, 1, 10}));
        ASSERT_NE(shown.back(), nullptr) << key;
    }
    RunFrames(6);
    for (GameEffectPooledObject* e : shown) {
        // Looks at the spawned copy held by the pooled object; the prefab's own particle system is
        // not the one being simulated.
        auto* ps = e->tempEffect->GetGameObject().GetComponentInChildren<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_GT(ps->ParticleCount(), 0) << e->tempEffect->GetGameObject().GetName();
    }
    // Nothing is stopped by hand: the sounds and effects have to end and return to the pool on
    // their own, and the time limit turns a missing return into a failure instead of an endless
    // wait.
    ASSERT_TRUE(RunUntil([&] { return pooling->availableObjects.size() >= 60u; }, 4.0f))
        << "every sound and effect came back";
    EXPECT_EQ(CountLog(Log::Level::Error), 0u) << LogDump();
}

}  // namespace
}  // namespace feedback_test
