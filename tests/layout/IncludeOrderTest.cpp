// Header includes between the game's folders run one way, from the folders that hold records and services
// up to the ones that orchestrate them, so that a change low down does not rebuild half the game and no two
// folders need each other. Source files may include anything; only headers are checked. The engine's headers
// never include the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first: a header may include headers of its own folder and of folders before it.
const std::vector<std::string> FOLDER_ORDER = {"util",   "haptics", "flow",    "sdk",   "assets", "audio", "camera",
                                               "levels", "pawn",    "pickups", "props", "ui",     "bot"};

struct Include {
    fs::path header;
    int line = 0;
    std::string target;
};

std::vector<Include> HeaderIncludes(const fs::path& root, const std::regex& pattern) {
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (std::regex_search(text, m, pattern)) found.push_back({entry.path(), line, m[1].str()});
        }
    }
    return found;
}

int Rank(const std::string& folder) {
    auto it = std::find(FOLDER_ORDER.begin(), FOLDER_ORDER.end(), folder);
    return it == FOLDER_ORDER.end() ? -1 : static_cast<int>(it - FOLDER_ORDER.begin());
}

TEST(IncludeOrder, GameHeadersIncludeOnlyTheirOwnFolderAndLowerOnes) {
    const fs::path game = fs::path(SKYSTILT_SOURCE_DIR) / "src/game";
    std::string problems;
    for (const auto& dir : fs::directory_iterator(game)) {
        if (dir.is_directory() && Rank(dir.path().filename().string()) < 0)
            problems += "src/game/" + dir.path().filename().string() + " has no place in the folder order\n";
    }
    for (const Include& inc : HeaderIncludes(game, std::regex(R"(^\s*#include\s+\"game/([^\"]+)\")"))) {
        const std::string from = fs::relative(inc.header, game).begin()->string();
        const std::string to = inc.target.substr(0, inc.target.find('/'));
        if (Rank(to) > Rank(from))
            problems += fs::relative(inc.header, game).string() + ":" + std::to_string(inc.line) + " includes game/" +
                        inc.target + " (" + to + " comes after " + from + ")\n";
    }
    EXPECT_TRUE(problems.empty()) << "Header includes against the folder order (lowest first: util, haptics, flow, "
                                     "sdk, assets, audio, camera, levels, pawn, pickups, props, ui, bot). Forward-"
                                     "declare the type, or move the record to the lower folder:\n"
                                  << problems;
}

TEST(IncludeOrder, EngineHeadersAndSourcesNeverIncludeTheGame) {
    const fs::path engine = fs::path(SKYSTILT_SOURCE_DIR) / "src/engine";
    std::string problems;
    for (const auto& entry : fs::recursive_directory_iterator(engine)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            if (text.find("#include \"game/") != std::string::npos)
                problems += fs::relative(entry.path(), engine).string() + ":" + std::to_string(line) + "\n";
        }
    }
    EXPECT_TRUE(problems.empty()) << "The engine includes game headers at:\n" << problems;
}

}  // namespace
