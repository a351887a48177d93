// The packaged game on the real content, for what only the whole game wires together: a run held when the window
// goes away, finisher sequences that do not repeat from one level to the next, a late environment event, and a
// saved level outside the game's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PackagedGameFixture.h"
#include "TestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameEventListener.h"
#include "game/levels/EnvironmentManager.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Player.h"
#include "game/ui/SkinsScreen.h"
#include "game/ui/UiText.h"

namespace {

class PackagedGameStatePlayTest : public PackagedGameFixture {
protected:
    static bool InMainMenu() {
        const GameManager* gm = GameManager::instance.Get();
        const ScreenFade* fade = ScreenFade::instance.Get();
        return gm != nullptr && gm->currentGameState == GameState::MainMenu && fade != nullptr && !fade->IsFading() &&
               Player::instance && LevelManager::instance && LevelManager::instance->IsLevelReady();
    }
    /// Lower and upper edge, in canvas units, of the UI element at `path` under the game canvas.
    static std::pair<float, float> VerticalSpan(const std::string& path) {
        engine::Transform* t = GameUI::instance->GetTransform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        if (t == nullptr) return {0.0f, 0.0f};
        engine::Vector2 corners[4];
        t->GetGameObject().GetComponent<engine::RectTransform>()->GetCanvasCorners(corners);
        return {std::min(corners[0].y, corners[1].y), std::max(corners[0].y, corners[1].y)};
    }
    /// Resizes the screen, lets the UI lay itself out again and returns the canvas's pixels per canvas unit.
    float Resize(int width, int height) {
        engine::Screen::width = width;
        engine::Screen::height = height;
        RunFrames(3);
        return engine::Canvas::RootCanvasOf(GameUI::instance->GetGameObject())->ScaleFactor();
    }
    bool BootToMainMenu() {
        boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
        return boot->Start() && RunUntil([] { return InMainMenu(); }, 20.0f);
    }
    static GameScreenType Screen() { return GameUI::instance->CurrentGameScreen()->type; }
};

TEST_F(PackagedGameStatePlayTest, LosingTheWindowHoldsTheRunUntilThePlayerResumes) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    // Outside a run nothing is held.
    GetEngine().SendApplicationFocus(false);
    GetEngine().SendApplicationFocus(true);
    EXPECT_EQ(GameManager::instance->currentGameState, GameState::MainMenu);
    EXPECT_FALSE(GameManager::instance->paused);

    struct Case {
        const char* name;
        std::function<void(engine::Engine&)> leave, comeBack;
    };
    const Case cases[] = {
        {"focus lost", [](engine::Engine& e) { e.SendApplicationFocus(false); },
         [](engine::Engine& e) { e.SendApplicationFocus(true); }},
        {"minimised", [](engine::Engine& e) { e.SendApplicationPause(true); },
         [](engine::Engine& e) { e.SendApplicationPause(false); }},
    };
    GameManager::instance->StartGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFrames(30);
        const float along = Player::instance->physics.position.x;
        c.leave(GetEngine());
        EXPECT_TRUE(GameManager::instance->paused);
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        RunFrames(20);
        EXPECT_EQ(Screen(), GameScreenType::Pause);
        c.comeBack(GetEngine());
        RunFrames(60);
        // Coming back shows the pause screen; the runner has not moved.
        EXPECT_TRUE(GameManager::instance->paused);
        EXPECT_EQ(Screen(), GameScreenType::Pause);
        EXPECT_FLOAT_EQ(Player::instance->physics.position.x, along);
        EXPECT_TRUE(Player::instance->IsPawnAlive());
        GameManager::instance->Unpause();
        RunFrames(30);
        EXPECT_GT(Player::instance->physics.position.x, along);
    }
    // Minimised, the sounds are silenced; restored, they play again (the pause screen still holds the run).
    GetEngine().SendApplicationPause(true);
    EXPECT_TRUE(engine::AudioListener::pause);
    GetEngine().SendApplicationPause(false);
    EXPECT_FALSE(engine::AudioListener::pause);
}

