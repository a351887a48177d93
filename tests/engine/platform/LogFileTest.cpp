/*
 * Checks that LogFile writes log lines to a file in the data folder, moves the previous file aside
 * on opening, and stops at Close. The temporary folder has to exist before Open, because the paths
 * are taken from it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/TempDataFolder.h"

namespace engine {
namespace {

using test::TempDataFolder;

TEST(LogFileTest, EachLaunchStartsAFreshLogAndKeepsThePreviousOne) {
    TempDataFolder folder;
    const auto current = folder.File(LogFile::FILE_NAME);
    const auto previous = folder.File(LogFile::PREVIOUS_FILE_NAME);

    ASSERT_TRUE(LogFile::Open());
    EXPECT_EQ(LogFile::CurrentPath(), current);
    Log::Info("first launch line");
    Log::Warning("first launch {0}", "warning");
    // Flushed per line: readable while the file is still open.
    EXPECT_EQ(FileIo::ReadText(current), "[info] first launch line\n[warning] first launch warning\n");

    // Opening again without closing first must move the two lines to the previous file and start
    // an empty one.
    ASSERT_TRUE(LogFile::Open());  // the next launch
    Log::Error("second launch line");
    LogFile::Close();
    // Must not show up in either file below.
    Log::Info("after close");

    EXPECT_FALSE(LogFile::IsOpen());
    EXPECT_EQ(FileIo::ReadText(previous), "[info] first launch line\n[warning] first launch warning\n");
    EXPECT_EQ(FileIo::ReadText(current), "[error] second launch line\n");
    LogFile::Close();  // closing twice is harmless
}

TEST(LogFileTest, UnwritableLocationIsReportedNotFatal) {
    TempDataFolder folder;
    // The inner folder keeps the directory non-empty, so a plain remove or a rename over it fails.
    std::filesystem::create_directories(folder.File(LogFile::FILE_NAME) / "sub");  // a folder where the log goes
    std::filesystem::create_directories(folder.File(LogFile::PREVIOUS_FILE_NAME) / "sub");
    EXPECT_FALSE(LogFile::Open());
    EXPECT_FALSE(LogFile::IsOpen());
    Log::Info("still fine");
}

}  // namespace
}  // namespace engine
