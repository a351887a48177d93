/*
 * Checks a pair of float bounds: drawing random values between them, putting them in order,
 * clamping them, and reading them from JSON in several shapes. The draws use the shared generator,
 * which is seeded first so that the run is repeatable.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/util/RangeF.h"
#include "game/util/RangeFField.h"

namespace {

TEST(RangeFTest, RandomStaysInsideAndEqualBoundsGiveThatValue) {
    engine::Random::Shared().InitState(3);
    engine::Random::State before = engine::Random::Shared().GetState();
    EXPECT_FLOAT_EQ(RangeF(2.0f).GetRandom(), 2.0f);
    EXPECT_FLOAT_EQ(RangeF(2.0f, 2.0f).GetRandom(), 2.0f);
    EXPECT_EQ(engine::Random::Shared().GetState(), before);  // no draw for an empty range

    RangeF r(-1.5f, 4.0f);
    float lowest = 10.0f, highest = -10.0f;
    // The range is 5.5 wide, so 2000 draws should come within 0.1 of both ends; a generator that
    // covered only part of the range would fail below.
    for (int i = 0; i < 2000; ++i) {
        float v = r.GetRandom();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_GE(lowest, -1.5f);
    EXPECT_LE(highest, 4.0f);
    EXPECT_LT(lowest, -1.4f);
    EXPECT_GT(highest, 3.9f);
}

TEST(RangeFTest, ValidateNormalAndClamp) {
    // Swaps bounds given in the wrong order and leaves ordered ones alone.
    EXPECT_EQ(RangeF(5, 1).ValidateNormal(), RangeF(1, 5));
    EXPECT_EQ(RangeF(1, 5).ValidateNormal(), RangeF(1, 5));
    EXPECT_EQ(RangeF(-3, 12).Clamp(0, 10), RangeF(0, 10));
    EXPECT_EQ(RangeF(12, 4).Clamp(0, 10), RangeF(10, 4));  // bounds are clamped, not sorted
}

struct RangeHolder {
    // The defaults differ from the values in the documents, so they show what was left untouched:
    // a lone max of 9 gives 7 to 9, and a string or an array of three keeps 7 to 8.
    RangeF range{7.0f, 8.0f};
    static void Reflect(engine::Reflector<RangeHolder>& r) { r.Field("range", &RangeHolder::range); }
};

TEST(RangeFTest, DocumentsHoldRangesAsANumberAPairOrMinAndMax) {
    struct Case {
        const char* json;
        RangeF expected;
    };
    for (const Case& c :
         {Case{R"({"range": 3})", RangeF(3, 3)}, Case{R"({"range": [1, 2]})", RangeF(1, 2)},
          Case{R"({"range": {"min": -1, "max": 4}})", RangeF(-1, 4)}, Case{R"({"range": {"max": 9}})", RangeF(7, 9)},
          Case{R"({"range": "wide"})", RangeF(7, 8)}, Case{R"({"range": [1, 2, 3]})", RangeF(7, 8)}}) {
        RangeHolder holder;
        engine::RecordJson::Read(engine::Json::parse(c.json), holder, "test");
        EXPECT_EQ(holder.range, c.expected) << c.json;
    }
    RangeHolder back;
    engine::RecordJson::Read(engine::RecordJson::Write(RangeHolder{}), back, "round trip");
    EXPECT_EQ(back.range, RangeF(7, 8));
}

}  // namespace
