/*
 * Turns the program's arguments into a CommandLine and holds the help text. Parse walks the list
 * once, matching names in one long chain and moving its index past the values an option takes, so
 * a value is not read again as an option. Names the chain does not know go to
 * ParseDeveloperOption, and what that refuses is reported as unknown. The first bad argument ends
 * the parse with nullopt and a message in error. Nothing is carried out here: even help is just a
 * flag for the caller.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace app {
namespace {

// Accepts a string only if all of it is one whole number. from_chars takes no leading space or
// plus sign, and an empty string or a number too large for int fails. A minus sign is allowed, so
// callers check the range themselves. On failure out may already have changed: "12a" returns false
// but leaves 12 in it.
bool ToInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// As strict about trailing text as ToInt. std::stod throws when it finds no number or one out of
// range, and the catch turns that into false. Negative numbers are refused, and so is "nan",
// because its comparison with 0 is false.
bool ToDouble(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && out >= 0.0;
    } catch (...) {
        return false;
    }
}

/// The developer options; false when args[i] is not one of them, else true with `error` set on a bad value.
bool ParseDeveloperOption(CommandLine& cl, const std::vector<std::string>& args, std::size_t& i, std::string& error) {
    const std::string& a = args[i];
    if (a == "--dev") {
        cl.dev = true;
        return true;
    }
    // Leaves before touching i or error, so the caller can go on to report an unknown option.
    if (a != "--level" && a != "--pattern" && a != "--environment" && a != "--skin") return false;
    // An empty value is refused like a missing one, so an empty name is not stored for a pattern,
    // environment or skin.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return true;
    }
    // i is the caller's own loop index; moving it here is what makes Parse skip the value.
    const std::string& v = args[++i];
    if (a == "--level") {
        if (!ToInt(v, cl.startLevel) || cl.startLevel < 0) {
            error = "--level needs a level index (a whole number from 0), got '" + v + "'";
            // ToInt may have written a partial or negative number, so the field goes back to -1,
            // which no accepted level index can be.
            cl.startLevel = -1;
        }
    } else if (a == "--pattern") {
        cl.debugPattern = v;
    } else if (a == "--environment") {
        cl.debugEnvironment = v;
    } else {
        cl.debugSkin = v;
    }
    return true;
}

}  // namespace

// Nothing links this text to Parse, so an option added, renamed or given a new default there has
// to be changed here by hand.
std::string CommandLine::Usage() {
    return R"(Usage: skystilt [options]

  --help                     show this text
  --headless                 run without window or sound, as fast as the CPU allows
  --fullscreen               open the window full screen
  --window-size WxH          open the window at W x H pixels (default 540x960)
  --data-dir DIR             folder for saves, settings, logs and analytics
  --content DIR              folder of the packaged content (default: the source tree's content/)
  --max-seconds S            stop after S simulated seconds
  --report FILE              write a JSON summary of the run when the process ends
  --seed N                   seed of the shared random generator at start-up (default 0)
  --validate-content         load and check every catalogue entry, print problems, exit
  --screenshot T FILE        write a PNG of the game view at T seconds
  --screenshot-every S PREFIX  write a PNG of the game view every S seconds as PREFIX_0001.png, ...
  --input FILE               replay recorded or scripted pointer input
  --record FILE              record pointer input of this run
  --autoplay                 let the bot play
  --levels N                 with --autoplay: play N levels in a row
  --validate-levels FROM TO  play level indices FROM..TO with the bot and print a table
  --config FILE              with --validate-levels: use this remote configuration
  --language NAME            UI language (english, german, spanish, french, portuguese or en, de, ...)
  --dev                      developer console and debug panels in a shipped build
  --level N                  start at level index N (0 is the first tutorial level)
  --pattern NAME             play a level of the pattern NAME repeated
  --environment NAME         use the environment NAME on every level
  --skin NAME                use the runner or pole skin NAME
  --bot-profile NAME         how the bot plays: perfect (default) or human (late, noisy reactions)
  --difficulty-report FROM TO RUNS
                             play each level FROM..TO RUNS times with the human bot and print fail
                             rates, the common fail spot and the time per level
  --haptics-log FILE         append each vibration a phone would play to FILE, one JSON line each
)";
}

// The caller must pass in an empty error: after a developer option, any text in it counts as a
// failure. On failure the partly filled cl is dropped, which is why some branches store a value
// before they check it.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    auto need = [&](std::size_t& i, int count) {
        // The last value sits at i + count, which must be a valid index. With four arguments,
        // "--screenshot" at index 1 finds its two values at 2 and 3, but at index 2 it would need
        // index 4 and fails. Just the number of arguments is checked; a value may begin with
        // dashes.
        if (i + count >= args.size()) {
            error = args[i] + " needs " + std::to_string(count) + (count == 1 ? " value" : " values");
            return false;
        }
        return true;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The reference stays bound to the option's name when i moves on to the values, so the
        // comparisons and messages further down can keep using it.
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--headless")
            cl.headless = true;
        else if (a == "--fullscreen")
            cl.fullscreen = true;
        else if (a == "--validate-content")
            cl.validateContent = true;
        else if (a == "--autoplay")
            cl.autoplay = true;
        else if (a == "--data-dir" || a == "--content" || a == "--input" || a == "--record" || a == "--report" ||
                 a == "--config" || a == "--haptics-log" || a == "--language") {
            if (!need(i, 1)) return std::nullopt;
            std::string v = args[++i];
            if (v.empty()) {
                error = a + " needs a non-empty value";
                return std::nullopt;
            }
            if (a == "--data-dir")
                cl.dataDir = v;
            else if (a == "--content")
                cl.contentDir = v;
            else if (a == "--input")
                cl.inputFile = v;
            else if (a == "--record")
                cl.recordFile = v;
            else if (a == "--report")
                cl.reportFile = v;
            else if (a == "--language")
                cl.language = v;
            else if (a == "--haptics-log")
                cl.hapticsLogFile = v;
            else
                cl.configFile = v;
        } else if (a == "--levels" || a == "--seed") {
            if (!need(i, 1)) return std::nullopt;
            int v = 0;
            // A seed may be negative, a number of levels may not.
            if (!ToInt(args[++i], v) || (a == "--levels" && v < 0)) {
                error = a + " needs a whole number, got '" + args[i] + "'";
                return std::nullopt;
            }
            (a == "--levels" ? cl.levels : cl.seed) = v;
            // Lets the caller tell an explicit "--seed 0" from the default, which is 0 as well.
            if (a == "--seed") cl.seedGiven = true;
        } else if (a == "--max-seconds") {
            if (!need(i, 1)) return std::nullopt;
            if (!ToDouble(args[++i], cl.maxSeconds)) {
                error = "--max-seconds needs a number of seconds, got '" + args[i] + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!need(i, 2)) return std::nullopt;
            double t = 0.0;
            // Both values are read ahead of the index, which moves on after they have been
            // accepted.
            if (!ToDouble(args[i + 1], t)) {
                error = "--screenshot needs a time in seconds, got '" + args[i + 1] + "'";
                return std::nullopt;
            }
            if (args[i + 2].empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            cl.screenshotTime = t;
            cl.screenshotFile = args[i + 2];
            i += 2;
        } else if (a == "--window-size") {
            if (!need(i, 1)) return std::nullopt;
            const std::string& size = args[++i];
            // Splits at the first x: "800x600" gives 800 and 600. With a second x, as in
            // "800x600x2", the rest "600x2" is not a whole number and fails, as does an empty
            // side.
            const auto x = size.find('x');
            int w = 0, h = 0;
            // The test for a missing x has to come first, because the substr calls depend on its
            // position. The size limits are tested once both numbers have been read.
            if (x == std::string::npos || !ToInt(size.substr(0, x), w) || !ToInt(size.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 16384 || h > 16384) {
                error = "--window-size needs WIDTHxHEIGHT in pixels (64 to 16384), got '" + size + "'";
                return std::nullopt;
            }
            cl.windowWidth = w;
            cl.windowHeight = h;
        } else if (a == "--screenshot-every") {
            if (!need(i, 2)) return std::nullopt;
            double s = 0.0;
            // Zero is refused here, unlike for --screenshot, because an interval of 0 seconds
            // would have no next point in time.
            if (!ToDouble(args[i + 1], s) || s <= 0.0) {
                error = "--screenshot-every needs a positive number of seconds, got '" + args[i + 1] + "'";
                return std::nullopt;
            }
            cl.screenshotEvery = s;
            cl.screenshotPrefix = args[i + 2];
            i += 2;
        } else if (a == "--validate-levels") {
            if (!need(i, 2)) return std::nullopt;
            int from = 0, to = 0;
            // FROM may equal TO, which selects a single level. Checking FROM against 0 and TO
            // against FROM also keeps TO from being negative.
            if (!ToInt(args[i + 1], from) || !ToInt(args[i + 2], to) || from < 0 || to < from) {
                error = "--validate-levels needs FROM TO with 0 <= FROM <= TO";
                return std::nullopt;
            }
            cl.validateLevels = std::make_pair(from, to);
            i += 2;
        } else if (a == "--bot-profile") {
            if (!need(i, 1)) return std::nullopt;
            cl.botProfile = args[++i];
            if (cl.botProfile != "perfect" && cl.botProfile != "human") {
                error = "--bot-profile needs perfect or human, got '" + cl.botProfile + "'";
                return std::nullopt;
            }
        } else if (a == "--difficulty-report") {
            if (!need(i, 3)) return std::nullopt;
            int from = 0, to = 0, runs = 0;
            if (!ToInt(args[i + 1], from) || !ToInt(args[i + 2], to) || !ToInt(args[i + 3], runs) || from < 0 ||
                to < from || runs < 1) {
                error = "--difficulty-report needs FROM TO RUNS with 0 <= FROM <= TO and RUNS >= 1";
                return std::nullopt;
            }
            // Shares the range field with --validate-levels, and difficultyRuns is what tells the
            // two apart. "--difficulty-report 0 9 5" stores the range 0 to 9 and 5 runs. If both
            // options are given, the later one sets the range.
            cl.validateLevels = std::make_pair(from, to);
            cl.difficultyRuns = runs;
            i += 3;
        } else if (ParseDeveloperOption(cl, args, i, error)) {
            // A return of true only means the name was recognised; a bad value shows up in error.
            if (!error.empty()) return std::nullopt;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return cl;
}

}  // namespace app
