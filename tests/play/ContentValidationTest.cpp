// The packaged content passes the same check `skystilt --validate-content` runs: every catalogue entry
// loads and every reference resolves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(ContentValidation, PackagedContentHasNoProblems) {
    std::string dir = (std::filesystem::temp_directory_path() / "skystilt-validate-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string out = dir + "/out.txt";
    const std::string cmd =
        std::string("'") + SKYSTILT_BINARY + "' --validate-content --data-dir '" + dir + "' > '" + out + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << text.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << text.str();
    EXPECT_NE(text.str().find("Content is valid"), std::string::npos) << text.str();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
