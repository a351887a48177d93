#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/render/QualityGovernor.h"
#include "engine/render/QualitySettings.h"

namespace engine {
namespace {

class QualityGovernorTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        QualitySettings::Reset();
        QualitySettings::antiAliasing = 4;
    }
    void TearDown() override {
        QualitySettings::Reset();
        EngineFixture::TearDown();
    }
    /// Feeds `frames` frames of `ms` each; how many changes they made.
    static int Feed(QualityGovernor& g, int frames, double ms) {
        int changes = 0;
        for (int i = 0; i < frames; ++i) changes += g.AddFrame(ms) ? 1 : 0;
        return changes;
    }
};

// Late frames lower multisampling first, then shadows, each after its own settling and measuring; frames within
// the budget (or the odd slow one) change nothing, and nothing is ever raised again.
TEST_F(QualityGovernorTest, LateFramesLowerAntiAliasingThenShadowsAndNothingMore) {
    QualityGovernor::Settings s;
    s.settleFrames = 10;
    s.windowFrames = 20;
    QualityGovernor g(s);
    EXPECT_EQ(Feed(g, 100, s.budgetMs * 0.9), 0);
    for (int i = 0; i < 40; ++i) g.AddFrame(i % 4 == 0 ? 100.0 : 5.0);  // a slow frame in four: the median holds
    EXPECT_EQ(QualitySettings::antiAliasing, 4);

    EXPECT_EQ(Feed(g, 20, 40.0), 1);
    EXPECT_EQ(QualitySettings::antiAliasing, 0);
    EXPECT_TRUE(QualitySettings::shadows);
    EXPECT_EQ(g.LastChange(), "anti-aliasing turned off");
    EXPECT_TRUE(HasLog(Log::Level::Warning, "anti-aliasing turned off")) << LogDump();
    EXPECT_EQ(Feed(g, 9, 40.0), 0) << "settled, but not yet a whole window of late frames";
    EXPECT_EQ(Feed(g, 21, 40.0), 1);
    EXPECT_FALSE(QualitySettings::shadows);
    EXPECT_EQ(Feed(g, 300, 40.0), 0) << "nothing left to lower";
    EXPECT_EQ(Feed(g, 300, 1.0), 0);
    EXPECT_EQ(QualitySettings::antiAliasing, 0);
    EXPECT_FALSE(QualitySettings::shadows);
}

}  // namespace
}  // namespace engine
