// Start-up of the real content, headless: from a fresh engine (and a cold asset store) to the game manager's
// main menu, and on to the main menu with the cover faded away.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PublisherNativeSdk.h"
#include "engine/platform/SdkSettings.h"
#include "game/assets/AssetManager.h"
#include "game/flow/GameBoot.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadingScene.h"
#include "game/flow/Save.h"
#include "game/flow/SceneInitializer.h"
#include "game/sdk/Tribbon.h"
#include "game/ui/ScreenFade.h"

namespace {

using Clock = std::chrono::steady_clock;

void ResetProcessState(const std::filesystem::path& dataDir) {
    engine::StaticResets::ResetAll();
    std::error_code ec;
    for (const char* f : {"SaveData.json", "Settings.json", "TribbonSettings.json", "analytics.jsonl"})
        std::filesystem::remove(dataDir / f, ec);
}

void BM_StartupToMainMenu(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "skystilt-flowbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dataDir = pattern;
    engine::DataFolder::SetPath(dataDir);
    engine::DataFolder::SetContentPath(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content");
    engine::Application::headless = true;
    double menuMs = 0.0, fadeMs = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        ResetProcessState(dataDir);
        const auto start = Clock::now();
        {
            engine::Engine engine(engine::Engine::Settings{});
            GameBoot boot(engine, GameBoot::Options{});
            if (!boot.Start()) {
                state.SkipWithError("the content did not boot");
                break;
            }
            auto inMenu = [] {
                GameManager* gm = GameManager::instance.Get();
                return gm != nullptr && gm->currentGameState == GameState::MainMenu;
            };
            while (!inMenu() && engine::Time::unscaledTime < 30.0) engine.Step(1.0f / 60.0f);
            menuMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            frames = engine::Time::frameCount;
            auto faded = [] {
                ScreenFade* fade = ScreenFade::instance.Get();
                return fade != nullptr && !fade->IsFading();
            };
            while (!faded() && engine::Time::unscaledTime < 30.0) engine.Step(1.0f / 60.0f);
            fadeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            state.SetIterationTime(menuMs / 1000.0);
        }
        state.counters["toMainMenuMs"] = menuMs;
        state.counters["toFadeUpMs"] = fadeMs;
        state.counters["framesToMainMenu"] = static_cast<double>(frames);
    }
    ResetProcessState(dataDir);
    engine::DataFolder::SetContentPath({});
    engine::DataFolder::SetPath({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

BENCHMARK(BM_StartupToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