TEST_F(PackagedGameStatePlayTest, LeavingALevelRemembersItsFinisherSequenceSoTheNextAvoidsIt) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    int repeats = 0;
    Save::gameData.currentLevel = 5;
    Save::gameData.previousFinisherSequence.clear();
    for (int level = 5; level < 40; ++level) {
        const std::string chosen = LevelManager::GetFinisherSequence(level);
        ASSERT_FALSE(chosen.empty()) << "level " << level;
        Save::gameData.AdvanceLevel();
        EXPECT_EQ(Save::gameData.previousFinisherSequence, chosen) << "level " << level;
        repeats += LevelManager::GetFinisherSequence(level + 1) == chosen;
    }
    EXPECT_EQ(repeats, 0);
}

TEST_F(PackagedGameStatePlayTest, AnEnvironmentAppliedLateDoesNotSetTheLevelUpAgain) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    int spawned = 0;
    engine::GameObject* counter = engine::GameObject::Create("SpawnCounter", nullptr, false);
    auto* listener = counter->AddComponent<GameEvents::GameEventListener>();
    listener->eventResponsePairs.emplace_back();
    listener->eventResponsePairs.back().event = LevelManager::instance->levelSpawned;
    listener->eventResponsePairs.back().response.AddListener([&spawned] { ++spawned; });
    counter->SetActive(true);
    GameManager::instance->StartGame();
    RunFrames(60);
    const float along = Player::instance->physics.position.x;
    ASSERT_GT(along, 1.0f);
    // The environment-applied event once more, as when an application ends after the spawn stopped waiting.
    ASSERT_TRUE(EnvironmentManager::instance && EnvironmentManager::instance->environmentApplied);
    EnvironmentManager::instance->environmentApplied->Raise();
    RunFrames(2);
    EXPECT_TRUE(HasLog(engine::Log::Level::Warning, "environment was applied after the level was set up")) << LogDump();
    EXPECT_EQ(spawned, 0);
    EXPECT_GE(Player::instance->physics.position.x, along) << "the runner was not put back at the start";
    EXPECT_EQ(GameManager::instance->currentGameState, GameState::Gameplay);
}

TEST_F(PackagedGameStatePlayTest, ASavedLevelOutsideTheRangeIsBoundedAndTheFileKept) {
    const std::string saved = R"({"saveVersion":"1.0.1","currentLevel":2147483647,"gemCount":40,"keyCount":-2})";
    std::ofstream(DataPath() / "SaveData.json") << saved;
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    EXPECT_EQ(Save::gameData.currentLevel, GameSaveData::MAX_LEVEL_INDEX);
    EXPECT_EQ(Save::gameData.keyCount, 0);
    EXPECT_EQ(Save::gameData.gemCount, 40);
    EXPECT_EQ(UiText::CurrentLevelNumber(), GameSaveData::MAX_LEVEL_INDEX + 1);
    EXPECT_EQ(engine::FileIo::ReadText(DataPath() / "SaveData.json.bak"), saved);
    GameManager::instance->StartGame();
    RunFrames(60);
    EXPECT_TRUE(Player::instance->IsPawnAlive());
}

TEST_F(PackagedGameStatePlayTest, TheMainMenuKeepsTheLevelTheRunnerAndPlayApartInBothOrientations) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    auto span = [](const char* name) { return VerticalSpan(std::string("Screens/MainMenuScreen/") + name); };
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{900, 600}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const float scale = Resize(width, height);
        const auto title = span("Title"), level = span("Level"), play = span("PlayButton"), hint = span("Hint");
        const engine::Vector3 runner = engine::Camera::Main()->WorldToScreenPoint(
            Player::instance->GetTransform().GetPosition() + engine::Vector3(0, 1, 0));
        const float runnerY = runner.y / scale;
        EXPECT_LE(title.second, height / scale) << "the title is on the screen";
        EXPECT_LT(level.second, title.first + 1.0f);
        EXPECT_GT(level.first, runnerY) << "the level label is above the runner";
        EXPECT_LT(play.second, runnerY) << "PLAY is below the runner";
        EXPECT_LT(hint.second, play.first + 1.0f);
        EXPECT_GE(hint.first, 0.0f) << "the hint is on the screen";
    }
}

