// Rendering: a frame of 2,000 static cubes with fog and a full-screen UI at 540 x 960 in the real
// window (run under Xvfb on llvmpipe), batched and unbatched, beside a clear-only frame of the same run.
// real_time is the whole frame (engine step, GL work, swap); cpu_time is the main thread's share. Skips
// when no window can be opened. Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// for medians.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

enum class Scene { ClearOnly, Unbatched, Batched };

// Owns what one benchmark run needs. The window is declared first, so it is destroyed last and
// outlives the renderer that draws into it. The cubes hold the address of cubeMaterial, which
// stays valid because the destructor body drops the engine before any member goes.
struct Stage {
    Window window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderModule> render;
    Material cubeMaterial;

    // Returns false when the window or the GL functions are not available, and leaves engine and
    // render null, which the destructor copes with. The backend is initialised after the window
    // opens because loading GL needs a current context. AddModule gets a raw pointer, so ownership
    // of the module stays here.
    bool Open() {
        Log::SetStderrEnabled(false);
        Window::Settings s;
        s.vsync = false;  // measure the frame itself, not the display's pace
        if (!window.Open(s)) return false;
        auto gl = std::make_unique<GlBackend>();
        if (!gl->Initialize()) return false;
        engine = std::make_unique<Engine>();
        render = std::make_unique<RenderModule>(std::move(gl));
        engine->AddModule(render.get());
        return true;
    }
    // The order matters: the engine holds a raw pointer to the render module, so it goes first,
    // and the module goes while the window still exists. The static state is reset once both are
    // gone, ready for the next benchmark in the same process.
    ~Stage() {
        engine.reset();
        render.reset();
        StaticResets::ResetAll();
    }

    // ClearOnly stops after the camera. The two cube scenes are built alike up to the Combine
    // call, so the gap between their times comes from batching alone.
    void Build(Scene scene) {
        GameObject* camGo = GameObject::Create("Camera");
        camGo->SetTag("MainCamera");
        auto* cam = camGo->AddComponent<Camera>();
        cam->backgroundColor = {0.55f, 0.7f, 0.9f, 1};
        cam->farClipPlane = 250.0f;
        camGo->GetTransform().SetPosition({0, 12, -20});
        camGo->GetTransform().SetRotation(Quaternion::Euler(25, 0, 0));
        if (scene == Scene::ClearOnly) return;

        RenderSettings::fog = true;
        // Fog has the background's colour and ends at the far clip plane's distance of 250, so
        // what it fades blends into the cleared background.
        RenderSettings::fogColor = {0.55f, 0.7f, 0.9f, 1};
        RenderSettings::fogStartDistance = 25.0f;
        RenderSettings::fogEndDistance = 250.0f;
        RenderSettings::ambientLight = {0.45f, 0.45f, 0.5f, 1};
        Shader::SetGlobalFloat("_MinRadialFog", 30.0f);
        Shader::SetGlobalFloat("_MaxRadialFog", 120.0f);
        GameObject* sun = GameObject::Create("Sun");
        sun->AddComponent<Light>()->intensity = 0.55f;
        sun->GetTransform().SetRotation(Quaternion::Euler(50, 330, 0));

        cubeMaterial.SetColor("_Color", {0.9f, 0.5f, 0.3f, 1});
        GameObject* level = GameObject::Create("Level");
        for (int i = 0; i < 2000; ++i) {
            GameObject* go = GameObject::Create("Cube", level);
            // Set in the unbatched scene too, so that the flag itself makes no difference between
            // the two.
            go->SetStatic(true);
            // A grid of 40 columns and 50 rows: x runs from -40 to 38, z from 0 to 147, and y
            // takes the heights 0, 1 and 2. Cube 85, for example, is in column 5 and row 2, with
            // 595 % 3 = 1, so it sits at (-30, 1, 6).
            go->GetTransform().SetPosition({static_cast<float>(i % 40) * 2.0f - 40.0f, static_cast<float>((i * 7) % 3),
                                            static_cast<float>(i / 40) * 3.0f});
            auto* r = go->AddComponent<MeshRenderer>();
            r->SetMeshName("Cube");
            r->SetSharedMaterial(&cubeMaterial);
        }
        // Combine is given the parent, so it has to run after the cubes have been created under
        // it.
        if (scene == Scene::Batched) StaticBatching::Combine(level);

        // A HUD over the whole screen: a tinted full-screen panel, a progress bar and labels.
        GameObject* canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<Canvas>();
        canvasGo->AddComponent<CanvasScaler>();
        auto add = [&](const char* name, Vector2 amin, Vector2 amax, Vector2 pos, Vector2 size) {
            GameObject* go = GameObject::Create(name, canvasGo);
            auto* rt = go->AddComponent<RectTransform>();
            rt->anchorMin = amin;
            rt->anchorMax = amax;
            rt->anchoredPosition = pos;
            rt->sizeDelta = size;
            return go;
        };
        add("Panel", {0, 0}, {1, 1}, {}, {})->AddComponent<Image>()->color = {0, 0, 0, 0.15f};
        auto* bar = add("Progress", {0.5f, 1}, {0.5f, 1}, {0, -150}, {800, 60})->AddComponent<Image>();
        bar->type = Image::Type::Filled;
        bar->fillMethod = Image::FillMethod::Horizontal;
        bar->fillAmount = 0.4f;
        for (int i = 0; i < 6; ++i) {
            // Six rows, 120 apart and centred on the middle of the screen: offsets 300, 180, 60,
            // -60, -180 and -300.
            auto* t = add("Label", {0, 0.5f}, {1, 0.5f}, {0, 300.0f - i * 120.0f}, {-100, 100})->AddComponent<Text>();
            t->text = "<b>Level</b> <color=#FFD700>" + std::to_string(i + 1) + "</color> gems 1.5K";
            t->fontSize = 80;
            t->alignment = TextLayout::Alignment::MiddleCenter;
        }
    }

    void Frame() {
        // The step is a constant 1/60 s of simulated time, however long the frame really took, so
        // runs stay comparable.
        engine->Step(1.0f / 60.0f);
        window.SwapBuffers();
    }
};

void RunScene(benchmark::State& state, Scene scene) {
    Stage stage;
    if (!stage.Open()) {
        state.SkipWithError("no window or GL context (run under xvfb-run)");
        return;
    }
    stage.Build(scene);
    // These frames run before the benchmark loop starts its clock, which keeps one-off work out of
    // the result.
    for (int i = 0; i < 10; ++i) stage.Frame();  // uploads, font atlas, batch meshes
    for (auto _ : state) stage.Frame();
    const auto& s = stage.render->Stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["ui_elements"] = s.uiElements;
    // A rate counter is divided by the elapsed time, so 120 iterations in 0.6 s are reported as
    // 200 frames per second.
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderClearOnly(benchmark::State& state) { RunScene(state, Scene::ClearOnly); }
void BM_Render2000CubesUnbatched(benchmark::State& state) { RunScene(state, Scene::Unbatched); }
void BM_Render2000CubesBatched(benchmark::State& state) { RunScene(state, Scene::Batched); }

// UseRealTime makes wall time the measure, since software rendering on other threads would not
// show in the main thread's CPU time.
BENCHMARK(BM_RenderClearOnly)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();
BENCHMARK(BM_Render2000CubesUnbatched)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();
BENCHMARK(BM_Render2000CubesBatched)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();

}  // namespace
