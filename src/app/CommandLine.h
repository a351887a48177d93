#pragma once
// The command line of the skystilt executable.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool fullscreen = false;
    bool validateContent = false;
    bool autoplay = false;
    std::string dataDir;
    std::string contentDir;
    std::string inputFile;
    std::string recordFile;
    std::string reportFile;
    std::string configFile;
    std::string hapticsLogFile;
    /// UI language forced for this run ("german" or "de").
    std::string language;
    int levels = 0;
    int seed = 0;
    bool seedGiven = false;
    /// Simulated seconds after which the run stops (0: no limit).
    double maxSeconds = 0.0;
    std::optional<double> screenshotTime;
    std::string screenshotFile;
    /// --screenshot-every: seconds between screenshots (0: off) and the file prefix (PREFIX_0001.png, ...).
    double screenshotEvery = 0.0;
    std::string screenshotPrefix;
    /// --window-size WxH: the window's size in pixels (0: the default portrait window).
    int windowWidth = 0;
    int windowHeight = 0;
    std::optional<std::pair<int, int>> validateLevels;
    /// --bot-profile: "perfect" (default) or "human".
    std::string botProfile;
    /// --difficulty-report FROM TO RUNS: the levels (kept in validateLevels) are played RUNS times each.
    int difficultyRuns = 0;

    // Developer tools: the console and debug panels in a shipped build, and the game debugger's choices.
    bool dev = false;
    /// Level index to start at (-1: the saved one).
    int startLevel = -1;
    std::string debugPattern;
    std::string debugEnvironment;
    std::string debugSkin;

    /// Parses argv; on a bad argument returns nothing and sets `error`.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

}  // namespace app
