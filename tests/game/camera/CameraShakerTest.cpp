/*
 * Exercises the camera shaker through its trauma value, which impacts set or add to and which a
 * per-frame job wears down to zero. While the job runs, it writes position and rotation offsets
 * that must end exactly at rest. The tests start a shake, step frames and watch trauma, offsets
 * and the job's running state together, because the job can outlast the trauma. Haptics are
 * checked through the vibrations recorded by the native bridge, and presets must stay alive in the
 * test while the shaker uses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/NativeBridge.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/camera/CameraShaker.h"
#include "game/haptics/Vibration.h"
#include "game/haptics/VibrationEffects.h"

namespace {

class CameraShakerTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        shaker = engine::GameObject::Create("Shaker")->AddComponent<CameraShaker>();
        engine::GameObject::Create("VibrationEffects")->AddComponent<VibrationEffects>();
        RunFrames(1);
        engine::NativeBridge::SetProfile({33, true});
        Vibration::enabled = true;
        // Cleared last, so the tests count only the vibrations caused by their own impacts.
        engine::NativeBridge::ClearRecordedVibrations();
    }
    void TearDown() override {
        // The pause test ends with time stopped; the scale is global and would freeze the tests
        // after it.
        engine::Time::timeScale = 1.0f;
        EngineFixture::TearDown();
    }
    std::unique_ptr<CameraShakeImpactData> Preset(float power, HapticTypes haptic = HapticTypes::MediumImpact) {
        auto p = std::make_unique<CameraShakeImpactData>();
        p->power = power;
        p->decay = 2.0f;
        p->haptic = haptic;
        return p;
    }
    // Compares exactly, without a tolerance, so offsets that have merely become very small do not
    // count as rest.
    bool AtRest() const {
        return shaker->shakePosition == engine::Vector3::Zero() &&
               shaker->shakeRotation == engine::Quaternion::Identity();
    }

    CameraShaker* shaker = nullptr;
};

// With trauma 1 and decay 2 at 60 frames per second, trauma falls by (1/60) x 2 x 1.3 in the first frame; it
// reaches zero in finite time and the offsets come back exactly to rest.
TEST_F(CameraShakerTest, TraumaDecaysToZeroAndTheOffsetsReturnToRest) {
    auto preset = Preset(1.0f);
    shaker->SetTrauma(preset.get(), false, false);
    // With power 1 and decay 2, this is 1 - 2.6 / 60, about 0.957, already below the power before
    // any frame has run.
    EXPECT_NEAR(shaker->Trauma(), 1.0f - 2.0f * 1.3f / 60.0f, 1e-4f) << "the job's first step runs at once";
    EXPECT_TRUE(shaker->IsShakeJobRunning());
    float previous = shaker->Trauma();
    // Guards against a shake that decays properly but never displaces anything, which would
    // satisfy every other check.
    bool moved = false;
    int frames = 0;
    // The cap of 600 frames, ten seconds, turns a shake that never ends into a failure instead of
    // a hang.
    while (shaker->IsShakeJobRunning() && frames < 600) {
        RunFrames(1);
        ++frames;
        EXPECT_LE(shaker->Trauma(), previous);
        previous = shaker->Trauma();
        const engine::Vector3 p = shaker->shakePosition;
        EXPECT_LE(std::fabs(p.x), 1.0f);
        EXPECT_LE(std::fabs(p.y), 1.0f);
        EXPECT_EQ(p.z, 0.0f) << "the z axis is off by default";
        moved = moved || p.Magnitude() > 0.01f;
    }
    EXPECT_TRUE(moved);
    EXPECT_LT(frames, 600);
    EXPECT_EQ(shaker->Trauma(), 0.0f);
    EXPECT_TRUE(AtRest());
}

TEST_F(CameraShakerTest, PausedShakeHoldsStill) {
    auto preset = Preset(0.7f);
    shaker->SetTrauma(preset.get(), false, false);
    RunFrames(3);
    engine::Time::timeScale = 0.0f;
    // One frame passes with time already stopped before the values are sampled, so the comparison
    // covers paused frames only.
    RunFrames(1);
    const float trauma = shaker->Trauma();
    const engine::Vector3 position = shaker->shakePosition;
    RunFrames(30);
    EXPECT_EQ(shaker->Trauma(), trauma);
    EXPECT_EQ(shaker->shakePosition, position);
}

TEST_F(CameraShakerTest, ImpactsSetOrAddTraumaAndPlayTheirHaptic) {
    auto strong = Preset(0.9f);
    auto weak = Preset(0.6f);
    shaker->SetTrauma(strong.get(), false, false);
    EXPECT_TRUE(engine::NativeBridge::RecordedVibrations().empty()) << "haptics off";
    const float before = shaker->Trauma();
    // The second argument lets an impact act only if the current trauma is lower than its power.
    // What is left of 0.9 is still above 0.6, so the call is dropped whole, haptic included,
    // although the third argument asks for it.
    shaker->SetTrauma(weak.get(), true, true);
    EXPECT_EQ(shaker->Trauma(), before) << "only when lower: nothing happens";
    EXPECT_TRUE(engine::NativeBridge::RecordedVibrations().empty()) << "not even the haptic";

    // Two added impacts of 0.6 clamp at 1 (less the first step's decay).
    shaker->SetTraumaValue(0.0f);
    // Zero trauma does not end the job at once, since the offsets still have to travel back. The
    // frames let it finish, so the next impact starts a fresh job.
    RunFrames(200);
    ASSERT_FALSE(shaker->IsShakeJobRunning());
    shaker->AddTrauma(weak.get());
    shaker->AddTrauma(weak.get());
    // The sum would be close to 1.2 without the clamp; the lower bound leaves room for the decay
    // of the job's first step.
    EXPECT_GT(shaker->Trauma(), 0.95f);
    EXPECT_LE(shaker->Trauma(), 1.0f);
    EXPECT_EQ(engine::NativeBridge::RecordedVibrations().size(), 2u);
    // A null preset is ignored by both calls, so the count stays at the two added impacts.
    shaker->AddTrauma(nullptr);
    shaker->SetTrauma(nullptr, false, true);
    EXPECT_EQ(engine::NativeBridge::RecordedVibrations().size(), 2u);
}

TEST_F(CameraShakerTest, APresetChangesTheShakeParameters) {
    auto preset = Preset(0.5f);
    // The four values all differ, so a value copied into the wrong field would show up.
    preset->frequency = 12.0f;
    preset->decay = 3.0f;
    preset->positionMagnitude = 0.25f;
    preset->rotationMagnitude = 4.0f;
    shaker->SetTrauma(preset.get(), false, false);
    EXPECT_FLOAT_EQ(shaker->frequency, 12.0f);
    EXPECT_FLOAT_EQ(shaker->decay, 3.0f);
    EXPECT_FLOAT_EQ(shaker->translationMasterMagnitude, 0.25f);
    EXPECT_FLOAT_EQ(shaker->rotationMasterMagnitude, 4.0f);
}

// With translation off, nothing moves the position away from rest, so the rotation snaps back as soon as trauma
// reaches zero.
TEST_F(CameraShakerTest, ARotationOnlyShakeSnapsBackWhenTraumaEnds) {
    shaker->translateAxisX = shaker->translateAxisY = shaker->translateAxisZ = false;
    shaker->SetTraumaValue(0.3f);
    ASSERT_TRUE(shaker->IsShakeJobRunning());
    RunFrames(2);
    EXPECT_GT(engine::Quaternion::Angle(shaker->shakeRotation, engine::Quaternion::Identity()), 0.0f);
    while (shaker->Trauma() > 0.0f) RunFrames(1);
    // The job gets one more frame after trauma hits zero to put the rotation back and stop.
    RunFrames(1);
    EXPECT_FALSE(shaker->IsShakeJobRunning());
    EXPECT_TRUE(AtRest());
}

// Covers both ways of switching a motion off: a zero magnitude for translation, and every axis
// disabled for rotation. Either kind alone would still allow a shake.
TEST_F(CameraShakerTest, NothingShakesWithoutAnAxisToMove) {
    shaker->translationMasterMagnitude = 0.0f;
    shaker->rotateAxisX = shaker->rotateAxisY = shaker->rotateAxisZ = false;
    EXPECT_FALSE(shaker->CanShake());
    shaker->SetTraumaValue(1.0f);
    EXPECT_FALSE(shaker->IsShakeJobRunning());
    EXPECT_EQ(shaker->Trauma(), 1.0f) << "trauma is kept, but no job runs";
}

TEST_F(CameraShakerTest, ApproximatelyEqualUsesAThousandthPerAxis) {
    EXPECT_TRUE(CameraShaker::ApproximatelyEqual({1, 2, 3}, {1.0009f, 1.9991f, 3}));
    // A single axis off by 0.0011 is enough to fail, although the other two match exactly.
    EXPECT_FALSE(CameraShaker::ApproximatelyEqual({1, 2, 3}, {1, 2, 3.0011f}));
}

}  // namespace
