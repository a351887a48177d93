#pragma once
// A bare engine (no game) drawing through the OpenGL backend into a real window, with every registered static
// reset before and after. Skips when no window or GL context can be had.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"

namespace engine::test {

class GlWindowFixture : public ::testing::Test {
protected:
    /// With `sdlInput`, the window's mouse and keyboard reach Input through an input module.
    explicit GlWindowFixture(std::string windowTitle, bool sdlInput = false)
        : title(std::move(windowTitle)), withInput(sdlInput) {}

    void SetUp() override {
        Log::SetStderrEnabled(false);
        StaticResets::ResetAll();
        window = std::make_unique<Window>();
        Window::Settings s;
        s.title = title;
        if (!window->Open(s)) GTEST_SKIP() << "no display for a GL window";
        auto gl = std::make_unique<GlBackend>();
        if (!gl->Initialize()) GTEST_SKIP() << "no OpenGL 3.3 core context";
        engine = std::make_unique<Engine>();
        render = std::make_unique<RenderModule>(std::move(gl));
        if (withInput) {
            input = std::make_unique<InputModule>(std::make_unique<SdlInputBackend>());
            engine->AddModule(input.get());
        }
        engine->AddModule(render.get());
    }
    void TearDown() override {
        engine.reset();
        render.reset();
        input.reset();
        window.reset();
        StaticResets::ResetAll();
        Log::SetStderrEnabled(true);
    }

    /// Renders one frame into <temporary folder>/<fileName> at 540 x 960 and returns the file's path (the picture
    /// stays there to be looked at).
    std::filesystem::path Screenshot(const std::string& fileName) {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / fileName;
        std::filesystem::remove(file);
        render->RequestScreenshot(file, 540, 960);
        engine->RunFrames(1);
        window->SwapBuffers();
        return file;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderModule> render;
    std::unique_ptr<InputModule> input;

private:
    std::string title;
    bool withInput;
};

}  // namespace engine::test
