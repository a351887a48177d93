// UI toolkit: a 20-card carousel being dragged, headless. One frame is the engine step (the carousel's fixed
// steps with its drag, layout, wraps, distance curves and tint) plus building the UI's geometry for the frame
// (the cards with their drop shadows). Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// for medians.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "game/ui/InfiniScrollRect.h"
#include "game/ui/UIShadow.h"
#include "game/util/Curves.h"

namespace {

using namespace engine;
using Kelvaro::UI::InfiniScrollRect;

// Holds a carousel that is already being dragged when the constructor returns. The renderer and
// draw list live as long as the stage, so each measured frame works with the same two objects.
struct CarouselStage {
    std::unique_ptr<Engine> engine;
    InfiniScrollRect* list = nullptr;
    UiRenderer renderer;
    UiDrawList drawList;

    explicit CarouselStage(int cards) {
        Log::SetStderrEnabled(false);
        engine = std::make_unique<Engine>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        (void)scaler;
        // Created inactive and switched on after the cards and the scroll component are in place,
        // so the list starts with its full set of children.
        GameObject* go = GameObject::Create("Carousel", canvas, false);
        auto* rect = go->AddComponent<RectTransform>();
        rect->sizeDelta = {1080, 420};
        go->AddComponent<Image>()->color = {0, 0, 0, 0};
        // Each card carries seven visible elements: its own image, five figure images and a label.
        // Twenty cards therefore make 140, besides the shadows.
        for (int i = 0; i < cards; ++i) {
            GameObject* card = GameObject::Create("Card" + std::to_string(i), go);
            card->AddComponent<RectTransform>()->sizeDelta = {250, 330};
            card->AddComponent<CanvasGroup>();
            card->AddComponent<Image>();
            card->AddComponent<Kelvaro::UI::UIShadow>();
            for (int part = 0; part < 5; ++part) {
                GameObject* figure = GameObject::Create("Color" + std::to_string(part), card);
                figure->AddComponent<RectTransform>()->sizeDelta = {60, 80};
                figure->AddComponent<Image>();
            }
            GameObject* name = GameObject::Create("Name", card);
            name->AddComponent<RectTransform>()->sizeDelta = {240, 60};
            name->AddComponent<Text>()->SetText("Card " + std::to_string(i));
        }
        list = go->AddComponent<InfiniScrollRect>();
        // Cards are 250 wide, so a spacing of 300 leaves a gap of 50 between neighbours at full
        // size.
        list->spacing = 300;
        list->transformationDistance = 1500;
        // Position, rotation and scaling are all switched on with the same curve, so that no part
        // of the distance effects is left out of the measurement.
        list->transforming.usePosition = list->transforming.useRotation = list->transforming.useScaling = true;
        list->transforming.positionCurve = list->transforming.rotationCurve = list->transforming.scalingCurve =
            Kelvaro::Math::Curves::smooth;
        list->coloring.colorElements = true;
        list->coloring.coloringType = InfiniScrollRect::ColorType::CanvasGroup;
        list->coloring.curve = Kelvaro::Math::Curves::smooth;
        go->SetActive(true);
        engine->RunFrames(2);
        // The pointer is moved before the button goes down, so the press happens at the right
        // place, and a frame passes before Grab is called with the same point. The button is not
        // released while the stage lives, which keeps the drag going.
        Input::FeedMouseMove({270, 300});
        Input::FeedMouseButton(0, true);
        engine->RunFrames(1);
        list->Grab({270, 300});
    }
    ~CarouselStage() {
        // Input is static, and without this reset the held button would still be down for the next
        // stage.
        Input::Reset();
        engine.reset();
    }
};

// The finger sweeps back and forth across the screen.
struct Sweep {
    float x = 270.0f, dx = 9.0f;
    void Next() {
        x += dx;
        // Turns round after passing a limit, and the next step leads back inside, so the finger
        // cannot get stuck at an edge. From 270 it takes 28 steps of 9 to reach 522, then goes
        // down to 18 and turns again.
        if (x > 520.0f || x < 20.0f) dx = -dx;
        Input::FeedMouseMove({x, 300});
    }
};

void BM_CarouselDragFrame(benchmark::State& state) {
    CarouselStage stage(static_cast<int>(state.range(0)));
    Sweep finger;
    for (auto _ : state) {
        finger.Next();
        stage.engine->RunFrames(1);
        // Without clearing, the geometry would pile up from frame to frame, and the vertex counter
        // below would no longer describe a single frame.
        stage.drawList.Clear();
        stage.renderer.BuildOverlay(stage.drawList, 540, 960);
        // Keeps the compiler from dropping the geometry work because nothing reads its result.
        benchmark::DoNotOptimize(stage.drawList.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(stage.drawList.vertices.size());
    // Should read 1. A 0 means the drag was lost on the way and the times describe a carousel that
    // was not being dragged.
    state.counters["grabbed"] = stage.list->grabbed ? 1.0 : 0.0;
}
BENCHMARK(BM_CarouselDragFrame)->Arg(20)->Unit(benchmark::kMicrosecond);

// The carousel's own share: one fixed step of drag, layout and snapping.
void BM_CarouselDragFixedStep(benchmark::State& state) {
    CarouselStage stage(static_cast<int>(state.range(0)));
    Sweep finger;
    for (auto _ : state) {
        finger.Next();
        // Called directly instead of through the engine, so neither the other components nor the
        // frame's own work are included.
        stage.list->FixedUpdate();
    }
    state.counters["grabbed"] = stage.list->grabbed ? 1.0 : 0.0;
}
BENCHMARK(BM_CarouselDragFixedStep)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
