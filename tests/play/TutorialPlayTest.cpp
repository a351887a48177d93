// Headless play-through of the first tutorial level on the real content, driven by a recorded input script: the
// runner must reach the level's last pattern, and a replay of the same script must follow the same path
// distance at every fixed step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PackagedGameFixture.h"
#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics/Physics.h"
#include "engine/platform/FileIo.h"
#include "game/bot/RunHasher.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Player.h"

namespace {

const std::filesystem::path SCRIPT =
    std::filesystem::path(SKYSTILT_SOURCE_DIR) / "tests/play/scripts/Tutorial_0000.json";
constexpr int MAX_RUN_STEPS = 60 * 50;  // a minute of fixed steps
const engine::Vector2 FINGER{0.5f, 0.35f};

class TutorialPlayTest : public PackagedGameFixture {
protected:
    struct Outcome {
        std::vector<float> distances;  // path distance after every fixed step of the run
        bool reachedLastPattern = false;
        bool died = false;
        int patternIndex = 0;
        int patternCount = 0;
        std::vector<engine::Json> events;  // the presses a recording run made
        std::vector<std::string> hashes;   // the runner's fingerprint every simulated second
    };

    /// Boots the game to the main menu of the first level, as a player who has seen the onboarding prompts
    /// (they slow the run until the first touch, which the recording does not expect).
    bool BootToMainMenu() {
        engine::FileIo::WriteAtomic(engine::DataFolder::File("SaveData.json"),
                                    R"({"saveVersion":"1.0.1","onboardingDone":[true,true,true,true]})");
        boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
        if (!boot->Start() || boot->Input() == nullptr) return false;
        script = static_cast<engine::ScriptedInputBackend*>(
            boot->Input()->AddBackend(std::make_unique<engine::ScriptedInputBackend>()));
        return RunUntil(
            [] {
                const GameManager* gm = GameManager::instance.Get();
                const ScreenFade* fade = ScreenFade::instance.Get();
                return gm != nullptr && gm->currentGameState == GameState::MainMenu && fade != nullptr &&
                       !fade->IsFading() && Player::instance && Player::instance->IsPawnAlive();
            },
            20.0f);
    }

    static engine::ScriptedInputBackend::Event PointerEvent(long long step, bool down) {
        engine::ScriptedInputBackend::Event e;
        e.step = step;
        e.type = down ? engine::ScriptedInputBackend::EventType::Down : engine::ScriptedInputBackend::EventType::Up;
        e.position = FINGER;
        return e;
    }

    /// Whether the recording bot wants the finger down: before a wall or a hole while on the ground, and over
    /// a hole while in the air (a glide).
    static bool BotWantsFinger(const Player& player) {
        const engine::Transform& t = player.GetTransform();
        const engine::Vector3 p = t.GetPosition();
        const engine::Vector3 forward = t.Forward();
        const int ground = 512;
        const bool wallAhead = engine::Physics::Raycast(p + engine::Vector3(0, 1, 0), forward, 3.0f, 1,
                                                        engine::Physics::QueryTriggerInteraction::Ignore);
        const bool groundAhead = engine::Physics::Raycast(p + forward * 2.5f + engine::Vector3(0, 2, 0),
                                                          engine::Vector3(0, -1, 0), 6.0f, ground);
        const bool groundBelow = engine::Physics::Raycast(p + forward * 1.0f + engine::Vector3(0, 1, 0),
                                                          engine::Vector3(0, -1, 0), 40.0f, ground);
        // A runner stopped by a wall needs the finger to run again.
        if (player.physics.grounded) return wallAhead || !groundAhead || !player.physics.running;
        return !groundBelow || player.physics.velocity.y > 0.0f;
    }

    /// Plays the first level from the main menu: with `recorded` its presses (steps counted from the start of
    /// the run), or with the recording bot when it is null.
    Outcome PlayRun(const std::vector<engine::Json>* recorded) {
        Outcome out;
        GameManager* gm = GameManager::instance.Get();
        const long long base = engine::Time::fixedStepCount;
        if (recorded != nullptr) {
            for (const engine::Json& e : *recorded)
                script->Add(PointerEvent(base + e.value("step", 0LL), e.value("type", "") == "down"));
        }
        gm->StartGame();
        bool down = false;
        RunHasher hasher;
        for (int i = 0; i < MAX_RUN_STEPS; ++i) {
            RunFixedSteps(1);
            hasher.Step();
            out.hashes = hasher.Samples();
            Player* player = Player::instance.Get();
            const LevelManager* level = LevelManager::instance.Get();
            if (player == nullptr || level == nullptr) break;
            out.distances.push_back(player->physics.position.x);
            out.patternIndex = level->currentPatternIndex;
            out.patternCount = level->currentLevelPatternsCount;
            if (out.patternIndex >= out.patternCount - 1) {
                out.reachedLastPattern = true;
                break;
            }
            if (!player->IsPawnAlive()) {
                out.died = true;
                break;
            }
            if (recorded == nullptr) {
                const bool wanted = BotWantsFinger(*player);
                if (wanted != down) {
                    down = wanted;
                    const long long step = engine::Time::fixedStepCount;
                    script->Add(PointerEvent(step, down));
                    out.events.push_back({{"step", step - base}, {"type", down ? "down" : "up"}});
                }
            }
        }
        return out;
    }

