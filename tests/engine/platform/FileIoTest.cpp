/*
 * Exercises FileIo against real files in a temporary folder: atomic replacement, size-capped
 * reads, the check whether a path could be written, and the write-behind queue. Failures are
 * provoked with real obstacles, such as a directory at the temporary file's name, and are then
 * judged by the return value, the logged text and what is left on disk. The write-behind mode is
 * process-wide, so the test that turns it on turns it off again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/FileIo.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/TempDataFolder.h"

namespace engine {
namespace {

using test::LogCapture;
using test::TempDataFolder;

// Goes around FileIo so that a test's starting state does not depend on the code being tested.
// Binary mode keeps the bytes as given.
void WriteRaw(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FileIoTest, WriteAtomicReplacesContentAndLeavesNoTemporaryFile) {
    TempDataFolder folder;
    const auto path = folder.File("SaveData.json");
    // The explicit length of 5 keeps the zero byte and what follows it; built from the literal
    // alone, the string would end after "a".
    const std::string binary("a\0b\nc", 5);

    ASSERT_TRUE(FileIo::WriteAtomic(path, "first"));
    ASSERT_TRUE(FileIo::WriteAtomic(path, binary));

    EXPECT_EQ(FileIo::ReadText(path), binary);
    EXPECT_FALSE(FileIo::Exists(FileIo::TempPathFor(path)));
    // Counts what the folder holds, so a leftover under an unexpected name would be noticed too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(FileIoTest, FailedWriteKeepsTheOldFileWholeAndSaysWhy) {
    TempDataFolder folder;
    const auto path = folder.File("Settings.json");
    WriteRaw(path, "old content");

    struct Case {
        const char* name;
        std::filesystem::path target;
        // Sets up the obstacle for one case. It runs right before that case's write, so the old
        // file was whole until then.
        std::function<void()> breakIt;
    };
    const auto blockedDir = folder.File("blocked");
    const Case cases[] = {
        // The temporary file cannot be created because something else sits at its name.
        {"temp path is a directory", path, [&] { std::filesystem::create_directory(FileIo::TempPathFor(path)); }},
        // The rename step fails: the target is a non-empty directory.
        {"target is a directory", blockedDir,
         [&] {
             std::filesystem::create_directory(blockedDir);
             WriteRaw(blockedDir / "inside", "x");
         }},
        {"folder missing", folder.File("missing/file.json"), [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // Starts after the obstacle is in place, so the captured lines come from the write alone.
        LogCapture log;
        EXPECT_FALSE(FileIo::WriteAtomic(c.target, "new content"));
        EXPECT_TRUE(log.Has(Log::Level::Error, c.target.string()));
        EXPECT_TRUE(log.Has(Log::Level::Error, "previous file is unchanged"));
    }
    // Checked once after all cases: neither the file whose temporary path was blocked nor the
    // content of the blocked directory may have changed.
    EXPECT_EQ(FileIo::ReadText(path), "old content");
    EXPECT_EQ(FileIo::ReadText(blockedDir / "inside"), "x");
    // Here the temporary file could be created and the rename failed, so the write has to clean up
    // after itself.
    EXPECT_FALSE(std::filesystem::exists(FileIo::TempPathFor(blockedDir)));
}

TEST(FileIoTest, ReadMissingIsQuietReadUnreadableIsLogged) {
    TempDataFolder folder;
    LogCapture log;
    EXPECT_EQ(FileIo::ReadText(folder.File("nothing.json")), std::nullopt);
    // An absent file is a normal result for a caller, told by the empty optional; it must not
    // leave a line at any level.
    EXPECT_EQ(log.Lines().size(), 0u);

    EXPECT_EQ(FileIo::ReadText(folder.Path()), std::nullopt);  // a directory cannot be read as text
    EXPECT_TRUE(log.Has(Log::Level::Error, folder.Path().string()));
}

TEST(FileIoTest, ReadRefusesFilesThatAreNotRegularOrTooLargeWithoutBlocking) {
    TempDataFolder folder;
    const auto fifo = folder.File("SaveData.json");
    // Nobody ever opens this FIFO for writing, so a read that opened it in the usual blocking way
    // would hang the test run.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = folder.File("big.json");
    // The size sits at the boundary: 2000 bytes are refused with a cap of 1999 below and accepted
    // with a cap of 2000 at the end.
    WriteRaw(big, std::string(2000, 'x'));
    struct Case {
        const char* name;
        std::filesystem::path path;
        std::size_t maxBytes;
        const char* logged;
    };
    const Case cases[] = {
        // Opening a FIFO for reading would wait for a writer for ever.
        {"FIFO", fifo, FileIo::DEFAULT_MAX_BYTES, "is not a regular file"},
        {"folder", folder.Path(), FileIo::DEFAULT_MAX_BYTES, "is not a regular file"},
        {"over the cap", big, 1999, "is larger than the 1999 bytes"},
        // procfs files say they are empty; the cap holds while reading.
        {"growing past the cap", "/proc/self/status", 16, "is larger than the 16 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(FileIo::ReadText(c.path, c.maxBytes), std::nullopt);
        EXPECT_TRUE(log.Has(Log::Level::Error, c.logged)) << log.Text();
        // The message must name the path as well as the cause, or the log would not tell which
        // file was refused.
        EXPECT_TRUE(log.Has(Log::Level::Error, c.path.string())) << log.Text();
    }
    EXPECT_EQ(FileIo::ReadText(big, 2000)->size(), 2000u);  // exactly at the cap is fine
}

TEST(FileIoTest, CheckWritableTellsWhyAWriteWouldFailAndLeavesNothing) {
    TempDataFolder folder;
    std::filesystem::create_directory(folder.File("sub"));
    struct Case {
        const char* name;
        std::filesystem::path path;
        bool writable;
        const char* why;
    };
    const Case cases[] = {
        {"new file in a folder", folder.File("report.json"), true, ""},
        {"folder missing", folder.File("missing/report.json"), false, "does not exist"},
        {"a folder at the path", folder.File("sub"), false, "is not a regular file"},
        {"a special file system", "/proc/version", false, "cannot create a file in /proc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts afresh for each case, so an earlier explanation cannot satisfy a later one.
        std::string problem;
        EXPECT_EQ(FileIo::CheckWritable(c.path, problem), c.writable);
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
    }
    // The writable case must not leave report.json or a probe file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);  // only "sub"
}

TEST(FileIoTest, ExistsAndRemove) {
    TempDataFolder folder;
    const auto path = folder.File("a.txt");
    EXPECT_FALSE(FileIo::Exists(path));
    // Remove reports whether the path is free afterwards, not whether it deleted something.
    EXPECT_TRUE(FileIo::Remove(path));  // already gone is fine
    WriteRaw(path, "x");
    EXPECT_TRUE(FileIo::Exists(path));
    EXPECT_TRUE(FileIo::Remove(path));
    EXPECT_FALSE(FileIo::Exists(path));
}

// Write-behind on and off: reads, moves and direct writes see every write asked before them, the last text
// of a path wins, and a failed write still reaches its caller's failure handler and the log.
TEST(FileIoTest, WriteBehindKeepsTheOrderOfWritesAndReportsFailures) {
    // Both modes run the same steps, because callers must not be able to tell them apart by the
    // results.
    for (bool behind : {true, false}) {
        SCOPED_TRACE(behind ? "write-behind" : "direct");
        TempDataFolder folder;
        FileIo::SetWriteBehind(behind);
        const auto path = folder.File("SaveData.json");
        // Queues "save 0" to "save 19" for one path. The read that follows must not return an
        // older text, whether or not the earlier ones ever reached the disk.
        for (int i = 0; i < 20; ++i) FileIo::WriteAtomicBehind(path, "save " + std::to_string(i));
        EXPECT_EQ(FileIo::ReadText(path), "save 19");

        FileIo::WriteAtomicBehind(path, "queued");
        // If the direct write overtook the queue, the pending "queued" would land later and
        // replace the newer text.
        ASSERT_TRUE(FileIo::WriteAtomic(path, "direct"));  // lands after the queued one
        EXPECT_EQ(FileIo::ReadText(path), "direct");
        FileIo::WriteAtomicBehind(path, "before the move");
        // The move needs the pending write on disk first; otherwise it would carry the old
        // content, and the late write would create the source path again.
        ASSERT_TRUE(FileIo::Move(path, folder.File("moved.json")));
        EXPECT_EQ(FileIo::ReadText(folder.File("moved.json")), "before the move");

        LogCapture log;
        int failures = 0;
        const auto missing = folder.File("missing/file.json");
        FileIo::WriteAtomicBehind(missing, "lost", [&] { ++failures; });
        // Failure handlers have run once this returns, so the counter can be read, and the
        // handler's reference to it is no longer needed.
        FileIo::FinishWrites();
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(log.Has(Log::Level::Error, missing.string()));
        EXPECT_FALSE(FileIo::Exists(FileIo::TempPathFor(path)));
        // Puts the process back to direct writes for the tests that follow.
        FileIo::SetWriteBehind(false);
    }
}

}  // namespace
}  // namespace engine
