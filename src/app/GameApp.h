#pragma once
// Sets up the engine and its modules for a windowed or headless run and drives the frame loop.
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

    engine::Json replayScript;
    CommandLine cl;
    RunReport report;
};

}  // namespace app
