#pragma once
// The packaged game booted in a real window (OpenGL renderer, SDL input), with frames that swap the window,
// mouse clicks at points of the 1080 x 1920 reference layout and screenshots into the temporary folder. Skips
// when no window or GL context can be had.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"

class GameWindowFixture : public engine::test::EngineFixture {
protected:
    /// Screenshots are written as <temporary folder>/<shotPrefix><name>.png.
    explicit GameWindowFixture(std::string shotPrefix) : prefix(std::move(shotPrefix)) {}

    void SetUp() override {
        EngineFixture::SetUp();
        engine::DataFolder::SetContentPath(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content");
        window = std::make_unique<engine::Window>();
        engine::Window::Settings s;
        s.title = "Skystilt window test";
        if (!window->Open(s)) GTEST_SKIP() << "no display for a GL window";
        BeforeBoot();
        Boot();
        if (!boot->HasGl()) GTEST_SKIP() << "no OpenGL 3.3 core context";
    }
    void TearDown() override {
        boot.reset();
        window.reset();
        engine::DataFolder::SetContentPath({});
        EngineFixture::TearDown();
    }
    /// Runs once the window is open, before the game boots (save files, seeds).
    virtual void BeforeBoot() {}

    void Boot() {
        GameBoot::Options options;
        options.headless = false;
        boot = std::make_unique<GameBoot>(GetEngine(), options);
        ASSERT_TRUE(boot->Start());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            GetEngine().RunFrames(1);
            window->SwapBuffers();
        }
    }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    /// A mouse event at a point of the reference layout, measured from the top-left corner.
    SDL_Event Mouse(Uint32 type, float refX, float refYFromTop) const {
        const float scale = static_cast<float>(engine::Screen::width) / 1080.0f;
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window->Handle());
            e.motion.x = static_cast<int>(refX * scale);
            e.motion.y = static_cast<int>(refYFromTop * scale);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(window->Handle());
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(refX * scale);
            e.button.y = static_cast<int>(refYFromTop * scale);
            e.button.clicks = 1;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        return e;
    }
    /// A left click at a point of the reference layout, measured from the top-left corner.
    void Click(float refX, float refYFromTop) {
        SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, refX, refYFromTop);
        SDL_PushEvent(&e);
        Frames(2);
        e = Mouse(SDL_MOUSEBUTTONUP, refX, refYFromTop);
        SDL_PushEvent(&e);
        Frames(2);
    }
    std::filesystem::path Shot(const std::string& name, int width = 540, int height = 960) {
        const auto file = std::filesystem::temp_directory_path() / (prefix + name + ".png");
        std::filesystem::remove(file);
        boot->Render()->RequestScreenshot(file, width, height);
        Frames(2);
        EXPECT_TRUE(std::filesystem::exists(file)) << name;
        return file;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<GameBoot> boot;

private:
    std::string prefix;
};
