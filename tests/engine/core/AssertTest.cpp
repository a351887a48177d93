// The assert channel: a failed check reaches the installed handler with its message and place and yields
// false so the caller can recover; a check that holds costs nothing and calls no handler; in a debug build
// the default handler stops the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assert.h"

namespace {

using engine::Assert;

TEST(Assert, FailedChecksReachTheHandlerAndLetTheCallerRecover) {
    std::vector<Assert::Failure> failures;
    engine::ScopedAssertHandler record([&](const Assert::Failure& f) { failures.push_back(f); });
    int evaluated = 0;
    auto count = [&] { return ++evaluated; };
    EXPECT_TRUE(SKYSTILT_ASSERT(count() == 1, "never shown"));
    EXPECT_FALSE(SKYSTILT_ASSERT(count() == 1, "index {0} past {1}", 7, 3));
    EXPECT_EQ(evaluated, 2) << "the condition is evaluated once per check";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].message, "index 7 past 3");
    EXPECT_STREQ(failures[0].condition, "count() == 1");
    EXPECT_NE(std::string(failures[0].file).find("AssertTest.cpp"), std::string::npos);
    EXPECT_GT(failures[0].line, 0);
}

TEST(Assert, ScopedHandlersNestAndRestore) {
    int outer = 0, inner = 0;
    engine::ScopedAssertHandler a([&](const Assert::Failure&) { ++outer; });
    {
        engine::ScopedAssertHandler b([&](const Assert::Failure&) { ++inner; });
        SKYSTILT_ASSERT(false, "inner");
    }
    SKYSTILT_ASSERT(false, "outer");
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

#ifndef NDEBUG
TEST(AssertDeathTest, TheDefaultHandlerStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(SKYSTILT_ASSERT(1 + 1 == 3, "arithmetic broke"), "");
}
#endif

}  // namespace
