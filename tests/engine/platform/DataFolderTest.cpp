/*
 * Tests where the data and content folders are found and which file names are accepted. The paths
 * are process-wide state, set through static calls, so the tests work on temporary folders and
 * clear an override by setting an empty path.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/TempDataFolder.h"

namespace engine {
namespace {

using test::CapturedLog;
using test::ScopedEnv;
using test::TempDataFolder;

TEST(DataFolderTest, DefaultFollowsXdgThenHomeAndIsCreated) {
    TempDataFolder scratch;  // only used as a place to point the environment at
    // The environment is consulted only when no override is set, so it is cleared before the
    // variables are tried.
    DataFolder::SetPath({});
    ScopedEnv env;

    env.Set("XDG_DATA_HOME", (scratch.Path() / "xdg").string());
    EXPECT_EQ(DataFolder::Path(), scratch.Path() / "xdg" / "skystilt");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path() / "xdg" / "skystilt"));

    // A relative value is skipped rather than resolved, so the lookup moves on to HOME.
    env.Set("XDG_DATA_HOME", "relative/ignored");  // XDG: relative values are invalid
    env.Set("HOME", (scratch.Path() / "home").string());
    EXPECT_EQ(DataFolder::Path(), scratch.Path() / "home" / ".local/share/skystilt");
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder::Path()));
}

TEST(DataFolderTest, OverrideWinsAndBumpsTheGeneration) {
    TempDataFolder scratch;
    auto before = DataFolder::Generation();
    DataFolder::SetPath(scratch.Path() / "nested" / "data");
    // Only growth is checked, not a step of exactly one.
    EXPECT_GT(DataFolder::Generation(), before);
    EXPECT_EQ(DataFolder::Path(), scratch.Path() / "nested" / "data");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path() / "nested" / "data"));
    EXPECT_EQ(DataFolder::File("SaveData.json"), scratch.Path() / "nested" / "data" / "SaveData.json");
}

TEST(DataFolderTest, FileRefusesNamesThatLeaveTheFolder) {
    TempDataFolder folder;
    // Even for a refused or empty name the caller gets a path directly inside the folder, along
    // with exactly one logged error.
    for (const char* bad : {"../escape.json", "/etc/passwd", "a/b.json", "..", ""}) {
        CapturedLog log;
        auto path = DataFolder::File(bad);
        EXPECT_EQ(path.parent_path(), folder.Path()) << bad;
        EXPECT_NE(path.filename(), "..") << bad;
        EXPECT_EQ(log.Count(Log::Level::Error), 1u) << bad;
    }
}

TEST(DataFolderTest, ContentPathDefaultsToPackagedContentAndCanBeOverridden) {
    TempDataFolder scratch;
    EXPECT_EQ(DataFolder::ContentPath().filename(), "content");
    DataFolder::SetContentPath(scratch.Path());
    EXPECT_EQ(DataFolder::ContentPath(), scratch.Path());
    // Besides testing the way back to the default, this keeps the override from leaking into later
    // tests.
    DataFolder::SetContentPath({});
    EXPECT_EQ(DataFolder::ContentPath().filename(), "content");
}

}  // namespace
}  // namespace engine
