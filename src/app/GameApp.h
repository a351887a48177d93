#pragma once
// Sets up the engine and its modules for a windowed or headless run and drives the frame loop.
#include <chrono>
#include <optional>

#include "app/CommandLine.h"
#include "app/RunReport.h"
#include "engine/core/Reflect.h"
#include "game/bot/AutoplayBot.h"

class GameBoot;

namespace app {

class GameApp {
public:
    explicit GameApp(CommandLine commandLine) : cl(std::move(commandLine)) {}
    /// Runs until the game quits, the window closes or --max-seconds passes; returns the exit code.
    int Run();

private:
    /// Everything one run builds, held in the order it is built (and torn down in reverse).
    struct Session;

    /// Folders, outputs, window, engine, boot and input sources. An exit code when the run ends before its
    /// first frame, empty when the frame loop should start.
    std::optional<int> Prepare(Session& s);
    /// The frame loop: until the game quits, the window closes, the bot is done or the time limit passes.
    void Loop(Session& s);
    /// Fills and writes the report, checks the replay, saves the recording; returns the exit code.
    int Finish(Session& s);
    void OpenWindow(Session& s);
    void PrepareRecorder(Session& s) const;
    /// The engine with the run's settings; the fixed-step timing and state hashes hang on its phases.
    void BuildEngine(Session& s);
    /// The replay script and the bot's finger as input backends. False (logged) on a bad script.
    bool AttachInput(Session& s);
    /// Windowed runs: closes the phase being timed and starts `phase` (-1: none).
    void EnterPhase(Session& s, int phase);
    /// Windowed runs: adds the frame's time in each phase to the report.
    void EndFramePhases(Session& s);
    /// Takes the --screenshot and --screenshot-every pictures due at this frame.
    void TakeDueScreenshots(Session& s);
    void CollectBotResults(Session& s, int& exitCode);
    void CheckReplay(int& exitCode);
    int RunValidateContent();
    bool PrepareFolders();
    /// Reads the --input script; a recording also brings its seed and starting save. False on a bad file.
    bool PrepareReplay();
    /// For --validate-levels: a scratch data folder starting at the first level, with the --config document
    /// as the stored configuration. False (logged) when it can't be made.
    bool PrepareValidation();
    /// The files the run will write (--record, --report, --screenshot) can be written; false (logged) when not.
    bool CheckOutputs() const;
    /// Prints the validation table; true when every level was completed.
    bool PrintValidation() const;
    /// One picture of the --screenshot-every series.
    void TakeSeriesShot(GameBoot& boot, int number) const;
    /// --dev and the game debugger's launch choices (--level, --pattern, --environment, --skin).
    void ApplyDeveloperOptions() const;
    /// --bot-profile and --difficulty-report settings of the bot.
    void ConfigureBotProfile(AutoplayBot::Options& options) const;
    /// One line per level of the difficulty report: runs, fails, fail rate, mean time, most common fail spot.
    void PrintDifficulty(const std::vector<AutoplayBot::RunResult>& results) const;

    std::chrono::steady_clock::time_point start;
    engine::Json replayScript;
    CommandLine cl;
    RunReport report;
};

}  // namespace app
