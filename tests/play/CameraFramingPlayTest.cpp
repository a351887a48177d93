// The game camera on the packaged content, headless: the runner stays in the picture (inside the view, in front
// of the near plane, not hidden behind track or walls) through a whole level played by the bot (vaults, a glide,
// a rail) and through a run with no input at all, which runs into walls (knock-back) and ends in a fall.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "PackagedGameFixture.h"
#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Camera.h"
#include "game/bot/AutoplayBot.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"
#include "game/flow/GameManager.h"
#include "game/pawn/Player.h"
#include "game/ui/ScreenFade.h"

namespace {

class CameraFramingPlayTest : public PackagedGameFixture {
protected:
    void TearDown() override {
        bot.reset();
        PackagedGameFixture::TearDown();
    }
    void Boot(int level, bool withBot) {
        ASSERT_TRUE(
            engine::FileIo::WriteAtomic(DataPath() / "SaveData.json",
                                        R"({"saveVersion": "1.0.1", "currentLevel": )" + std::to_string(level) + "}"));
        boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
        ASSERT_TRUE(boot->Start());
        if (withBot) {
            auto finger = std::make_unique<engine::ScriptedInputBackend>();
            AutoplayBot::Options options;
            options.levels = 1;
            options.maxRunSeconds = 120.0f;
            bot = std::make_unique<AutoplayBot>(*finger, options);
            boot->Input()->AddBackend(std::move(finger));
        }
    }
    static bool InMenu() {
        const GameManager* gm = GameManager::instance.Get();
        const ScreenFade* fade = ScreenFade::instance.Get();
        return gm && gm->currentGameState == GameState::MainMenu && fade && !fade->IsFading() && Player::instance;
    }
    /// Where the runner's chest sits in the picture, and whether something solid stands between it and the
    /// camera; "" when it is framed.
    static std::string FramingProblem() {
        const engine::Camera* cam = engine::Camera::Main();
        const Player* player = Player::instance.Get();
        if (cam == nullptr || player == nullptr) return "no camera or runner";
        const engine::Vector3 chest = player->GetTransform().GetPosition() + engine::Vector3(0, 1.0f, 0);
        const engine::Vector3 v = cam->WorldToViewportPoint(chest);
        std::ostringstream out;
        if (v.z < cam->nearClipPlane || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f)
            out << "runner outside the picture at viewport (" << v.x << ", " << v.y << ", depth " << v.z << ")";
        const engine::Vector3 from = cam->GetTransform().GetPosition();
        const engine::Vector3 to = chest - from;
        engine::RaycastHit hit;
        // Walls (layer 0) and the track (ground layer); 0.6 short of the chest, which may stand on the track.
        if (to.Magnitude() > 0.7f &&
            engine::Physics::Raycast(from, to.Normalized(), hit, to.Magnitude() - 0.6f, 1 | 512,
                                     engine::Physics::QueryTriggerInteraction::Ignore))
            out << " hidden behind " << hit.collider->GetGameObject().GetName();
        return out.str();
    }

    std::unique_ptr<AutoplayBot> bot;
};

TEST_F(CameraFramingPlayTest, TheRunnerStaysInThePictureThroughAPlayedLevel) {
    Boot(5, true);
    int frames = 0, unframed = 0;
    std::string first;
    while (!bot->Done() && frames < 150 * 60) {
        bot->Think();
        RunFrames(1);
        ++frames;
        const GameManager* gm = GameManager::instance.Get();
        // After the camera's blend into the run view (0.75 s) and while the run goes on.
        static int gameplayFrames = 0;
        gameplayFrames = gm && gm->currentGameState == GameState::Gameplay ? gameplayFrames + 1 : 0;
        if (gameplayFrames < 60 || !Player::instance || !Player::instance->IsPawnAlive()) continue;
        const std::string problem = FramingProblem();
        if (!problem.empty()) {
            ++unframed;
            if (first.empty()) first = "at " + std::to_string(engine::Time::time) + " s: " + problem;
        }
    }
    ASSERT_TRUE(bot->Done()) << LogDump();
    ASSERT_FALSE(bot->Results().empty());
    EXPECT_TRUE(bot->Results().front().completed);
    EXPECT_EQ(unframed, 0) << first;
}

// Without a press the runner of the first tutorial runs into its wall again and again (knock-backs); in the second
// it drops into the first gap. The in-game view keeps it in the picture up to the fall, and the game-over view
// turns to follow it down.
TEST_F(CameraFramingPlayTest, KnockBacksAndAFallStayInThePicture) {
    struct Case {
        int level;
        bool falls;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        if (c.level > 0) {
            boot.reset();
            engine::StaticResets::ResetAll();
        }
        Boot(c.level, false);
        ASSERT_TRUE(RunUntil([] { return InMenu(); }, 30.0f)) << LogDump();
        GameManager::instance->StartGame();
        RunFrames(60);
        int checked = 0, unframed = 0, knockBacks = 0;
        std::string first;
        bool over = false;
        float lastSpeed = 0.0f;
        for (int i = 0; i < 20 * 60 && !over; ++i) {
            RunFrames(1);
            over = GameManager::instance->currentGameState == GameState::GameOver;
            if (!Player::instance || !Player::instance->IsPawnAlive()) continue;
            const float speed = Player::instance->physics.velocity.x;
            if (speed < 0.0f && lastSpeed >= 0.0f) ++knockBacks;
            lastSpeed = speed;
            ++checked;
            const std::string problem = FramingProblem();
            if (!problem.empty() && first.empty())
                first = "at " + std::to_string(engine::Time::time) + " s: " + problem;
            unframed += problem.empty() ? 0 : 1;
        }
        EXPECT_GT(checked, 60);
        EXPECT_EQ(unframed, 0) << first;
        if (!c.falls) {
            EXPECT_GT(knockBacks, 0) << "the runner should have hit the wall";
            continue;
        }
        ASSERT_TRUE(over) << "the run should end in the gap";
        // The fall goes on under the game-over view, which keeps looking at the runner.
        for (int i = 0; i < 90; ++i) {
            RunFrames(1);
            const engine::Camera* cam = engine::Camera::Main();
            const engine::Vector3 v =
                cam->WorldToViewportPoint(Player::instance->GetTransform().GetPosition() + engine::Vector3(0, 1.0f, 0));
            if (i < 45) continue;
            EXPECT_GT(v.z, 0.0f) << "frame " << i;
            EXPECT_TRUE(v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f)
                << "frame " << i << ": (" << v.x << ", " << v.y << ")";
        }
    }
}

}  // namespace
