#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "BuildInfo.h"
#include "engine/assets/ContentValidator.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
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
constexpr const char* SAVE_FILE = "SaveData.json";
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

bool GameApp::PrepareReplay() {
    if (cl.inputFile.empty()) return true;
    std::optional<std::string> text = engine::FileIo::ReadText(cl.inputFile);
    if (!text) {
        engine::Log::Error("Input file {0} could not be read", cl.inputFile);
        return false;
    }
    try {
        replayScript = engine::Json::parse(*text);
    } catch (const engine::Json::exception& e) {
        engine::Log::Error("Input file {0} is not valid JSON: {1}", cl.inputFile, e.what());
        return false;
    }
    if (!replayScript.is_object()) return true;
    if (!cl.seedGiven && replayScript.contains("seed") && replayScript["seed"].is_number_integer()) {
        cl.seed = replayScript["seed"].get<int>();
        report.seed = cl.seed;
    }
    const auto save = replayScript.find("save");
    if (save == replayScript.end() || !save->is_object()) return true;
    // The recorded starting save replaces the one on disk only in a folder the caller chose for it, so a
    // replay never overwrites a player's progress.
    if (cl.dataDir.empty()) {
        engine::Log::Warning("Replaying {0} on the current save; give --data-dir to replay on the recorded one",
                             cl.inputFile);
        return true;
    }
    if (!engine::FileIo::WriteAtomic(engine::DataFolder::File(SAVE_FILE), save->dump(2)))
        engine::Log::Error("Replay: the recorded save could not be written; replaying on the current one");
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
    if (!PrepareReplay()) {
        engine::LogFile::Close();
        return 2;
    }
    std::unique_ptr<engine::InputRecorder> recorder;
    if (!cl.recordFile.empty()) {
        recorder = std::make_unique<engine::InputRecorder>();
        engine::Json header = engine::Json::object();
        header["seed"] = cl.seed;
        header["appVersion"] = engine::build::APP_VERSION;
        header["contentVersion"] = engine::build::CONTENT_VERSION;
        engine::Json save = nullptr;
        if (auto text = engine::FileIo::ReadText(engine::DataFolder::File(SAVE_FILE))) {
            try {
                save = engine::Json::parse(*text);
            } catch (const engine::Json::exception&) {
                save = nullptr;  // the game resets a broken save; the replay starts from that reset too
            }
        }
        header["save"] = save;
        recorder->SetHeader(std::move(header));
    }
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
    if (!cl.inputFile.empty()) {
        auto script = std::make_unique<engine::ScriptedInputBackend>();
        if (!script->Load(replayScript, cl.inputFile)) {
            engine::LogFile::Close();
            return 2;
        }
        boot->Input()->AddBackend(std::move(script));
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
        const long long stepsBeforeInput = engine::Time::fixedStepCount;
        engine.Step(dt);
        if (recorder) recorder->Capture(stepsBeforeInput);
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
    if (recorder && recorder->Save(cl.recordFile))
        engine::Log::Info("Recorded {0} input events to {1}", recorder->EventCount(), cl.recordFile);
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
