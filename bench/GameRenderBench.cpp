// A rendered frame of the packaged game at 540 x 960 in the real window (run under Xvfb on llvmpipe): the first
// level running, drawn plain, with the sun's shadow map, and with shadows and 4x multisampling, beside a
// clear-only frame of the same run. real_time is the whole frame (engine step, GL work, swap); cpu_time is the
// main thread's share. Skips when no window or GL context can be had.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/flow/GameBoot.h"
#include "game/flow/GameManager.h"
#include "game/ui/ScreenFade.h"

namespace {

// Times one frame in a real window through a single routine, so the four looks share their set-up
// and the timed code. The routine points the data folder at a temporary directory, opens the
// window, builds the engine, runs untimed frames and then times the rest. The clear-only look adds
// a bare render module and a camera; the others boot the game, wait for its menu, start a run and
// only then set the quality. Process-wide settings are put back after the timing.
enum class Look { ClearOnly, Plain, Shadows, ShadowsMsaa4 };

void RunGameFrame(benchmark::State& state, Look look) {
    engine::Log::SetStderrEnabled(false);
    // mkdtemp overwrites the six X characters in this string with a unique suffix, so folder holds
    // the real path afterwards.
    std::string folder = (std::filesystem::temp_directory_path() / "skystilt-renderbench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::DataFolder::SetPath(folder);
    engine::DataFolder::SetContentPath(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content");
    {
        // Declared before the engine and the game, so that both are destroyed while the window
        // still exists.
        engine::Window window;
        engine::Window::Settings ws;
        ws.vsync = false;  // measure the frame itself, not the display's pace
        if (!window.Open(ws)) {
            state.SkipWithError("no window (run under xvfb-run)");
            return;
        }
        engine::Application::headless = false;
        engine::Engine engine(engine::Engine::Settings{});
        // Both branches time this same lambda. It passes a fixed 1/60 s step, however long the
        // frame takes to draw.
        auto frame = [&] {
            engine.Step(1.0f / 60.0f);
            window.SwapBuffers();
        };
        if (look == Look::ClearOnly) {
            auto render = std::make_unique<engine::RenderModule>(std::make_unique<engine::GlBackend>());
            auto* gl = static_cast<engine::GlBackend*>(&render->Backend());
            if (!gl->Initialize()) {
                state.SkipWithError("no OpenGL 3.3 core context");
                return;
            }
            engine.AddModule(render.get());
            engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
            for (int i = 0; i < 10; ++i) frame();
            for (auto _ : state) frame();
            // The engine was given a raw pointer to a module this block owns, so the module must
            // be removed before render is destroyed.
            engine.RemoveModule(render.get());
        } else {
            GameBoot::Options options;
            options.headless = false;
            auto boot = std::make_unique<GameBoot>(engine, options);
            if (!boot->Start() || !boot->HasGl()) {
                state.SkipWithError("the game did not boot with OpenGL");
                return;
            }
            // The menu counts as reached only when its fade has ended too. The loop below gives up
            // after 30 seconds of engine time and carries on.
            auto inMenu = [] {
                const GameManager* gm = GameManager::instance.Get();
                const ScreenFade* fade = ScreenFade::instance.Get();
                return gm && gm->currentGameState == GameState::MainMenu && fade && !fade->IsFading();
            };
            while (!inMenu() && engine::Time::unscaledTime < 30.0) frame();
            if (GameManager* gm = GameManager::instance.Get()) gm->StartGame();
            for (int i = 0; i < 90; ++i) frame();  // into the run, past the camera's blend
            // Set once the run has started, so nothing done during boot can override it. Plain
            // gives no shadows and 0 samples, ShadowsMsaa4 gives shadows and 4.
            engine::QualitySettings::shadows = look != Look::Plain;
            engine::QualitySettings::antiAliasing = look == Look::ShadowsMsaa4 ? 4 : 0;
            // Untimed, so the one-off cost of the switch stays out of the figures.
            for (int i = 0; i < 10; ++i) frame();
            for (auto _ : state) frame();
            state.counters["draw_calls"] = boot->Render()->Stats().drawCalls;
            state.counters["shadow_draw_calls"] = boot->Render()->Stats().shadowDrawCalls;
            boot.reset();
        }
        // kIsRate divides by the elapsed time, which is wall time here: 120 frames in 2 seconds
        // give 60.
        state.counters["frames_per_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    engine::QualitySettings::Reset();
    engine::RenderSettings::Reset();
    engine::Shader::ClearGlobals();
    engine::DataFolder::SetContentPath({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void BM_GameFrameClearOnly(benchmark::State& state) { RunGameFrame(state, Look::ClearOnly); }
void BM_GameFramePlain(benchmark::State& state) { RunGameFrame(state, Look::Plain); }
void BM_GameFrameShadows(benchmark::State& state) { RunGameFrame(state, Look::Shadows); }
void BM_GameFrameShadowsMsaa4(benchmark::State& state) { RunGameFrame(state, Look::ShadowsMsaa4); }

// A fixed count makes each run cover the same stretch: 120 frames are 2 seconds of game time.
BENCHMARK(BM_GameFrameClearOnly)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();
BENCHMARK(BM_GameFramePlain)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();
BENCHMARK(BM_GameFrameShadows)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();
BENCHMARK(BM_GameFrameShadowsMsaa4)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace
