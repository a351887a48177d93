// The game debugger: validation of debug level texts, launch choices and the skins it overrides.
#include <string>
#include <vector>

#include "game/flow/GameDebugger.h"
#include "game/levels/LevelTestSupport.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnGraphics.h"
#include "game/pawn/PawnSkinData.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PoleSkinData.h"

namespace {

using engine::Log;

// Gives the tests a small known store: patterns P1 and P2, one runner skin, one pole skin and one
// environment. Names such as "Nope" and "Gone" are absent on purpose, so each lookup of them has
// to be reported.
class GameDebuggerTest : public levels_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        for (const char* p : {"P1", "P2"}) AddPattern(p, PatternType::Forward);
        AddAsset("SkinRunner", "data", {{"type", "PawnSkinData"}});
        AddAsset("SkinPole", "data", {{"type", "PoleSkinData"}});
        AddAsset("EnvA", "data", {{"type", "Environment"}});
        // Comes after the AddPattern and AddAsset calls, since it writes out what they added.
        WriteContent();
    }
    /// Error lines written since the log was last cleared.
    std::vector<std::string> Errors() const {
        // Messages keep their log order, so comparing the whole list also checks the order in
        // which problems are reported.
        std::vector<std::string> out;
        for (const auto& line : LogLines())
            if (line.level == Log::Level::Error) out.push_back(line.message);
        return out;
    }
};

TEST_F(GameDebuggerTest, DebugLevelStringsAreCheckedAgainstTheStore) {
    struct Case {
        const char* text;
        std::vector<std::string> errors;
    };
    // Texts are split at semicolons and empty pieces are skipped, so ";;" names nothing and
    // passes. "Nope" occurs twice in the third text but is reported once, ahead of "Gone". A text
    // that looks like a path is just one more unknown name, while "P1_Prefab" is accepted.
    const Case cases[] = {
        {"P1;;P2", {}},
        {"P2", {}},
        {"P1;Nope;P2;Nope;;Gone", {"Debug level pattern not found (Nope)", "Debug level pattern not found (Gone)"}},
        {";;", {}},
        {"../../etc/passwd;P1_Prefab", {"Debug level pattern not found (../../etc/passwd)"}},
    };
    GameDebugger* debugger = levels_test::AddDebugger();
    for (const Case& c : cases) {
        // One debugger serves all the cases, so the log is cleared to keep an earlier case's lines
        // out of Errors().
        ClearLog();
        debugger->debugLevelString = c.text;
        debugger->ValidateDebugLevels();
        EXPECT_EQ(Errors(), c.errors) << c.text;
        // The success line must appear exactly when there are no errors, so a failing text may not
        // log both.
        EXPECT_EQ(HasLog(Log::Level::Info, "All debug level patterns were found!"), c.errors.empty()) << c.text;
    }
}

TEST_F(GameDebuggerTest, CatalogueTextsReportDuplicatesAndUnknownIds) {
    GameDebugger* debugger = levels_test::AddDebugger();
    // The second entry repeats id "a" and is still checked for patterns: "P2" is found and "Nope"
    // is reported.
    debugger->debugManualLevelsJSON = R"({"manualLevels": [{"i": "a", "p": "P1"}, {"i": "a", "p": "P2;Nope"}]})";
    debugger->debugManualLevelProgressionJSON =
        R"({"manualLevelProgression": [{"n": 0, "i": "a"}, {"n": 1, "i": "b"}]})";
    // The value 0 occurs twice and gives one duplicate error. In the last entry "Gone" is
    // reported, while "P1" after it is found.
    debugger->debugRandomizedLevelsJSON =
        R"({"randomizedLevels": [{"u": 0, "s": "P1"}, {"u": 0, "m": "P2"}, {"u": 5, "e": "Gone;P1"}]})";
    debugger->ValidateDebugLevels();
    // Fixes the order of the checks: manual levels, then the progression, then randomized levels,
    // with a duplicate reported before a missing pattern.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Duplicate manual level found (a)",
                                                  "Debug manual level pattern not found (Nope)",
                                                  "Debug manual level progression level id not found (b)",
                                                  "Duplicate randomized level unlocked at found (0)",
                                                  "Debug randomized level pattern not found (Gone)"}));

    // A text that is not JSON says so once and validates nothing.
    ClearLog();
    debugger->debugLevelString.clear();
    debugger->debugManualLevelsJSON = "{not json";
    // An empty array is valid JSON but not an object, so it is refused just like the broken text.
    // The progression set earlier is still in place, yet its ids "a" and "b" add no errors while
    // the manual levels cannot be read.
    debugger->debugRandomizedLevelsJSON = "[]";
    debugger->ValidateDebugLevels();
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"debugManualLevelsJSON is not a JSON object; nothing to validate",
                                        "debugRandomizedLevelsJSON is not a JSON object; nothing to validate"}));
}

