#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "BuildInfo.h"
#include "engine/assets/ContentValidator.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/LogFile.h"
#include "engine/render/FramePacer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "game/flow/GameBoot.h"
#include "game/flow/GameManager.h"

namespace app {
namespace {
using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
}  // namespace

bool GameApp::PrepareFolders() {
    if (!cl.dataDir.empty()) engine::DataFolder::SetPath(cl.dataDir);
    if (!cl.contentDir.empty()) {
        if (!std::filesystem::is_directory(cl.contentDir)) {
            engine::Log::Error("Content folder {0} does not exist", cl.contentDir);
            return false;
        }
        engine::DataFolder::SetContentPath(cl.contentDir);
    }
    engine::LogFile::Open();
    return true;
}

int GameApp::RunValidateContent() {
    engine::Log::Info("Validating content in {0}", engine::DataFolder::ContentPath().string());
    engine::Application::headless = true;
    engine::Engine::Settings settings;
    settings.headless = true;
    engine::Engine engine(settings);
    const int problems = engine::ContentValidator::Run(engine::DataFolder::ContentPath());
    if (problems == 0) {
        engine::Log::Info("Content is valid");
        return 0;
    }
    engine::Log::Error("Content has {0} problem(s)", problems);
    return 1;
}

int GameApp::Run() {
    const auto start = Clock::now();
    report.seed = cl.seed;
    if (!PrepareFolders()) return 2;
    engine::Log::Info("Skystilt {0} (content {1}){2}", engine::build::APP_VERSION, engine::build::CONTENT_VERSION,
                      cl.headless ? " headless" : "");
    if (cl.validateContent) {
        int rc = RunValidateContent();
        engine::LogFile::Close();
        return rc;
    }

    // The window comes first: the GL backend the boot creates needs its context.
    std::unique_ptr<engine::Window> window;
    if (!cl.headless) {
        window = std::make_unique<engine::Window>();
        engine::Window::Settings ws;
        ws.fullscreen = cl.fullscreen;
        if (!window->Open(ws)) {
            engine::Log::Warning("No window could be opened; running headless");
            window.reset();
        }
    }
    const bool headless = window == nullptr;
    engine::Application::headless = headless;
    engine::Engine::Settings settings;
    settings.headless = headless;
    engine::Engine engine(settings);
    engine::Random::Shared().InitState(cl.seed);

    // Fixed-step cost: from the first FixedUpdate of a step to the end of its sequences.
    Clock::time_point fixedStart{};
    engine.phaseObserver = [&](engine::Engine::Phase p) {
        if (p == engine::Engine::Phase::FixedUpdate) fixedStart = Clock::now();
        else if (p == engine::Engine::Phase::FixedSequences)
            report.fixedStepUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - fixedStart).count());
    };

    GameBoot::Options bootOptions;
    bootOptions.headless = headless;
    auto boot = std::make_unique<GameBoot>(engine, bootOptions);
    if (!boot->Start()) {
        engine::LogFile::Close();
        return 2;
    }

    const double limit = cl.maxSeconds > 0.0 ? cl.maxSeconds : 0.0;
    bool screenshotTaken = !cl.screenshotTime.has_value();
    engine::FramePacer pacer;
    while (!engine::Application::IsQuitRequested()) {
        if (limit > 0.0 && engine::Time::unscaledTime >= limit) break;
        const float dt = headless ? settings.headlessFrameTime : pacer.WaitForNextFrame();
        auto frameStart = Clock::now();
        if (!screenshotTaken && engine::Time::unscaledTime >= *cl.screenshotTime) {
            screenshotTaken = true;
            if (engine::RenderModule* r = boot->Render(); r && boot->HasGl())
                r->RequestScreenshot(cl.screenshotFile, engine::Screen::width, engine::Screen::height);
            else
                engine::Log::Warning("--screenshot needs the window; no screenshot written");
        }
        engine.Step(dt);
        report.frameCpuMs.push_back(MsSince(frameStart));
        if (window) window->SwapBuffers();
        // Start-up ends when the game first reaches its main menu.
        if (report.startupMs < 0.0 && GameManager::LastStateName() == "MainMenu") report.startupMs = MsSince(start);
        if (headless && limit <= 0.0 && engine::Time::unscaledTime >= 600.0) {
            engine::Log::Info("Headless run stopped after 600 simulated seconds");
            break;
        }
    }
    engine.phaseObserver = nullptr;
    report.state = GameManager::LastStateName();
    if (!cl.reportFile.empty()) report.Write(cl.reportFile);
    engine::Log::Info("Skystilt stopped after {0} frames", engine::Time::frameCount);
    // The boot's render module owns GL objects, so it goes before the window and its context.
    boot.reset();
    window.reset();
    engine::LogFile::Close();
    return 0;
}

}  // namespace app