/// Everything a screen shows, in drawing order: the pointer targets, the opaque images and the texts, each with its
/// rectangle in canvas units. Objects switched off under the screen (and what they hold) are left out.
struct ShownElements {
    struct Target {
        std::string name;
        engine::Rect rect;
        const engine::Transform* transform;
    };
    struct Painted {
        std::string name;
        engine::Rect rect;
        engine::Color color;
    };
    std::vector<Target> targets;
    std::vector<Painted> texts;
    /// Per text, the last opaque image drawn before it under its centre (none: the 3D view is behind it).
    std::vector<std::optional<Painted>> behind;
    /// Per text, the last image of any strength under its centre: the pill or panel it is written on.
    std::vector<std::optional<Painted>> backdrop;

    explicit ShownElements(engine::Transform& screen) { Walk(screen, screen.GetGameObject().GetName()); }

private:
    std::vector<Painted> opaque, visible;

    static engine::Rect CanvasRect(const engine::RectTransform& rt) {
        engine::Vector2 c[4];
        rt.GetCanvasCorners(c);
        engine::Vector2 lo = c[0], hi = c[0];
        for (const engine::Vector2& p : c) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return engine::Rect::MinMax(lo, hi);
    }
    static std::optional<Painted> LastUnder(const std::vector<Painted>& drawn, engine::Vector2 point) {
        auto under =
            std::find_if(drawn.rbegin(), drawn.rend(), [&](const Painted& p) { return p.rect.Contains(point); });
        return under == drawn.rend() ? std::nullopt : std::optional<Painted>(*under);
    }
    void Walk(engine::Transform& t, const std::string& path) {
        const auto* rt = t.GetGameObject().GetComponent<engine::RectTransform>();
        if (rt != nullptr) {
            const engine::Rect r = CanvasRect(*rt);
            for (const auto& c : t.GetGameObject().Components()) {
                if (dynamic_cast<engine::PointerHandler*>(c.get()) != nullptr) targets.push_back({path, r, &t});
                if (const auto* image = dynamic_cast<const engine::Image*>(c.get()); image && image->color.a >= 0.3f) {
                    visible.push_back({path, r, image->color});
                    if (image->color.a >= 0.9f) opaque.push_back(visible.back());
                }
                // A drop shadow is no text of its own: it sits under the text it darkens.
                const auto* text = dynamic_cast<const engine::Text*>(c.get());
                if (text && !text->text.empty() && text->color.a > 0.1f && t.GetGameObject().GetName() != "Shadow") {
                    texts.push_back({path, r, text->color});
                    behind.push_back(LastUnder(opaque, r.Center()));
                    backdrop.push_back(LastUnder(visible, r.Center()));
                }
            }
        }
        for (int i = 0; i < t.ChildCount(); ++i) {
            engine::Transform& child = *t.GetChild(i);
            if (child.GetGameObject().ActiveSelf()) Walk(child, path + "/" + child.GetGameObject().GetName());
        }
    }
};

