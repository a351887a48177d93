/*
 * Runs ContentValidator over whole content folders and checks both the number it returns and the
 * lines it logs. One run takes the shared fixtures, which contain faults on purpose; the others
 * take a small folder written by the test, first without faults and then with one.
 */
#include <gtest/gtest.h>

#include "AssetsTestSupport.h"
#include "engine/assets/ContentValidator.h"

using namespace engine;
using namespace assets_test;

namespace {

class AssetsContentValidator : public AssetsFixture {
public:
};

TEST_F(AssetsContentValidator, ReportsEveryProblemWithItsKeyAndField) {
    // The returned number must equal the warnings and errors logged since the fixture started, so
    // a problem that is logged but not counted, or the reverse, fails here.
    int problems = ContentValidator::Run(FixtureContent());
    EXPECT_EQ(static_cast<std::size_t>(problems), Problems()) << LogDump();
    for (const char* line : {
             "entry 'Escape' names '../outside.json'",
             "entry 'Absolute' names '/etc/passwd'",
             "Asset 'Truncated' failed to load: not valid JSON",
             "Asset 'MissingFile' failed to load",
             "BadFields: Bad:AssetsProbe.speed: expected a number",
             "BadFields: Bad:NoSuchComponent: unknown component type 'NoSuchComponent'; skipped",
             "contains itself (LoopA > LoopB > LoopA)",
             "BadLevel: lives must not be negative",
         })
        EXPECT_NE(LogDump().find(line), std::string::npos) << line << "\n" << LogDump();
    // Good assets say nothing.
    for (const char* key : {"Gem", "Crate", "Level_0001", "Level_0002", "TestScene", "Readme"})
        EXPECT_EQ(LogDump().find(std::string("] ") + key + ":"), std::string::npos) << key << "\n" << LogDump();
}

// The folder covers a data asset, a prefab that refers to it, and a scene that uses the prefab
// both as an instance and as a reference.
TEST_F(AssetsContentValidator, CleanContentHasNoProblems) {
    engine::test::ScratchDir temp;
    temp.Write("catalog.json", R"({"assets": {
        "Level": {"type": "data", "file": "Level.json"},
        "Thing": {"type": "prefab", "file": "Thing.json"},
        "Main": {"type": "scene", "file": "Main.json"}}})");
    temp.Write("Level.json", R"({"type": "AssetsRecord", "lives": 1})");
    temp.Write("Thing.json",
               R"({"name": "Thing", "components": [{"type": "AssetsProbe", "data": {"asset": "Level"}}]})");
    temp.Write("Main.json", R"({"objects": [{"prefab": "Thing"}, {"name": "Ref", "components": [
        {"type": "AssetsProbe", "target": {"asset": "Thing"}, "data": {"asset": "Level"}}]}]})");
    EXPECT_EQ(ContentValidator::Run(temp.Path()), 0) << LogDump();

    // Replaces the scene alone, so its one dangling reference accounts for the single problem
    // expected.
    temp.Write("Main.json", R"({"objects": [{"name": "Ref", "components": [
        {"type": "AssetsProbe", "target": {"asset": "Nowhere"}}]}]})");
    // Empties the shared store between the runs, so that nothing kept there from before the file
    // changed can answer the second one.
    AssetStore::Shared().Clear();
    EXPECT_EQ(ContentValidator::Run(temp.Path()), 1) << LogDump();
    EXPECT_TRUE(
        HasLog(Log::Level::Warning,
               "Main: Ref:AssetsProbe.target: asset 'Nowhere' could not be loaded: it is not in the catalogue"));
}

}  // namespace
