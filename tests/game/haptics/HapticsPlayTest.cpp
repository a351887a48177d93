// Haptics on the packaged game, played by the bot through the real input path: every vault start and every
// pick-up vibrates in the frame it happens, the runner's rail grind ticks while it lasts, and with vibration
// switched off in the saved settings nothing reaches the device from start-up on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/NativeBridge.h"
#include "game/bot/AutoplayBot.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"
#include "game/haptics/VibrationEffects.h"
#include "game/haptics/VibrationManager.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Player.h"
#include "game/pawn/Pole.h"
#include "play/PackagedGameFixture.h"

namespace {

using Call = engine::NativeBridge::VibrationCall;
// The one pattern counted as felt. A vibration that differs from it still adds to Tally::calls but
// never to the felt counters.
const Call LIGHT_IMPACT{Call::Kind::Waveform, {0, 30}, {0, 60}, -1};
constexpr int RAIL_TUTORIAL = 2;

class HapticsPlayTest : public PackagedGameFixture {
protected:
    // Each felt counter should equal the counter beside it. The completed flag keeps a run that
    // ended early from passing as a good one.
    struct Tally {
        int vaults = 0, vaultsFelt = 0;
        int pickups = 0, pickupsFelt = 0;
        std::size_t calls = 0;
        bool completed = false;
    };

    void SetUp() override {
        PackagedGameFixture::SetUp();
        // The device can vibrate, so silence in the switched-off test has to come from the saved
        // setting.
        engine::NativeBridge::SetProfile({.apiLevel = 33, .hasVibrator = true});
    }

    /// Boots the packaged game on the rail tutorial from saved files.
    bool Boot(bool vibrationsEnabled) {
        // Both files have to be on disk before GameBoot starts, since the level and the vibration
        // setting are taken from them.
        engine::FileIo::WriteAtomic(DataPath() / "SaveData.json", R"({"saveVersion": "1.0.1", "currentLevel": )" +
                                                                      std::to_string(RAIL_TUTORIAL) + "}");
        engine::FileIo::WriteAtomic(DataPath() / "Settings.json", std::string(R"({"vibrationsEnabled": )") +
                                                                      (vibrationsEnabled ? "true" : "false") + "}");
        boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
        // The input module is checked here because PlayWithBot dereferences it without a test of
        // its own.
        return boot->Start() && boot->Input() != nullptr;
    }

