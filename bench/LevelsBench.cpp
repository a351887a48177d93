// Level spawn: from the assets-ready call to the level set up (level data, patterns, finisher, environment,
// path), with the content's assets already loaded. Run with --benchmark_filter=Levels; medians come from the
// repetitions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Camera.h"
#include "engine/render/StaticBatching.h"
#include "game/assets/AssetManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelGenerator.h"
#include "game/levels/LevelManager.h"
#include "game/sdk/Tribbon.h"

namespace {

// Spawns a level repeatedly in one small world. Each Spawn removes the last level's objects and
// creates new level systems with the clock stopped, then times the set-up until the level reports
// ready. A benchmark builds the world, sets the remote config and only then spawns, because each
// Spawn parses the levels again. The asset store and the config are shared by the process, so the
// world clears the first when it is built and resets the second when it is destroyed.
struct LevelsWorld {
    LevelsWorld() {
        // Any value of the variable turns the log on, even an empty one.
        engine::Log::SetStderrEnabled(std::getenv("SKYSTILT_BENCH_LOG") != nullptr);
        engine->Scenes().CreateScene("Bench");
        const std::filesystem::path content = std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content";
        engine::DataFolder::SetContentPath(content);
        // Each world starts from a fresh store; the asset manager's process-wide load table goes with it.
        AssetManager::loadedAssets.clear();
        engine::AssetStore::Shared().Clear();
        engine::AssetStore::Shared().Initialize(content);
        auto* assets = engine::GameObject::Create("AssetManager")->AddComponent<AssetManager>();
        assets->layers.ground = 512;
        for (const char* key : {"Environment_Meadow", "Environment_Desert", "Environment_Glacier"})
            assets->environments.emplace_back(key);
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    }
    ~LevelsWorld() {
        // Drops the config a benchmark has put in, so the next one starts from the defaults.
        Tribbon::remoteConfig = RemoteGameConfig();
        engine::Log::SetStderrEnabled(true);
    }

    /// One spawn of `index`, timed from the assets-ready call to the path set-up.
    void Spawn(benchmark::State& state, int index) {
        state.PauseTiming();
        if (systems) engine::DestroyImmediate(systems);
        if (LevelGenerator* old = LevelGenerator::instance.Get())
            if (old->levelInstance) engine::DestroyImmediate(&old->levelInstance->GetGameObject());
        engine::StaticBatching::Purge();
        // Runs with the clock stopped, so work that the teardown leaves for the next frame isn't
        // charged to the spawn.
        engine->RunFrames(1);
        Save::gameData.currentLevel = index;
        systems = engine::Instantiate(engine::AssetStore::Shared().LoadSync<engine::GameObject>("LevelSystems"));
        // Looked up anew each time, because the systems have just been replaced.
        LevelManager* levels = LevelManager::instance.Get();
        levels->ParseJsonLevels();
        state.ResumeTiming();
        // The timing covers this call and then whole engine frames, so other work in those frames
        // counts too. If the level is ready at once, no frame is run.
        levels->OnAssetsInitialized();
        while (!levels->IsLevelReady()) engine->RunFrames(1);
        benchmark::DoNotOptimize(levels->currentLevelLength);
    }

    // The initializer makes it before the constructor body needs it to create the scene. Inside
    // the struct, engine:: still names the namespace while engine-> is this member.
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(engine::Engine::Settings{});
    engine::GameObject* systems = nullptr;
};

void BM_LevelsSpawnLongestPackagedLevel(benchmark::State& state) {
    LevelsWorld world;
    Tribbon::remoteConfig = RemoteGameConfig();
    for (auto _ : state) world.Spawn(state, 7);  // Level_0004, ten patterns
    state.counters["patterns"] = static_cast<double>(LevelManager::instance->currentLevelPatternsCount);
}
// Each repetition calls the function again and so gets a world of its own.
BENCHMARK(BM_LevelsSpawnLongestPackagedLevel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_LevelsSpawnRandomized12Patterns(benchmark::State& state) {
    LevelsWorld world;
    const auto text = engine::FileIo::ReadText(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content" / "config" /
                                               "GameConfig_299_0.1.0.json");
    // A missing file leaves the config as it was; the two changes below apply either way.
    if (text) engine::RecordJson::Read(engine::Json::parse(*text)["game_config"], Tribbon::remoteConfig, "bench");
    // Leaves no manual level in the config, and the entry below becomes the only rhythm.
    Tribbon::remoteConfig.manualLevelsJson.manualLevels.clear();
    Tribbon::remoteConfig.randomizedLevelRythmsJson.randomizedLevelRythms = {{0, "10"}};
    for (auto _ : state) world.Spawn(state, 30);
    state.counters["patterns"] = static_cast<double>(LevelManager::instance->currentLevelPatternsCount);
}
BENCHMARK(BM_LevelsSpawnRandomized12Patterns)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