/// WCAG contrast ratio of two sRGB colours (alpha ignored).
float ContrastRatio(const engine::Color& a, const engine::Color& b) {
    auto luminance = [](const engine::Color& c) {
        auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// What a finger meets on every screen of the game, at a phone's portrait size, a landscape window down to 540 px
// tall and a wide one: every control is at least 44 px each way, inside the window and clear of every other
// control; every text drawn on a solid face (button captions, badges) stands out from it by 3:1 at least, and
// every text written on a pill or panel keeps inside it.
TEST_F(PackagedGameStatePlayTest, EveryScreensControlsAreAFingersSizeApartAndLegibleInBothOrientations) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    SkinsScreen::instance->Open();
    RunFrames(30);
    const char* screens[] = {"MainMenuScreen", "GamePlayScreen", "GameOverScreen",    "LevelCompleteScreen",
                             "SettingsScreen", "PauseScreen",    "Skins/RunnerSkins", "Skins/PoleSkins"};
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{1280, 720}}) {
        const float scale = Resize(width, height);
        const engine::Rect window(0, 0, width / scale, height / scale);
        for (const char* name : screens) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " " + name);
            engine::Transform* screen = GameUI::instance->GetTransform().Find(std::string("Screens/") + name);
            ASSERT_NE(screen, nullptr);
            const ShownElements shown(*screen);
            EXPECT_FALSE(shown.targets.empty());
            for (std::size_t i = 0; i < shown.targets.size(); ++i) {
                const auto& [path, r, transform] = shown.targets[i];
                EXPECT_GE(std::min(r.width, r.height) * scale, 44.0f) << path << " is too small to tap";
                EXPECT_TRUE(window.Contains(r.Min()) && window.Contains(r.Max())) << path << " is off the screen";
                for (std::size_t j = i + 1; j < shown.targets.size(); ++j) {
                    const auto& other = shown.targets[j];
                    if (other.transform->IsChildOf(transform)) continue;
                    const bool apart = r.x >= other.rect.Max().x || other.rect.x >= r.Max().x ||
                                       r.y >= other.rect.Max().y || other.rect.y >= r.Max().y;
                    EXPECT_TRUE(apart) << path << " overlaps " << other.name;
                }
            }
            for (std::size_t i = 0; i < shown.texts.size(); ++i) {
                if (!shown.behind[i]) continue;
                const engine::Color text = shown.texts[i].color, face = shown.behind[i]->color;
                const engine::Color seen(text.r * text.a + face.r * (1 - text.a),
                                         text.g * text.a + face.g * (1 - text.a),
                                         text.b * text.a + face.b * (1 - text.a), 1.0f);
                EXPECT_GE(ContrastRatio(seen, face), 3.0f)
                    << shown.texts[i].name << " on " << shown.behind[i]->name << " is hard to read";
            }
            // A text shrinks to fit its own rectangle; on a pill or panel that rectangle must lie inside it, or a
            // long translation runs past the pill's ends.
            for (std::size_t i = 0; i < shown.texts.size(); ++i) {
                const std::optional<ShownElements::Painted>& pill = shown.backdrop[i];
                if (!pill || (pill->rect.width >= window.width && pill->rect.height >= window.height)) continue;
                const engine::Rect r = shown.texts[i].rect, p = pill->rect;
                EXPECT_TRUE(r.x >= p.x - 1 && r.y >= p.y - 1 && r.Max().x <= p.Max().x + 1 &&
                            r.Max().y <= p.Max().y + 1)
                    << shown.texts[i].name << " runs out of " << pill->name;
            }
        }
    }
}

// Every settings row sits inside the panel and on the screen, one under the other with the way back last, and is
// tall enough for a finger, in portrait and landscape windows.
TEST_F(PackagedGameStatePlayTest, TheSettingsRowsStackInsideThePanelWithBackLast) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    GameUI::instance->OpenScreen(GameScreenType::Settings);
    const std::string panelPath = "Screens/SettingsScreen/Panel";
    const char* rows[] = {"SettingsContent/SoundRow",
                          "SettingsContent/MusicRow",
                          "SettingsContent/VibrationRow",
                          "VolumeSliders/MusicVolumeRow",
                          "VolumeSliders/SoundVolumeRow",
                          "LanguageRow",
                          "BackButton"};
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{720, 960}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const float scale = Resize(width, height);
        const auto [panelBottom, panelTop] = VerticalSpan(panelPath);
        EXPECT_GE(panelBottom, 0.0f);
        EXPECT_LE(panelTop, height / scale);
        float above = panelTop;
        for (const char* row : rows) {
            const auto [bottom, top] = VerticalSpan(panelPath + "/" + row);
            EXPECT_LE(top, above) << row << " overlaps the row above it";
            EXPECT_GE(bottom, panelBottom) << row << " hangs out of the panel";
            if (width < height) {
                EXPECT_GE((top - bottom) * scale, 44.0f) << row << " is too small to tap";
            }
            above = bottom;
        }
    }
}

}  // namespace