    /// Plays the level once with the bot and counts what was felt.
    Tally PlayWithBot() {
        Tally tally;
        // The input module takes ownership of the backend, so this pointer is only valid while
        // boot lives. The downcast is sound because the object handed over is of exactly that
        // type.
        auto* finger = static_cast<engine::ScriptedInputBackend*>(
            boot->Input()->AddBackend(std::make_unique<engine::ScriptedInputBackend>()));
        AutoplayBot bot(*finger, {.levels = 1, .retryFailed = false, .maxRunSeconds = 120.0f});
        engine::NativeBridge::ClearRecordedVibrations();

        bool wasVaulting = false;
        int pickupsBefore = 0;
        // The cap of 12000 frames ends the loop even if the bot never reports that it is done.
        for (int frame = 0; frame < 60 * 200 && !bot.Done(); ++frame) {
            // The record only grows during the loop, so entries from this index on belong to the
            // current frame: with 4 before and 6 after, entries 4 and 5 are new.
            const std::size_t before = engine::NativeBridge::RecordedVibrations().size();
            // The bot acts before the frame runs, so its touch input is there for that frame to
            // use.
            bot.Think();
            RunFrames(1);
            const auto& calls = engine::NativeBridge::RecordedVibrations();
            int light = 0;
            for (std::size_t i = before; i < calls.size(); ++i) light += calls[i] == LIGHT_IMPACT ? 1 : 0;

            Player* player = Player::instance.Get();
            const LevelManager* level = LevelManager::instance.Get();
            if (player == nullptr || level == nullptr) continue;
            const bool vaulting = player->acrobatics.actionType == PawnAcrobaticsSystem::ActionBehaviourType::Vaulting;
            const Pole* pole = player->acrobatics.GetPole();
            // Only growth of this sum counts. A pole that gets shorter just lowers the baseline:
            // 5, 3, 4 gives one pick-up, on the step from 3 to 4.
            const int pickups = level->gemsCollected + level->keysCollected + (pole ? pole->PolePieceCount() : 0);
            // Counts the frame in which vaulting begins, not every frame it lasts.
            const bool vaultStarted = vaulting && !wasVaulting;
            // A grow of the pole or the counters is a pick-up only while running (the run start lays out
            // the pole, and finish blocks pay gems with their own feedback).
            const bool pickedUp =
                pickups > pickupsBefore && frame > 0 && player->physics.running && level->currentPattern;
            tally.vaults += vaultStarted;
            tally.pickups += pickedUp;
            // Each match uses up one light impact, so a vault and a pick-up in the same frame need
            // two. With only one, the vault is counted as felt and the pick-up is not.
            if (vaultStarted && light > 0) ++tally.vaultsFelt, --light;
            if (pickedUp && light > 0) ++tally.pickupsFelt, --light;
            wasVaulting = vaulting;
            pickupsBefore = pickups;
            tally.calls += calls.size() - before;
        }
        tally.completed = !bot.Results().empty() && bot.Results().front().completed;
        return tally;
    }
};

TEST_F(HapticsPlayTest, VaultStartsAndPickupsVibrateInTheFrameTheyHappen) {
    ASSERT_TRUE(Boot(true));
    const Tally t = PlayWithBot();
    ASSERT_TRUE(t.completed);
    // Without this, a run with no vaults would pass the next comparison as 0 equals 0.
    EXPECT_GT(t.vaults, 0);
    EXPECT_EQ(t.vaultsFelt, t.vaults);
    EXPECT_GT(t.pickups, 0);
    EXPECT_EQ(t.pickupsFelt, t.pickups);
}

TEST_F(HapticsPlayTest, TheRunnersRailGrindTicksUntilItEnds) {
    ASSERT_TRUE(Boot(true));
    // Both singletons appear only once the level has loaded, and the player is dereferenced right
    // after.
    ASSERT_TRUE(RunUntil([] { return Player::instance && VibrationEffects::instance; }, 20.0f));
    Player& player = *Player::instance;
    engine::NativeBridge::ClearRecordedVibrations();
    // Grinding is switched on directly, so the test does not depend on steering the runner onto a
    // rail.
    player.physics.ToggleRailGrinding(true);
    std::vector<int> ticks;
    for (int frame = 0; frame < 60; ++frame) {
        const std::size_t before = engine::NativeBridge::RecordedVibrations().size();
        RunFrames(1);
        if (engine::NativeBridge::RecordedVibrations().size() > before) ticks.push_back(frame);
    }
    player.physics.ToggleRailGrinding(false);
    // Six ticks spaced 9 or 10 frames apart span 45 to 50 frames, which fits in the 60 frames run.
    ASSERT_GE(ticks.size(), 6u);
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_TRUE(ticks[i] - ticks[i - 1] == 9 || ticks[i] - ticks[i - 1] == 10);
    for (const Call& call : engine::NativeBridge::RecordedVibrations()) EXPECT_EQ(call, LIGHT_IMPACT);
    engine::NativeBridge::ClearRecordedVibrations();
    // Thirty frames cover about three tick intervals, so a grind that had not stopped would show
    // up in the record.
    RunFrames(30);
    EXPECT_TRUE(engine::NativeBridge::RecordedVibrations().empty());
}

TEST_F(HapticsPlayTest, SavedVibrationOffIsHonouredFromStartUp) {
    ASSERT_TRUE(Boot(false));
    const Tally t = PlayWithBot();
    ASSERT_TRUE(t.completed);
    // Vaults did happen, so the zero calls below mean suppressed vibrations and not a run without
    // occasions for them.
    EXPECT_GT(t.vaults, 0);
    EXPECT_EQ(t.calls, 0u);
}

}  // namespace
