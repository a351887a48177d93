// Headless simulation speed as level validation runs it: the bot plays the first levels of the real content
// with no drawing and one fixed step per frame. Reports simulated seconds per wall-clock second (timesRealTime;
// the goal for 10 levels is at least 400). scripts/perf-targets.py measures the whole process the same way.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/PublisherNativeSdk.h"
#include "engine/platform/SdkSettings.h"
#include "game/assets/AssetManager.h"
#include "game/bot/AutoplayBot.h"
#include "game/flow/GameBoot.h"
#include "game/flow/LoadingScene.h"
#include "game/flow/Save.h"
#include "game/flow/SceneInitializer.h"
#include "game/sdk/Tribbon.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_AutoplaySimulationSpeed(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "skystilt-botbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dataDir = pattern;
    engine::DataFolder::SetPath(dataDir);
    engine::DataFolder::SetContentPath(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content");
    engine::Application::headless = true;
    engine::FileIo::SetWriteBehind(true);  // as the game saves
    const int levels = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Tribbon::ResetForTesting();
        engine::PublisherNativeSdk::Reset();
        engine::SdkSettings::Set({});
        Save::gameData = GameSaveData();
        Save::settingsData = SettingsSaveData();
        SceneInitializer::remotesLoaded = false;
        LoadingScene::passed = false;
        AssetManager::loadedAssets.clear();
        engine::AssetStore::Shared().Clear();
        std::error_code ec;
        std::filesystem::remove(dataDir / "SaveData.json", ec);

        const auto start = Clock::now();
        double simulated = 0.0;
        int completed = 0;
        {
            engine::Engine engine(engine::Engine::Settings{});
            GameBoot::Options options;
            options.draw = false;
            GameBoot boot(engine, options);
            if (!boot.Start()) {
                state.SkipWithError("the content did not boot");
                break;
            }
            auto finger = std::make_unique<engine::ScriptedInputBackend>();
            AutoplayBot bot(*finger, AutoplayBot::Options{levels, false, 240.0f});
            boot.Input()->AddBackend(std::move(finger));
            while (!bot.Done() && engine::Time::unscaledTime < 2000.0) {
                bot.Think();
                engine.Step(0.02f);
            }
            simulated = engine::Time::unscaledTime;
            for (const auto& r : bot.Results()) completed += r.completed ? 1 : 0;
        }
        engine::FileIo::FinishWrites();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["simulatedSeconds"] = simulated;
        state.counters["timesRealTime"] = simulated / wall;
        state.counters["levelsCompleted"] = completed;
    }
    engine::FileIo::SetWriteBehind(false);
    engine::DataFolder::SetContentPath({});
    engine::DataFolder::SetPath({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

BENCHMARK(BM_AutoplaySimulationSpeed)
    ->Arg(5)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
