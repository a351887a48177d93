/*
 * Brings the game up on an engine the caller owns and takes it down again. Start opens the asset
 * store first because the project settings come from it, and those settings feed the physics world
 * and the fixed time step. The modules are then made and added, and the first scene is requested
 * last, once its source provider is in place. The boot owns the modules while the engine is handed
 * plain pointers, so Teardown must remove them before the members are destroyed.
 */
#include "game/flow/GameBoot.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/JsonAsset.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/GlBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderModule.h"
#include "game/sdk/TribbonConfig.h"

namespace {

constexpr float MIN_FIXED_STEP = 0.001f;
constexpr float MAX_FIXED_STEP = 0.1f;

}  // namespace

GameBoot::GameBoot(engine::Engine& e, Options o) : host(&e), options(std::move(o)) {}

GameBoot::~GameBoot() { Teardown(); }

bool GameBoot::Start() {
    if (started) return true;
    started = true;
    engine::AssetStore& store = engine::AssetStore::Shared();
    const std::filesystem::path root =
        options.contentRoot.empty() ? engine::DataFolder::ContentPath() : options.contentRoot;
    if (!store.Initialize(root)) {
        engine::Log::Error("The content catalogue in {0} could not be read; the game can't start", root.string());
        return false;
    }

    engine::PhysicsSettings physicsSettings;
    std::string problem;
    // A missing asset and one that is not a JsonAsset both end in the else branch: the cast gives
    // null for either, and physicsSettings keeps its defaults.
    if (auto* settings = dynamic_cast<engine::JsonAsset*>(store.LoadSync(PROJECT_SETTINGS_KEY, problem))) {
        const engine::Json& doc = settings->Document();
        physicsSettings = engine::PhysicsSettings::FromJson(doc);
        const engine::Json* time = doc.is_object() && doc.contains("time") ? &doc["time"] : nullptr;
        if (time && time->is_object() && time->contains("fixedDeltaTime") && (*time)["fixedDeltaTime"].is_number()) {
            const float step = (*time)["fixedDeltaTime"].get<float>();
            // Both limits are included: 0.02 is taken, while 0.5 leaves the earlier step in force.
            if (step >= MIN_FIXED_STEP && step <= MAX_FIXED_STEP)
                engine::Time::fixedDeltaTime = step;
            else
                engine::Log::Warning("Project settings: fixedDeltaTime {0} is outside 0.001..0.1; keeping {1}", step,
                                     engine::Time::fixedDeltaTime);
        }
    } else {
        engine::Log::Warning("Project settings '{0}' not loaded ({1}); using the engine defaults", PROJECT_SETTINGS_KEY,
                             problem);
    }

    physics = std::make_unique<engine::PhysicsWorld>(physicsSettings);
    input = std::make_unique<engine::InputModule>();
    if (!options.headless) input->AddBackend(std::make_unique<engine::SdlInputBackend>());
    engine::AudioModule::Settings audioSettings;
    audioSettings.output = options.headless ? engine::AudioModule::Output::Null : engine::AudioModule::Output::Auto;
    audio = std::make_unique<engine::AudioModule>(audioSettings);
    std::unique_ptr<engine::RenderBackend> backend;
    if (!options.headless) {
        auto gl = std::make_unique<engine::GlBackend>();
        // hasGl is set only once Initialize succeeds; on failure gl is dropped and backend stays
        // null for the fallback below.
        if (gl->Initialize()) {
            backend = std::move(gl);
            hasGl = true;
        } else {
            engine::Log::Error("OpenGL renderer could not start; drawing nothing");
        }
    }
    // Without GL nothing is drawn and nothing reads the counts: the null backend skips the frames.
    if (!backend) backend = std::make_unique<engine::NullBackend>(false);
    render = std::make_unique<engine::RenderModule>(std::move(backend));
    host->AddModule(input.get());
    host->AddModule(physics.get());
    host->AddModule(audio.get());
    // With draw off the module still exists and Render() returns it, but it is not added to the
    // engine.
    if (options.draw) host->AddModule(render.get());

    TribbonConfig::init();
    host->Scenes().SetSourceProvider(store.SceneSourceProvider());
    host->Scenes().LoadSceneAsync(options.firstScene, engine::SceneManager::LoadSceneMode::Single);
    return true;
}

void GameBoot::Teardown() {
    // Comparing pointers avoids touching host once that engine is no longer the current one.
    if (!started || engine::Engine::Current() != host) return;
    // Scenes first: their components still talk to the modules while they are destroyed.
    engine::EngineModule* modules[] = {input.get(), physics.get(), audio.get(), render.get()};
    // The pointers are null when Start stopped at the catalogue.
    for (engine::EngineModule* m : modules)
        if (m) m->Shutdown();
    // Scenes still there after one UnloadAll get another try, up to eight passes, so scenes that
    // keep coming back can't hold up the teardown for ever.
    for (int pass = 0; pass < 8 && (host->Scenes().SceneCount() > 0 || host->Scenes().HasDontDestroyOnLoadScene());
         ++pass)
        host->Scenes().UnloadAll();
    for (engine::EngineModule* m : modules)
        if (m) host->RemoveModule(m);
    host->Scenes().SetSourceProvider(nullptr);
}
