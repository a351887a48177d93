/*
 * Checks how an audio group picks a clip, by its type, by an index or by a velocity, and when its
 * 3D settings give way to defaults. The fixture seeds the shared random generator and owns the
 * clips, and the groups in the tests only refer to them. Choosing at random without repeats
 * depends on the last clip remembered in the group, so the order of calls matters there.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "game/audio/AudioGroup.h"

namespace {

using engine::AudioClip;

class AudioGroupChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the draws repeatable, so the statistical limits below do not pass on
        // one run and fail on the next.
        engine::Random::Shared().InitState(7);
        for (int i = 0; i < 4; ++i) owned.push_back(AudioClip::Create("c" + std::to_string(i), 10, 1, 1000));
    }
    AudioClip* Clip(int i) const { return owned[static_cast<std::size_t>(i)].get(); }
    // Replaces the whole list but leaves the remembered last clip alone. The count must not exceed
    // the 4 clips the fixture creates, because Clip does not check its index.
    void Fill(AudioGroup& g, int count) const {
        g.clipList.clear();
        for (int i = 0; i < count; ++i) g.clipList.emplace_back(Clip(i));
    }

    // The tests' groups are locals and end before the fixture does, so these clips outlive the
    // groups that refer to them.
    std::vector<std::unique_ptr<AudioClip>> owned;
};

TEST_F(AudioGroupChoiceTest, ANewGroupHasOneEmptyEntryAndChoosesNothing) {
    AudioGroup g;
    ASSERT_EQ(g.clipList.size(), 1u);
    EXPECT_EQ(g.GetClip(), nullptr);
    // The argument type picks the overload: an int is a position in the list and a float is a
    // velocity. Dropping the f or the decimal point would test something else.
    EXPECT_EQ(g.GetClip(0), nullptr);
    EXPECT_EQ(g.GetClip(0.5f), nullptr);
    g.clipList.clear();
    for (auto type : {AudioGroup::Type::One, AudioGroup::Type::Random, AudioGroup::Type::RandomNotLast}) {
        g.type = type;
        EXPECT_EQ(g.GetClip(), nullptr);
        // An empty list still reports index 0, so the index alone does not tell whether there is a
        // clip to play.
        EXPECT_EQ(g.GetClipIndex(), 0);
    }
    EXPECT_EQ(g.GetClip(3), nullptr);
    EXPECT_EQ(g.GetClip(1.0f), nullptr);
}

TEST_F(AudioGroupChoiceTest, EveryTypeChoosesByItsRule) {
    struct Case {
        AudioGroup::Type type;
        bool onlyFirst;
        bool noImmediateRepeat;
    };
    // Sequence and Velocity behave like One when GetClip is called without an argument: they give
    // the first clip each time.
    const Case cases[] = {
        {AudioGroup::Type::One, true, false},           {AudioGroup::Type::Sequence, true, false},
        {AudioGroup::Type::Velocity, true, false},      {AudioGroup::Type::Random, false, false},
        {AudioGroup::Type::RandomNotLast, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        AudioGroup g;
        g.type = c.type;
        Fill(g, 3);
        std::map<AudioClip*, int> seen;
        int repeats = 0;
        AudioClip* previous = nullptr;
        for (int i = 0; i < 300; ++i) {
            AudioClip* clip = g.GetClip();
            ASSERT_NE(clip, nullptr);
            ++seen[clip];
            if (clip == previous) ++repeats;
            previous = clip;
        }
        if (c.onlyFirst) {
            EXPECT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen.begin()->first, Clip(0));
            continue;
        }
        ASSERT_EQ(seen.size(), 3u) << "every clip comes up";
        // 300 draws over 3 clips average 100 each. The limit of 60 leaves wide room for chance but
        // catches a clip that is clearly disfavoured.
        for (const auto& [clip, count] : seen) EXPECT_GT(count, 60) << clip->GetName() << " is picked about a third";
        // Of the 299 neighbouring pairs about a third, some 100, would repeat in plain random
        // choice. Zero repeats therefore comes from the rule and not from luck.
        if (c.noImmediateRepeat)
            EXPECT_EQ(repeats, 0);
        else
            EXPECT_GT(repeats, 0) << "plain random may repeat";
    }
}

TEST_F(AudioGroupChoiceTest, RandomNotLastAlternatesTwoClipsAndKeepsASingleOne) {
    AudioGroup g;
    g.type = AudioGroup::Type::RandomNotLast;
    Fill(g, 2);
    // The first choice is remembered. With two clips, leaving out the last one leaves exactly one
    // candidate, so the choices must alternate from here on.
    AudioClip* previous = g.GetClip();
    for (int i = 0; i < 20; ++i) {
        AudioClip* next = g.GetClip();
        EXPECT_NE(next, previous);
        EXPECT_EQ(g.lastRandomClip.Get(), next);
        previous = next;
    }
    // The remembered clip survives the refill and may be the single one now listed. Leaving it out
    // would then leave nothing to choose, so a lone clip is returned even as a repeat.
    Fill(g, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.GetClip(), Clip(0));

    // Duplicated entries count as the same clip: after A only B is left.
    g.clipList = {Clip(0), Clip(0), Clip(1)};
    g.lastRandomClip = Clip(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g.GetClip(), Clip(1));
        // The draw has just moved on to the other clip. Resetting it makes each round start from
        // the duplicated clip, where both of its entries must drop out.
        g.lastRandomClip = Clip(0);
    }
}

TEST_F(AudioGroupChoiceTest, ClipByIdClampsIntoTheList) {
    AudioGroup g;
    Fill(g, 3);
    // Ids outside the list are pulled to its nearest end: -5 gives entry 0, and both 3 and 99 give
    // entry 2.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {99, 2}};
    for (const auto& [id, expected] : cases) EXPECT_EQ(g.GetClip(id), Clip(expected)) << id;
    g.clipList[1] = nullptr;
    EXPECT_EQ(g.GetClip(1), nullptr) << "an empty entry gives none";
}

TEST_F(AudioGroupChoiceTest, ClipByVelocitySpreadsTheRangeOverTheList) {
    AudioGroup g;
    Fill(g, 4);
    g.minVelocity = 2.0f;
    g.maxVelocity = 10.0f;
    struct Case {
        float velocity;
        int expected;  // -1: none
    };
    // Four clips share a range of 10 - 2 = 8, so each covers 2. Velocity 7 gives (7 - 2) / 2 = 2.5
    // and so clip 2, while 3.99 is still clip 0. Below the minimum the first clip is used, but the
    // maximum itself is already outside and gives none.
    const Case cases[] = {{-3.0f, 0}, {2.0f, 0},  {3.99f, 0},  {4.0f, 1},
                          {7.0f, 2},  {9.99f, 3}, {10.0f, -1}, {25.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        EXPECT_EQ(g.GetClip(c.velocity), c.expected < 0 ? nullptr : Clip(c.expected));
    }
    // With equal limits the width per clip is 0 and there is nothing to divide by, so even 100,
    // far above the maximum, gets the first clip.
    g.maxVelocity = g.minVelocity;
    EXPECT_EQ(g.GetClip(100.0f), Clip(0)) << "an empty range gives the first clip";
}

TEST_F(AudioGroupChoiceTest, UnsetThreeDSettingsReadAsDefaults) {
    AudioGroup g;
    // With the four numbers at 0 the settings count as unset, even though the rolloff mode was
    // given. That is why Linear reads back as Logarithmic below.
    g.audioGroup3DSoundSettings =
        AudioGroup3DSoundSettings(0.0f, 0.0f, AudioGroup3DSoundSettings::RolloffMode::Linear, 0.0f, 0.0f);
    const AudioGroup3DSoundSettings& d = g.Get3DSoundSettings();
    EXPECT_FLOAT_EQ(d.dopplerLevel, 1.0f);
    EXPECT_FLOAT_EQ(d.spread, 0.0f);
    EXPECT_EQ(d.volumeRolloff, AudioGroup3DSoundSettings::RolloffMode::Logarithmic);
    EXPECT_FLOAT_EQ(d.minDistance, 1.0f);
    EXPECT_FLOAT_EQ(d.maxDistance, 500.0f);

    g.audioGroup3DSoundSettings =
        AudioGroup3DSoundSettings(0.0f, 0.0f, AudioGroup3DSoundSettings::RolloffMode::Linear, 0.0f, 40.0f);
    EXPECT_FLOAT_EQ(g.Get3DSoundSettings().maxDistance, 40.0f) << "one value set keeps the authored settings";
    EXPECT_EQ(g.Get3DSoundSettings().volumeRolloff, AudioGroup3DSoundSettings::RolloffMode::Linear);
}

}  // namespace
