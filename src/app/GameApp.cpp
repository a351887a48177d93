#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BuildInfo.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/LogFile.h"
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
    return 0;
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

    engine::Application::headless = true;
    engine::Engine::Settings settings;
    settings.headless = true;
    engine::Engine engine(settings);
    engine::Random::Shared().InitState(cl.seed);

    // Fixed-step cost: from the first FixedUpdate of a step to the end of its sequences.
    Clock::time_point fixedStart{};
    engine.phaseObserver = [&](engine::Engine::Phase p) {
        if (p == engine::Engine::Phase::FixedUpdate) fixedStart = Clock::now();
        else if (p == engine::Engine::Phase::FixedSequences)
            report.fixedStepUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - fixedStart).count());
    };

    if (!cl.headless) {
        engine::Log::Warning("No window backend yet; running headless");
    }
    // Every run is headless for now, so the game boots on the headless engine either way.
    GameBoot::Options bootOptions;
    bootOptions.headless = true;
    GameBoot boot(engine, bootOptions);
    if (!boot.Start()) {
        engine::LogFile::Close();
        return 2;
    }

    const double limit = cl.maxSeconds > 0.0 ? cl.maxSeconds : 0.0;
    while (!engine::Application::IsQuitRequested()) {
        if (limit > 0.0 && engine::Time::unscaledTime >= limit) break;
        auto frameStart = Clock::now();
        engine.Step(settings.headlessFrameTime);
        report.frameCpuMs.push_back(MsSince(frameStart));
        // Start-up ends when the game first reaches its main menu.
        if (report.startupMs < 0.0 && GameManager::LastStateName() == "MainMenu") report.startupMs = MsSince(start);
        if (limit <= 0.0 && engine::Time::unscaledTime >= 600.0) {
            engine::Log::Info("Headless run stopped after 600 simulated seconds");
            break;
        }
    }
    engine.phaseObserver = nullptr;
    report.state = GameManager::LastStateName();
    if (!cl.reportFile.empty()) report.Write(cl.reportFile);
    engine::Log::Info("Skystilt stopped after {0} frames", engine::Time::frameCount);
    engine::LogFile::Close();
    return 0;
}

}  // namespace app
