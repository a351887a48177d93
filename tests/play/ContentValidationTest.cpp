// The packaged content passes the same check `skystilt --validate-content` runs: every catalogue entry
// loads and every reference resolves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace {

TEST(ContentValidation, PackagedContentHasNoProblems) {
    const engine::test::ScratchDir scratch("skystilt-validate");
    const std::string dir = scratch.Path().string();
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
}

}  // namespace