// Launch choices fill the fields of each debugger as it is created; names that are no such asset are refused
// with a line, and the level index is a starting point taken once.
TEST_F(GameDebuggerTest, LaunchChoicesFillTheFields) {
    // The values are pattern, environment, skin and start level, in that order. The single skin
    // name goes to the pole or the runner field according to the asset's type, which is why
    // debugPlayerSkin stays null below.
    GameDebugger::launchOverrides = {"P2", "EnvA", "SkinPole", 6};
    GameDebugger* first = levels_test::AddDebugger();
    EXPECT_EQ(first->debugPattern.Get(), Load<PatternData>("P2"));
    EXPECT_EQ(first->debugEnvironmentTheme.Get(), Load<Environment>("EnvA"));
    EXPECT_EQ(first->debugPoleSkin.Get(), Load<PoleSkinData>("SkinPole"));
    EXPECT_EQ(first->debugPlayerSkin.Get(), nullptr);
    EXPECT_EQ(Save::gameData.currentLevel, 6);
    // Moves on from the start level, so that a second debugger applying 6 again would show up as a
    // change.
    Save::gameData.currentLevel = 7;

    // The pole and runner read the debugger's skins before anything else.
    auto* pole = engine::GameObject::Create("Pole")->AddComponent<Pole>();
    EXPECT_EQ(pole->GetCurrentSkin(), Load<PoleSkinData>("SkinPole"));
    // Only the skin name changes; the other launch choices stay set for the second debugger.
    GameDebugger::launchOverrides.skin = "SkinRunner";
    GameDebugger* second = levels_test::AddDebugger();
    EXPECT_EQ(second->debugPlayerSkin.Get(), Load<PawnSkinData>("SkinRunner"));
    // A bare PawnGraphics with no game object is enough, so the debugger's skin has to be found
    // without an owner.
    EXPECT_EQ(PawnGraphics().GetCurrentSkin(), Load<PawnSkinData>("SkinRunner"));
    EXPECT_EQ(Save::gameData.currentLevel, 7) << "the start level applies once";

    ClearLog();
    // Covers two ways to be refused: "SkinPole" and "P1" exist but are the wrong kind of asset for
    // their option, while "Nope" does not exist at all.
    GameDebugger::launchOverrides = {"SkinPole", "Nope", "P1", -1};
    GameDebugger* third = levels_test::AddDebugger();
    EXPECT_EQ(third->debugPattern.Get(), nullptr);
    EXPECT_EQ(third->debugEnvironmentTheme.Get(), nullptr);
    EXPECT_EQ(third->debugPlayerSkin.Get(), nullptr);
    EXPECT_EQ(third->debugPoleSkin.Get(), nullptr);
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"--pattern: 'SkinPole' is not a pattern; the option is ignored",
                                        "--environment: there is no environment named 'Nope'; the option is ignored",
                                        "--skin: 'P1' is neither a runner nor a pole skin; the option is ignored"}));
}

}  // namespace
