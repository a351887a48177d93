/*
 * Carries one launch of the game from parsed options to a process exit code. Prepare sets up
 * folders, window, replay, recorder, engine, boot and input in that order, and may end the run
 * early; Loop then steps the engine frame by frame, and Finish judges the results, writes the
 * outputs and tears down. The three share a Session, which owns the run's objects, and a report
 * that fills up along the way. Recording and replay rest on the same seed, starting save and state
 * hashes, so the seed and save must be settled before the engine and boot are built.
 */
#include "app/GameApp.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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
#include "engine/platform/NativeBridge.h"
#include "engine/render/FramePacer.h"
#include "engine/render/QualityGovernor.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "game/bot/AutoplayBot.h"
#include "game/bot/RunHasher.h"
#include "game/flow/GameBoot.h"
#include "game/flow/GameDebugger.h"
#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/sdk/TribbonConfig.h"
#include "game/sdk/TribbonJsonReader.h"
#include "game/sdk/TribbonRemoteConfig.h"
#include "game/ui/LocalizationManager.h"

namespace app {
namespace {
using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
constexpr const char* SAVE_FILE = GameSaveData::FILE_NAME;
/// Simulated seconds after which a validation run counts as stuck.
constexpr float VALIDATION_RUN_LIMIT = 240.0f;
constexpr float VALIDATION_FRAME_TIME = 0.02f;
}  // namespace

// Runs before anything else in Prepare because later steps ask DataFolder for their paths. An
// empty option leaves the default folder in place, while a content folder that does not exist ends
// the run.
bool GameApp::PrepareFolders() {
    if (!cl.dataDir.empty()) engine::DataFolder::SetPath(cl.dataDir);
    Localization::LocalizationManager::forcedLanguage = cl.language;
    if (!cl.contentDir.empty()) {
        if (!std::filesystem::is_directory(cl.contentDir)) {
            engine::Log::Error("Content folder {0} does not exist", cl.contentDir);
            return false;
        }
        engine::DataFolder::SetContentPath(cl.contentDir);
    }
    engine::LogFile::Open();
    if (!cl.hapticsLogFile.empty() && !engine::NativeBridge::SetHapticsLog(cl.hapticsLogFile)) return false;
    return true;
}

// Fails only when a named file cannot be read or parsed; JSON that is not an object passes and
// changes neither seed nor save. It must run before PrepareRecorder and BuildEngine, which use the
// seed and save it puts in place.
bool GameApp::PrepareReplay() {
    if (cl.inputFile.empty()) return true;
    std::optional<std::string> text =
        engine::FileIo::ReadText(cl.inputFile, engine::ScriptedInputBackend::MAX_FILE_BYTES);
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
    // A seed given on the command line wins over the recorded one. With a recorded 7 and no seed
    // option, cl.seed becomes 7, and report.seed has to follow because Run copied the old value
    // into it earlier.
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

// Goes through every output instead of stopping at the first bad one, so a single attempt logs all
// unwritable paths. Prepare calls it early, so a bad path ends the run before anything is
// simulated.
bool GameApp::CheckOutputs() const {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--record", &cl.recordFile}, {"--report", &cl.reportFile}, {"--screenshot", &cl.screenshotFile}};
    bool ok = true;
    for (const auto& [option, file] : outputs) {
        if (file->empty()) continue;
        const std::filesystem::path path(*file);
        // The screenshot writer makes its folder; the check does the same so that it tests the real target.
        if (file == &cl.screenshotFile && path.has_parent_path()) {
            // The error code keeps create_directories from throwing. Its value can be ignored
            // because a folder that could not be made shows up in the CheckWritable call below.
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
        }
        std::string problem;
        if (!engine::FileIo::CheckWritable(path, problem)) {
            engine::Log::Error("{0} {1} cannot be written: {2}", option, *file, problem);
            ok = false;
        }
    }
    return ok;
}

// Needs cl.validateLevels to be set, since it dereferences it; Prepare calls it only then. It must
// finish before the boot starts, so that the game finds the prepared save and configuration.
bool GameApp::PrepareValidation() {
    if (cl.dataDir.empty()) {
        // Never the player's own saves: a fresh folder per validation run.
        std::string pattern = (std::filesystem::temp_directory_path() / "skystilt-validate-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so from here on pattern holds the path of
        // the folder that was made.
        if (!::mkdtemp(pattern.data())) {
            engine::Log::Error("Level validation: no scratch data folder could be made");
            return false;
        }
        engine::DataFolder::SetPath(pattern);
        engine::Log::Info("Level validation data folder: {0}", pattern);
    }
    // The save holds only a version and the first level of the range, so play begins there. In a
    // folder given with --data-dir it replaces the save already present.
    engine::Json save = {{"saveVersion", Save::GAME_SAVEDATA_SAVE_VERSION}, {"currentLevel", cl.validateLevels->first}};
    if (!engine::FileIo::WriteAtomic(engine::DataFolder::File(SAVE_FILE), save.dump(2))) return false;
    if (!cl.configFile.empty()) {
        std::optional<std::string> text =
            engine::FileIo::ReadText(cl.configFile, TribbonRemoteConfig::MAX_DOCUMENT_BYTES);
        if (!text) {
            engine::Log::Error("Configuration file {0} could not be read", cl.configFile);
            return false;
        }
        // The parsed document serves only as a check with a readable error; EmbedConfig below
        // receives the original text.
        TribbonRemoteJSONConfig document;
        std::string error;
        if (!TribbonJsonReader::Read(*text, document, error)) {
            engine::Log::Error("Configuration file {0} is not a configuration document: {1}", cl.configFile, error);
            return false;
        }
        if (!TribbonRemoteConfig::EmbedConfig(*text, TribbonConfig::gameId)) return false;
        engine::Log::Info("Level validation uses the configuration {0}", cl.configFile);
    }
    return true;
}

// Returns true only if at least one level was played and each one completed. It does not know how
// many levels were asked for; CollectBotResults compares that count.
bool GameApp::PrintValidation() const {
    bool allCompleted = !report.levels.empty();
    std::printf("%-6s %-9s %-28s %-9s %8s %5s %6s  %s\n", "level", "result", "pattern", "cause", "time s", "gems",
                "pieces", "block");
    for (const RunReport::Level& l : report.levels) {
        const bool ok = l.outcome == "complete";
        allCompleted = allCompleted && ok;
        std::printf("%-6d %-9s %-28s %-9s %8.1f %5d %6d  %s\n", l.index, ok ? "completed" : "FAILED",
                    ok ? "" : l.pattern.c_str(), ok ? "" : l.cause.c_str(), l.simSeconds, l.gems, l.polePieces,
                    l.endBlock.c_str());
    }
    std::fflush(stdout);
    return allCompleted;
}

// Call this after options.levels is set, because the run count multiplies it. Five levels with
// three runs each give runsPerLevel 3 and levels 15, so levels then counts runs in total.
void GameApp::ConfigureBotProfile(AutoplayBot::Options& options) const {
    // The difficulty report measures with the human profile unless told otherwise.
    const std::string name = !cl.botProfile.empty() ? cl.botProfile : cl.difficultyRuns > 0 ? "human" : "perfect";
    AutoplayBot::ParseProfile(name, options.profile);
    options.seed = cl.seed;
    if (cl.difficultyRuns > 0) {
        options.runsPerLevel = cl.difficultyRuns;
        options.levels *= cl.difficultyRuns;
    }
}

// Groups the runs by level index and prints one line per level in ascending order, which the map
// provides. Completed runs add to the run count and the time but not to the fail spots.
void GameApp::PrintDifficulty(const std::vector<AutoplayBot::RunResult>& results) const {
    struct Row {
        int runs = 0, fails = 0;
        float seconds = 0.0f;
        std::map<std::string, int> spots;
    };
    std::map<int, Row> rows;
    for (const AutoplayBot::RunResult& r : results) {
        Row& row = rows[r.levelIndex];
        ++row.runs;
        row.seconds += r.simulatedSeconds;
        if (r.completed) continue;
        ++row.fails;
        std::string spot = r.pattern;
        // Cutting the suffix lets copies of one pattern share a counter: a pattern "Gate(Clone)"
        // with cause "Wall" is counted under "Gate (Wall)".
        if (const auto cut = spot.find("(Clone)"); cut != std::string::npos) spot.resize(cut);
        ++row.spots[spot + " (" + r.cause + ")"];
    }
    std::printf("%-6s %5s %6s %7s %8s  %s\n", "level", "runs", "fails", "fail %", "time s", "common fail spot");
    for (const auto& [index, row] : rows) {
        std::string spot;
        // Only a strictly higher count replaces the current choice, so in a tie the spot that
        // sorts first is kept. A level without fails leaves the text empty.
        int most = 0;
        for (const auto& [where, count] : row.spots)
            if (count > most) {
                most = count;
                spot = where + " x" + std::to_string(count);
            }
        // The time is the mean over completed and failed runs alike. One fail in three runs prints
        // as 33%; the 100.0 comes first so that the division is not done in integers.
        std::printf("%-6d %5d %6d %6.0f%% %8.1f  %s\n", index, row.runs, row.fails,
                    100.0 * row.fails / std::max(row.runs, 1), row.seconds / std::max(row.runs, 1), spot.c_str());
    }
    std::fflush(stdout);
}

// Needs neither window nor boot, only a headless engine that lives until the validator returns.
// Exit code 1 means problems were found in the content, as opposed to the 2 that Prepare returns
// when setup fails.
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

// Numbers start at 1, and only the first shot logs the warning, so a run without a renderer does
// not repeat it at every interval.
void GameApp::TakeSeriesShot(GameBoot& boot, int number) const {
    engine::RenderModule* r = boot.Render();
    if (r == nullptr || !boot.HasGl()) {
        if (number == 1) engine::Log::Warning("--screenshot-every needs the window; no screenshots written");
        return;
    }
    // Sixteen characters hold the longest positive int: an underscore, ten digits, ".png" and the
    // terminator. Numbers above 9999 simply take more digits.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%04d.png", number);
    r->RequestScreenshot(cl.screenshotPrefix + suffix, engine::Screen::width, engine::Screen::height);
}

// The debug flag is only ever raised here, never cleared, so a build that already has it set keeps
// it. The launch overrides are copied whether or not cl.dev is set, and they must be in place
// before the boot starts.
void GameApp::ApplyDeveloperOptions() const {
    if (cl.dev) engine::Application::isDebugBuild = true;
    GameDebugger::LaunchOverrides& launch = GameDebugger::launchOverrides;
    launch.level = cl.startLevel;
    launch.pattern = cl.debugPattern;
    launch.environment = cl.debugEnvironment;
    launch.skin = cl.debugSkin;
}

// Owns everything a run creates. When Prepare returns early, the members are destroyed in reverse
// order of declaration: bot, boot, engine, then window. Keep that order when adding members.
struct GameApp::Session {
    // The window comes first: the GL backend the boot creates needs its context, and it goes last.
    std::unique_ptr<engine::Window> window;
    // Whether the run really has no window. It can be true although cl.headless is false, when
    // opening the window failed, so code after OpenWindow asks this one.
    bool headless = true;
    std::unique_ptr<engine::InputRecorder> recorder;
    engine::Json header = engine::Json::object();
    engine::Engine::Settings settings;
    std::unique_ptr<engine::Engine> engine;
    Clock::time_point fixedStart{};
    /// Windowed runs: when the current phase began, which it is, and this frame's time in each phase so far.
    Clock::time_point phaseStart{};
    // An index into phaseMs, or -1 while no phase is being timed.
    int phase = -1;
    std::array<double, RunReport::PHASE_NAMES.size()> phaseMs{};
    RunHasher hasher;
    std::unique_ptr<GameBoot> boot;
    std::unique_ptr<AutoplayBot> bot;
    // Screenshots of the loop.
    bool screenshotTaken = false;
    // Also true when no single screenshot was asked for. If it is false at the end, Finish reports
    // the screenshot as not written.
    bool screenshotRequested = false;
    // Next due time of the series, in the seconds of Time::unscaledTime.
    double nextSeriesShot = 0.0;
    int seriesShots = 0;
};

namespace {
/// Closes the log file however the run ends.
struct LogFileGuard {
    // Spelled out because declaring the deleted copy constructor below suppresses the implicit
    // default one.
    LogFileGuard() = default;
    LogFileGuard(const LogFileGuard&) = delete;
    LogFileGuard& operator=(const LogFileGuard&) = delete;
    ~LogFileGuard() { engine::LogFile::Close(); }
};
}  // namespace

// Exit codes: 0 for success, 1 for content problems, a failed level validation or a diverged
// replay, and 2 when setup fails or a requested output could not be produced.
int GameApp::Run() {
    start = Clock::now();
    report.seed = cl.seed;
    Session session;
    // Declared after the session, so the log closes before the engine and the window are torn down.
    const LogFileGuard logGuard;
    if (const std::optional<int> early = Prepare(session)) return *early;
    report.prepareMs = MsSince(start);
    Loop(session);
    return Finish(session);
}

// Returns an exit code to end the run at once, or nothing to go on to Loop. The order matters: the
// window decides s.headless, which the later steps read; the replay settles the seed and save that
// the recorder stores; and the input module exists only after the boot has been created.
std::optional<int> GameApp::Prepare(Session& s) {
    if (!PrepareFolders()) return 2;
    if (!CheckOutputs()) return 2;
    engine::Log::Info("Skystilt {0} (content {1}){2}", engine::build::APP_VERSION, engine::build::CONTENT_VERSION,
                      cl.headless ? " headless" : "");
    if (cl.validateContent) return RunValidateContent();
    if (cl.validateLevels) {
        // Set before OpenWindow, so that validation opens no window even if the caller did not ask
        // for a headless run.
        cl.headless = true;
        if (!PrepareValidation()) return 2;
    }
    OpenWindow(s);
    // Nobody can answer a modal dialog in a headless, bot-played or replayed run: dialogs are recorded instead.
    engine::NativeBridge::SetHeadless(s.headless || cl.autoplay || cl.validateLevels || !cl.inputFile.empty());
    if (!PrepareReplay()) return 2;
    PrepareRecorder(s);
    BuildEngine(s);

    GameBoot::Options bootOptions;
    bootOptions.headless = s.headless;
    // Validation only simulates: no drawing.
    if (cl.validateLevels) bootOptions.draw = false;
    s.boot = std::make_unique<GameBoot>(*s.engine, bootOptions);
    if (!s.boot->Start()) return 2;
    if (!AttachInput(s)) return 2;
    return std::nullopt;
}

// Failing to open a window is not an error: the window is dropped and the run goes on headless.
void GameApp::OpenWindow(Session& s) {
    if (!cl.headless) {
        s.window = std::make_unique<engine::Window>();
        engine::Window::Settings ws;
        ws.fullscreen = cl.fullscreen;
        // The width alone decides whether the size is overridden; the height is then taken along
        // with it.
        if (cl.windowWidth > 0) {
            ws.width = cl.windowWidth;
            ws.height = cl.windowHeight;
        }
        if (!s.window->Open(ws)) {
            engine::Log::Warning("No window could be opened; running headless");
            s.window.reset();
        }
    }
    s.headless = s.window == nullptr;
}

// Must run before the boot starts, so that the header holds the save as it was before the game
// could change it. Without a readable save the entry is null, which PrepareReplay passes over
// because it is not an object.
void GameApp::PrepareRecorder(Session& s) const {
    if (cl.recordFile.empty()) return;
    s.recorder = std::make_unique<engine::InputRecorder>();
    s.header["seed"] = cl.seed;
    s.header["appVersion"] = engine::build::APP_VERSION;
    s.header["contentVersion"] = engine::build::CONTENT_VERSION;
    engine::Json save = nullptr;
    if (auto text = engine::FileIo::ReadText(engine::DataFolder::File(SAVE_FILE), engine::FileIo::RECORD_MAX_BYTES)) {
        try {
            save = engine::Json::parse(*text);
        } catch (const engine::Json::exception&) {
            save = nullptr;  // the game resets a broken save; the replay starts from that reset too
        }
    }
    s.header["save"] = save;
}

// The global headless flag and the developer options are set before the engine is constructed, and
// the random state is seeded before the boot starts, so numbers drawn from the shared generator
// during start-up already follow the seed.
void GameApp::BuildEngine(Session& s) {
    engine::Application::headless = s.headless;
    ApplyDeveloperOptions();
    s.settings.headless = s.headless;
    // Validation runs one fixed step per frame.
    if (cl.validateLevels) s.settings.headlessFrameTime = VALIDATION_FRAME_TIME;
    s.engine = std::make_unique<engine::Engine>(s.settings);
    engine::Random::Shared().InitState(cl.seed);

    // Left empty in headless runs; EndFramePhases takes the empty list as its sign to do nothing.
    if (!s.headless) report.phaseMs.resize(RunReport::PHASE_NAMES.size());
    // Fixed-step cost: from the first FixedUpdate of a step to the end of its sequences.
    s.engine->phaseObserver = [this, &s](engine::Engine::Phase p) {
        if (!s.headless) EnterPhase(s, static_cast<int>(p));
        if (p == engine::Engine::Phase::FixedUpdate) {
            s.fixedStart = Clock::now();
        } else if (p == engine::Engine::Phase::FixedSequences) {
            report.fixedStepUs.Add(std::chrono::duration<double, std::micro>(Clock::now() - s.fixedStart).count());
            s.hasher.Step();
        }
    };
}

// The boot's input module takes ownership of each backend. A replay script and a bot are
// independent here, so a run can have both.
bool GameApp::AttachInput(Session& s) {
    if (!cl.inputFile.empty()) {
        auto script = std::make_unique<engine::ScriptedInputBackend>();
        if (!script->Load(replayScript, cl.inputFile)) return false;
        s.boot->Input()->AddBackend(std::move(script));
    }
    if (cl.autoplay || cl.validateLevels) {
        auto finger = std::make_unique<engine::ScriptedInputBackend>();
        AutoplayBot::Options botOptions;
        if (cl.validateLevels) {
            // The range includes both ends: levels 10 to 14 give 14 - 10 + 1 = 5.
            botOptions.levels = cl.validateLevels->second - cl.validateLevels->first + 1;
            botOptions.maxRunSeconds = VALIDATION_RUN_LIMIT;
        } else {
            // A count of 0 means the bot is not expected to end by itself, and Loop then applies
            // its other limits.
            botOptions.levels = cl.levels;
            botOptions.retryFailed = true;
            botOptions.maxRunSeconds = VALIDATION_RUN_LIMIT;
        }
        ConfigureBotProfile(botOptions);
        // The bot has to be built before the move below, which leaves finger null. The move hands
        // over ownership only; the backend object stays at the same address.
        s.bot = std::make_unique<AutoplayBot>(*finger, botOptions);
        s.boot->Input()->AddBackend(std::move(finger));
    }
    return true;
}

// Closes the running phase and starts the next at the same instant, so no time falls between them.
// If phase 0 began at 10.0 ms and phase 1 is entered at 10.4 ms, phase 0 gains 0.4 ms. Times are
// added up because a phase can occur more than once in a frame.
void GameApp::EnterPhase(Session& s, int phase) {
    const Clock::time_point now = Clock::now();
    if (s.phase >= 0 && s.phase < static_cast<int>(s.phaseMs.size()))
        s.phaseMs[static_cast<std::size_t>(s.phase)] +=
            std::chrono::duration<double, std::milli>(now - s.phaseStart).count();
    s.phase = phase;
    s.phaseStart = now;
}

void GameApp::EndFramePhases(Session& s) {
    if (report.phaseMs.empty()) return;
    // Entering -1 closes the last phase, so presenting and the pacer's wait are not charged to it.
    EnterPhase(s, -1);
    for (std::size_t i = 0; i < s.phaseMs.size(); ++i) {
        // Phases a frame skipped (no fixed step due) count as zero, so each histogram counts every frame.
        report.phaseMs[i].Add(s.phaseMs[i]);
        s.phaseMs[i] = 0.0;
    }
}

// The time option is dereferenced only while screenshotTaken is false, and Loop sets that flag
// beforehand when no time was given. Without a renderer or GL the shot counts as taken but not
// requested, so it is not tried again and Finish reports it.
void GameApp::TakeDueScreenshots(Session& s) {
    if (!s.screenshotTaken && engine::Time::unscaledTime >= *cl.screenshotTime) {
        s.screenshotTaken = true;
        s.screenshotRequested = true;
        if (engine::RenderModule* r = s.boot->Render(); r && s.boot->HasGl())
            r->RequestScreenshot(cl.screenshotFile, engine::Screen::width, engine::Screen::height);
        else
            s.screenshotRequested = false;
    }
    if (cl.screenshotEvery > 0.0 && engine::Time::unscaledTime >= s.nextSeriesShot)
        TakeSeriesShot(*s.boot, ++s.seriesShots);
    // Moves the due time past the present, so a long frame yields one shot instead of a burst.
    // With an interval of 1, a due time of 1 and the clock at 3.5, one shot is taken and the next
    // is due at 4.
    while (cl.screenshotEvery > 0.0 && s.nextSeriesShot <= engine::Time::unscaledTime)
        s.nextSeriesShot += cl.screenshotEvery;
}

// Runs frames until a quit request, the time limit, the end of the bot's work or the headless
// fallback. Within a frame the bot thinks before the engine steps, so its input is there for that
// step, and the recorder captures afterwards.
void GameApp::Loop(Session& s) {
    const double limit = cl.maxSeconds > 0.0 ? cl.maxSeconds : 0.0;
    s.screenshotTaken = !cl.screenshotTime.has_value();
    s.screenshotRequested = s.screenshotTaken;
    s.nextSeriesShot = cl.screenshotEvery;
    engine::FramePacer pacer;
    engine::QualityGovernor governor;
    // A bot with a level count ends by itself (each run has its own limit); anything else stops at 600 s.
    const bool botEnds = s.bot && (cl.validateLevels || cl.levels > 0);
    // Saves during play reach the disk on a writer thread; the last ones land before the run ends.
    engine::FileIo::SetWriteBehind(true);
    while (!engine::Application::IsQuitRequested()) {
        if (limit > 0.0 && engine::Time::unscaledTime >= limit) break;
        const float dt = s.headless ? s.settings.headlessFrameTime : pacer.WaitForNextFrame();
        auto frameStart = Clock::now();
        TakeDueScreenshots(s);
        if (s.bot) {
            // Checked before the step, so no further frame is simulated once the bot is done.
            if (s.bot->Done()) break;
            s.bot->Think();
        }
        // Read before Step, which can advance the counter; the recorder needs the count from the
        // start of the frame.
        const long long stepsBeforeInput = engine::Time::fixedStepCount;
        s.engine->Step(dt);
        EndFramePhases(s);
        if (s.recorder) s.recorder->Capture(stepsBeforeInput);
        // Taken before the buffers are swapped, so this figure leaves out presenting, which
        // frameMs below includes.
        report.frameCpuMs.Add(MsSince(frameStart));
        if (!s.headless) report.frameIntervalMs.Add(dt * 1000.0);
        if (s.window) {
            s.window->SwapBuffers();
            // The frame's whole work, presenting included, without the pacer's wait.
            const double frameMs = MsSince(frameStart);
            report.frameMs.Add(frameMs);
            governor.AddFrame(frameMs);
        }
        // A negative value means not measured yet, so only the first frame is recorded.
        if (report.firstFrameMs < 0.0) report.firstFrameMs = MsSince(start);
        // Start-up ends when the game first reaches its main menu.
        if (report.startupMs < 0.0 && GameManager::LastStateName() == "MainMenu") report.startupMs = MsSince(start);
        if (s.headless && limit <= 0.0 && !botEnds && engine::Time::unscaledTime >= 600.0) {
            engine::Log::Info("Headless run stopped after 600 simulated seconds");
            break;
        }
    }
    s.engine->phaseObserver = nullptr;
}

// Copies the bot's results into the report and, for validation, sets the exit code. A difficulty
// report never fails the run, since fails are what it measures.
void GameApp::CollectBotResults(Session& s, int& exitCode) {
    report.levelsKnown = true;
    for (const AutoplayBot::RunResult& r : s.bot->Results()) {
        RunReport::Level l;
        l.index = r.levelIndex;
        l.outcome = r.completed ? "complete" : "fail";
        l.gems = r.gems;
        l.polePieces = r.polePieces;
        l.simSeconds = r.simulatedSeconds;
        l.fixedSteps = r.fixedSteps;
        l.endBlock = r.block;
        l.pattern = r.pattern;
        l.cause = r.cause;
        report.levels.push_back(l);
    }
    if (cl.validateLevels) {
        // A range of 10 to 14 needs five results. A run cut short by a quit or the time limit
        // therefore fails even if the levels played so far were completed.
        const int expected = cl.validateLevels->second - cl.validateLevels->first + 1;
        if (cl.difficultyRuns > 0)
            PrintDifficulty(s.bot->Results());
        else if (!PrintValidation() || static_cast<int>(report.levels.size()) < expected)
            exitCode = 1;
    }
}

// Does nothing unless a replay with recorded hashes was loaded. report.stateHashes must be filled
// first, as Finish does. A negative result means no difference; otherwise it is a zero-based
// index, so 0 is reported as second 1.
void GameApp::CheckReplay(int& exitCode) {
    if (!replayScript.is_object() || !replayScript.contains("stateHashes") || !replayScript["stateHashes"].is_array())
        return;
    std::vector<std::string> recorded;
    for (const engine::Json& h : replayScript["stateHashes"])
        if (h.is_string()) recorded.push_back(h.get<std::string>());
    const int diff = RunHasher::FirstDifference(recorded, report.stateHashes);
    if (diff < 0) {
        report.replayCheck = "match";
        engine::Log::Info("Replay follows the recording ({0} seconds compared)",
                          std::min(recorded.size(), report.stateHashes.size()));
    } else {
        report.replayCheck = "diverged at second " + std::to_string(diff + 1);
        engine::Log::Error("Replay diverged from the recording at second {0}", diff + 1);
        exitCode = 1;
    }
}

// Steps that write files set code 2 only if no earlier step has failed, so they do not hide a
// validation or replay failure. Those two, in turn, replace the screenshot's 2 with 1.
int GameApp::Finish(Session& s) {
    int exitCode = 0;
    if (!s.screenshotRequested) {
        engine::Log::Error(s.headless ? "--screenshot needs the window; no screenshot written"
                                      : "--screenshot: the run ended before that time; no screenshot written");
        exitCode = 2;
    }
    if (s.bot) CollectBotResults(s, exitCode);
    report.stateHashes = s.hasher.Samples();
    CheckReplay(exitCode);
    if (s.recorder) {
        // The hashes are known only now, so the header begun in PrepareRecorder is completed here,
        // under the key that CheckReplay reads.
        s.header["stateHashes"] = report.stateHashes;
        s.recorder->SetHeader(s.header);
        if (s.recorder->Save(cl.recordFile))
            engine::Log::Info("Recorded {0} input events to {1}", s.recorder->EventCount(), cl.recordFile);
        else if (exitCode == 0)
            exitCode = 2;
    }
    report.state = GameManager::LastStateName();
    if (s.window) {
        const int aa = engine::QualitySettings::antiAliasing;
        report.renderQuality = (aa > 1 ? "msaa" + std::to_string(aa) + "+" : std::string()) +
                               (engine::QualitySettings::shadows ? "shadows" : "plain");
        // Removes the six characters of "+plain": 4 samples without shadows give "msaa4", with
        // shadows "msaa4+shadows". Without multisampling the text stays "plain" or "shadows".
        if (report.renderQuality.ends_with("+plain")) report.renderQuality.resize(report.renderQuality.size() - 6);
    }
    report.simulatedSeconds = engine::Time::unscaledTime;
    report.wallSeconds = MsSince(start) / 1000.0;
    if (!cl.reportFile.empty() && !report.Write(cl.reportFile) && exitCode == 0) exitCode = 2;
    engine::Log::Info("Skystilt stopped after {0} frames", engine::Time::frameCount);
    // The boot's render module owns GL objects, so it goes before the window and its context.
    s.bot.reset();
    // Comes after the bot, whose input backend the boot's input module owns. The engine stays
    // until the session itself is destroyed, so it outlives the boot that was built on it.
    s.boot.reset();
    s.window.reset();
    engine::FileIo::SetWriteBehind(false);
    return exitCode;
}

}  // namespace app
