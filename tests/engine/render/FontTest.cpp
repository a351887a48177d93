// Loading a font face from disk: files that cannot be used are refused with the reason, without blocking, and
// an unusable bold face falls back to the regular one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/platform/DataFolder.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/TempDataFolder.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

using test::LogCapture;
using test::TempDataFolder;

TEST(FontTest, UnusableFilesAreRefusedWithTheReasonAndABadBoldFaceFallsBack) {
    TempDataFolder folder;
    const auto fifo = folder.File("Face.ttf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto empty = folder.File("Empty.ttf");
    std::ofstream(empty).flush();
    struct Case {
        const char* name;
        std::filesystem::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", folder.File("Missing.ttf"), ""},
        {"empty", empty, ""},
        // Opening a FIFO for reading would wait for a writer for ever.
        {"FIFO", fifo, "is not a regular file"},
        {"folder", folder.Path(), "is not a regular file"},
    };
    const auto regular = DataFolder::ContentPath() / "fonts" / "DejaVuSans.ttf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(Font::Load(c.path, {}), nullptr);
        EXPECT_TRUE(log.Has(Log::Level::Error, "Font " + c.path.string() + ": cannot read the file")) << log.Text();
        EXPECT_TRUE(log.Has(Log::Level::Error, c.reason)) << log.Text();

        const std::unique_ptr<Font> font = Font::Load(regular, c.path);
        EXPECT_NE(font, nullptr);
        EXPECT_TRUE(log.Has(Log::Level::Warning, "cannot read the bold face")) << log.Text();
        EXPECT_TRUE(log.Has(Log::Level::Warning, "bold text uses the regular face")) << log.Text();
        EXPECT_TRUE(log.Has(Log::Level::Warning, c.reason)) << log.Text();
    }
}

}  // namespace
}  // namespace engine
