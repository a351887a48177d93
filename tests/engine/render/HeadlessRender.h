#pragma once
// Test harness for the presentation layer: a fresh headless engine with the render module on the null
// backend and the input module on a scripted backend, the screen at 540 x 960.
#include <memory>

#include "TestSupport.h"
#include "engine/core/StaticResets.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/TextSprites.h"

namespace engine::test {

class HeadlessRender : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        render = std::make_unique<RenderModule>(std::make_unique<NullBackend>());
        input = std::make_unique<InputModule>();
        script = static_cast<ScriptedInputBackend*>(input->AddBackend(std::make_unique<ScriptedInputBackend>()));
        GetEngine().AddModule(input.get());
        GetEngine().AddModule(render.get());
    }
    void TearDown() override {
        GetEngine().RemoveModule(render.get());
        GetEngine().RemoveModule(input.get());
        EngineFixture::TearDown();
        render.reset();
        input.reset();
        // Again once the modules are gone: their shutdown may have left state behind.
        StaticResets::ResetAll();
    }
    const RenderBackend::FrameStats& Stats() const { return render->Stats(); }

    std::unique_ptr<RenderModule> render;
    std::unique_ptr<InputModule> input;
    ScriptedInputBackend* script = nullptr;
};

}  // namespace engine::test