    static bool TutorialInCatalogue() {
        const auto text =
            engine::FileIo::ReadText(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content/catalog/levels.json");
        return text && text->find("\"Tutorial_0000\"") != std::string::npos;
    }

    static std::vector<engine::Json> LoadScript() {
        std::vector<engine::Json> events;
        std::ifstream in(SCRIPT);
        if (!in) return events;
        const engine::Json doc = engine::Json::parse(in, nullptr, false);
        if (doc.is_object() && doc.contains("events") && doc["events"].is_array())
            for (const engine::Json& e : doc["events"]) events.push_back(e);
        return events;
    }

    engine::ScriptedInputBackend* script = nullptr;
};

TEST_F(TutorialPlayTest, TheRecordedRunReachesTheLastPatternAndReplaysStepForStep) {
    if (!TutorialInCatalogue()) GTEST_SKIP() << "the tutorial level is not in the content yet";
    const std::vector<engine::Json> events = LoadScript();
    ASSERT_FALSE(events.empty()) << "no recorded script at " << SCRIPT;

    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    const Outcome first = PlayRun(&events);
    EXPECT_FALSE(first.died) << "fell at path distance " << (first.distances.empty() ? 0.0f : first.distances.back());
    EXPECT_TRUE(first.reachedLastPattern) << "pattern " << first.patternIndex << " of " << first.patternCount;
    EXPECT_GT(first.patternCount, 1);

    // The replay, in a fresh process state: identical path distance at every fixed step.
    boot.reset();
    engine::StaticResets::ResetAll();
    RestartEngine();
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    const Outcome second = PlayRun(&events);
    ASSERT_EQ(second.distances.size(), first.distances.size());
    for (std::size_t i = 0; i < first.distances.size(); ++i)
        ASSERT_EQ(second.distances[i], first.distances[i]) << "fixed step " << i;
}

// The fingerprint of the recorded tutorial run at the last full second, for this build of the code and content.
// A change here means the runner moves differently for the same input: if that is intended (the physics, the
// tutorial level or its script changed on purpose), put the value the failing test prints here.
constexpr const char* GOLDEN_RUN_HASH = "80d657a43dde87c1";

TEST_F(TutorialPlayTest, TheRecordedRunKeepsItsGoldenFingerprint) {
    if (!TutorialInCatalogue()) GTEST_SKIP() << "the tutorial level is not in the content yet";
    const std::vector<engine::Json> events = LoadScript();
    ASSERT_FALSE(events.empty()) << "no recorded script at " << SCRIPT;
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    const Outcome run = PlayRun(&events);
    ASSERT_FALSE(run.hashes.empty());
    EXPECT_EQ(run.hashes.back(), GOLDEN_RUN_HASH)
        << "the runner's motion changed after " << run.hashes.size() << " s of the recorded tutorial run; if that is "
        << "intended, set GOLDEN_RUN_HASH in " << __FILE__ << " to \"" << run.hashes.back() << "\"";
}

/// Re-records the script with the bot: run with --gtest_also_run_disabled_tests after the tutorial changes.
TEST_F(TutorialPlayTest, DISABLED_RecordTheTutorialScript) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    const Outcome run = PlayRun(nullptr);
    ASSERT_TRUE(run.reachedLastPattern) << "the bot did not get through: pattern " << run.patternIndex << " of "
                                        << run.patternCount << (run.died ? ", died" : "") << " after "
                                        << run.distances.size() << " steps at "
                                        << (run.distances.empty() ? 0.0f : run.distances.back()) << " presses "
                                        << engine::Json(run.events).dump() << "\n"
                                        << LogDump();
    engine::Json doc = {{"level", "Tutorial_0000"}, {"events", run.events}};
    std::filesystem::create_directories(SCRIPT.parent_path());
    std::ofstream(SCRIPT) << doc.dump(1) << "\n";
}

}  // namespace
