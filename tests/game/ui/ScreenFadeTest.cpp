/*
 * Checks the alpha and the input blocking of the ScreenFade cover as it is created, faded both
 * ways and set directly. The fixture builds the whole UI rig and runs one frame, then the tests
 * step frames and compare the cover with the state expected at that moment.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Time.h"
#include "game/ui/ScreenFade.h"

namespace {

class ScreenFadeTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        rig = ui_test::BuildUiRig();
        RunFrames(1);
    }
    ui_test::UiRig rig;
};

TEST_F(ScreenFadeTest, TheCoverIsUpAndBlockingFromCreation) {
    EXPECT_TRUE(rig.fade->IsFading());
    EXPECT_FLOAT_EQ(rig.cover->alpha, 1.0f);
    EXPECT_TRUE(rig.cover->blocksRaycasts);
    EXPECT_EQ(ScreenFade::instance.Get(), rig.fade);
}

// Both fades run on real time, so they finish while the game is paused.
TEST_F(ScreenFadeTest, FadesRunInRealTimeAndEndWithTheirCoverState) {
    struct Case {
        const char* what;
        bool intoGame;
        // Half the frames run before the midway check, the rest plus 3 spare ones after it: 14 +
        // 18 for 29, and 10 + 13 for 20.
        int framesBeforeEnd;  // at 60 frames per second
        float endAlpha;
        bool endBlocking;
    };
    // The order matters: the first fade leaves the cover at 0, which is where the second one
    // starts.
    const Case cases[] = {{"into the game", true, 29, 0.0f, false}, {"out of the game", false, 20, 1.0f, true}};
    for (const Case& c : cases) {
        engine::Time::timeScale = 0.0f;
        if (c.intoGame)
            rig.fade->FadeIntoGame();
        else
            rig.fade->FadeOutOfGame();
        EXPECT_TRUE(rig.fade->IsFading()) << c.what;
        EXPECT_TRUE(rig.cover->blocksRaycasts) << c.what << ": input is blocked while fading";
        RunFrames(c.framesBeforeEnd / 2);
        EXPECT_GT(rig.cover->alpha, 0.05f) << c.what;
        EXPECT_LT(rig.cover->alpha, 0.95f) << c.what;
        RunFrames(c.framesBeforeEnd - c.framesBeforeEnd / 2 + 3);
        EXPECT_FALSE(rig.fade->IsFading()) << c.what;
        EXPECT_FLOAT_EQ(rig.cover->alpha, c.endAlpha) << c.what;
        EXPECT_EQ(rig.cover->blocksRaycasts, c.endBlocking) << c.what;
    }
}

TEST_F(ScreenFadeTest, SetFadeStopsTheRunningFadeAndBlocksOnlyAboveZero) {
    struct Case {
        float alpha;
        bool blocking;
    };
    const Case cases[] = {{0.0f, false}, {0.3f, true}, {1.0f, true}};
    for (const Case& c : cases) {
        // Starts a fresh fade in each case, so that SetFade has a running one to interrupt after 3
        // frames.
        rig.fade->FadeIntoGame();
        RunFrames(3);
        rig.fade->SetFade(c.alpha);
        // Ten more frames would show a fade that was still moving the alpha.
        RunFrames(10);
        EXPECT_FLOAT_EQ(rig.cover->alpha, c.alpha) << "the stopped fade no longer moves the cover";
        EXPECT_EQ(rig.cover->blocksRaycasts, c.blocking) << c.alpha;
    }
}

}  // namespace
