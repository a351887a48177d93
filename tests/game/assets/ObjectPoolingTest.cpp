/*
 * Exercises the object pool from its pre-created stock through hand-out, immediate return and
 * delayed return. The inherited fixture supplies the pool and the queries for free objects, and
 * the tests drive time by running frames. An object leaves the free stock and becomes active when
 * taken with enabled settings, and it goes inactive again once it is back. The time scale is
 * shared engine state, so the delay test sets it before each object is taken.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/assets/FeedbackTestSupport.h"
#include "game/assets/GameEffect.h"
#include "game/assets/ObjectPooling.h"
#include "game/audio/AudioPooledObject.h"
#include "game/audio/GameSound.h"

namespace feedback_test {
namespace {

using engine::Vector3;

class ObjectPoolingTest : public PoolFixture {
protected:
    // Takes one audio object, enabled and without a clip, through the same call the game uses. The
    // settings live on this stack frame, so the pointer passed to the pool is valid only during
    // the call.
    AudioPooledObject* TakeAudio(const Vector3& at = Vector3()) {
        AudioPooledObject::PooledObjectAudioSettings settings(at, true, 0.0f, false, GameSound::AudioSettings{});
        return pooling->GetAudioObject(&settings);
    }
};

TEST_F(ObjectPoolingTest, PreCreatesThirtyAudioAndEffectObjectsUnderItsHoldersBeforeTheFirstFrame) {
    ASSERT_EQ(ObjectPooling::Instance(), pooling);
    struct Holder {
        engine::Transform* holder;
        const char* holderName;
        const char* objectName;
    };
    // A null object name marks the kind that starts empty. For it the loop checks that the holder
    // has no children and skips the name and activity checks.
    for (const Holder& h : {Holder{pooling->audioParent.Get(), "AudioObjects", ObjectPooling::AUDIO_OBJECT_NAME},
                            Holder{pooling->effectParent.Get(), "EffectObjects", ObjectPooling::EFFECT_OBJECT_NAME},
                            Holder{pooling->basicParent.Get(), "BasicObjects", nullptr}}) {
        SCOPED_TRACE(h.holderName);
        ASSERT_NE(h.holder, nullptr);
        EXPECT_EQ(h.holder->GetGameObject().GetName(), h.holderName);
        EXPECT_EQ(h.holder->GetParent(), &poolingObject->GetTransform());
        if (!h.objectName) {
            EXPECT_EQ(h.holder->ChildCount(), 0) << "basic objects are made on demand";
            continue;
        }
        // The loop checks against the constant, while the free counts further down use a literal
        // 30. Changing the constant therefore needs a matching change there, as well as in the 31
        // and 28 used by later tests.
        ASSERT_EQ(h.holder->ChildCount(), ObjectPooling::AMOUNT_OF_PRECREATED_OBJECTS);
        for (int i = 0; i < h.holder->ChildCount(); ++i) {
            engine::GameObject& child = h.holder->GetChild(i)->GetGameObject();
            EXPECT_EQ(child.GetName(), h.objectName);
            EXPECT_FALSE(child.ActiveSelf());
        }
    }
    EXPECT_EQ(FreeOf<AudioPooledObject>(), 30);
    EXPECT_EQ(FreeOf<GameEffectPooledObject>(), 30);
    EXPECT_EQ(FreeOf<BasicPooledObject>(), 0);

    // Audio objects come with their sound and source, kept after playing.
    auto* audio = pooling->audioParent->GetChild(0)->GetGameObject().GetComponent<AudioPooledObject>();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->gameSound.Get(), nullptr);
    EXPECT_FALSE(audio->gameSound->destroyAfterPlayed);
    EXPECT_NE(audio->GetGameObject().GetComponent<engine::AudioSource>(), nullptr);
    // Effect objects carry a pooled GameEffect that points back at them.
    auto* effect = pooling->effectParent->GetChild(0)->GetGameObject().GetComponent<GameEffectPooledObject>();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->gameEffect.Get(), nullptr);
    EXPECT_EQ(effect->gameEffect->creationType, GameEffect::CreationType::ObjectPooling);
    // The back reference has to name this very component, because the effect holds nothing else
    // here that says which pooled object it belongs to.
    EXPECT_EQ(effect->gameEffect->pooledObjectReference.Get(), effect);
}

TEST_F(ObjectPoolingTest, HandsOutFreeObjectsOfTheKindAndGrowsWhenNoneIsFree) {
    std::set<AudioPooledObject*> taken;
    // One more than the 30 pre-created objects, so the last request has to grow the pool. The
    // index goes into z, which gives each request its own position and would expose one left over
    // from elsewhere.
    for (int i = 0; i < 31; ++i) {
        AudioPooledObject* a = TakeAudio(Vector3(1.0f, 2.0f, static_cast<float>(i)));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->GetGameObject().ActiveSelf());
        EXPECT_EQ(a->GetTransform().GetPosition(), Vector3(1.0f, 2.0f, static_cast<float>(i)));
        EXPECT_FALSE(IsFree(a));
        taken.insert(a);
    }
    EXPECT_EQ(taken.size(), 31u) << "every hand-out is a different object";
    EXPECT_EQ(pooling->audioParent->ChildCount(), 31) << "the 31st sound made a new object under the holder";
    EXPECT_EQ(FreeOf<GameEffectPooledObject>(), 30) << "other kinds are untouched";

    for (AudioPooledObject* a : taken) pooling->ReturnObject(a);
    // The object made for the 31st request joins the free ones on its return, so the pool ends one
    // larger than it began and does not shrink back to 30.
    EXPECT_EQ(FreeOf<AudioPooledObject>(), 31);
    for (AudioPooledObject* a : taken) EXPECT_FALSE(a->GetGameObject().ActiveSelf());

    // A basic object is made on the first request; it is placed and activated like the others.
    PooledObject::PooledObjectSettings basicSettings(Vector3(0.0f, 5.0f, 0.0f), true);
    BasicPooledObject* basic = pooling->GetBasicObject(&basicSettings);
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->GetGameObject().GetName(), ObjectPooling::BASIC_OBJECT_NAME);
    EXPECT_EQ(basic->GetTransform().GetParent(), pooling->basicParent.Get());
    EXPECT_EQ(basic->GetTransform().GetPosition(), Vector3(0.0f, 5.0f, 0.0f));
    EXPECT_TRUE(basic->GetGameObject().ActiveSelf());
    // This constructor takes only the enabled flag and gives no position. It shows that being
    // handed out and being activated are separate steps.
    PooledObject::PooledObjectSettings hidden(false);
    pooling->ReturnObject(basic);
    // No basic object was free before this return, so getting the same pointer proves reuse
    // instead of a second creation.
    EXPECT_EQ(pooling->GetBasicObject(&hidden), basic) << "the returned object is handed out again";
    EXPECT_FALSE(basic->GetGameObject().ActiveSelf()) << "settings.enabled false leaves it inactive";
}

TEST_F(ObjectPoolingTest, FreeObjectsAreHandedOutInTheOrderTheyWereReturned) {
    AudioPooledObject* a = TakeAudio();
    AudioPooledObject* b = TakeAudio();
    // Drain the rest so only returned objects are free.
    std::vector<AudioPooledObject*> rest;
    // 30 pre-created objects less a and b leaves 28. One take fewer would leave an older free
    // object in front of the returned ones, and the order checks would then see that one first.
    for (int i = 0; i < 28; ++i) rest.push_back(TakeAudio());
    // The return order is the reverse of the order in which they were taken. First in, first out
    // gives b and then a, whereas a stack would give a first.
    pooling->ReturnObject(b);
    pooling->ReturnObject(a);
    EXPECT_EQ(TakeAudio(), b);
    EXPECT_EQ(TakeAudio(), a);
}

TEST_F(ObjectPoolingTest, ADestroyedFreeObjectIsNeverHandedOutAgain) {
    AudioPooledObject* first = TakeAudio();
    pooling->ReturnObject(first);
    // The object dies while it waits among the free ones. That leaves 29 live free objects, so the
    // 40 requests below run through the whole stock, past the place of the dead one, and need at
    // least 11 new objects.
    engine::DestroyImmediate(&first->GetGameObject());
    for (int i = 0; i < 40; ++i) ASSERT_NE(TakeAudio(), nullptr);
}

TEST_F(ObjectPoolingTest, DelayedReturnsWaitInTheirTimeBaseAndAudioAddsItsTail) {
    struct Case {
        const char* name;
        bool audio;
        float seconds;
        bool useTimeScale;
        float timeScale;
        double expectedReal;  // real seconds until free; < 0: never (within 3 s)
    };
    // The delay counts in game or real seconds, and audio adds 0.15 s. At half speed 0.5 game
    // seconds last 0.5 / 0.5 = 1.0 real seconds, and audio in real time needs 0.5 + 0.15 = 0.65
    // even while paused. A game-time delay makes no progress at time scale 0, hence the negative
    // entries.
    const Case cases[] = {
        {"effect, game time", false, 0.5f, true, 1.0f, 0.5},
        {"audio, game time plus tail", true, 0.5f, true, 1.0f, 0.65},
        {"effect, game time at half speed", false, 0.5f, true, 0.5f, 1.0},
        {"audio, real time while paused", true, 0.5f, false, 0.0f, 0.65},
        {"effect, game time while paused", false, 0.5f, true, 0.0f, -1.0},
        {"audio, game time while paused", true, 0.5f, true, 0.0f, -1.0},
    };
    const double frame = 1.0 / 60.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::timeScale = c.timeScale;
        PooledObject* object = nullptr;
        if (c.audio) {
            object = TakeAudio();
        } else {
            GameEffectPooledObject::PooledObjectGameEffectSettings settings(true, engine::Quaternion::Identity(), {});
            object = pooling->GetEffectObject(&settings);
        }
        ASSERT_NE(object, nullptr);
        pooling->ReturnObject(object, c.seconds, c.useTimeScale);
        EXPECT_FALSE(IsFree(object)) << "not free at once";
        // A negative result means the condition did not come true within the 3 real seconds
        // allowed, which is how the paused game-time cases are recognised.
        const double took = RealSecondsUntil([&] { return IsFree(object); }, 3.0);
        if (c.expectedReal < 0) {
            EXPECT_LT(took, 0.0);
            EXPECT_TRUE(object->GetGameObject().ActiveSelf());
            engine::Time::timeScale = 1.0f;
            // At 1/60 s a frame, 120 frames are 2 s, well beyond the longest delay left over here,
            // 0.65 s.
            RunFrames(120);  // let it come back before the next case
            EXPECT_TRUE(IsFree(object)) << "resumes with the clock";
        } else {
            EXPECT_GE(took, c.expectedReal - 1e-6);
            // A return can only be noticed on a frame, so up to two frames of lateness are
            // accepted: 0.65 s may read as about 0.683 s. The lower bound allows only rounding
            // error, because an early return would cut the sound or effect short.
            EXPECT_LE(took, c.expectedReal + 2.0 * frame);
            EXPECT_FALSE(object->GetGameObject().ActiveSelf());
        }
        EXPECT_EQ(pooling->PendingReturns(), 0);
    }
}

TEST_F(ObjectPoolingTest, DelayedReturnsEndWithThePoolingObject) {
    AudioPooledObject* a = TakeAudio();
    pooling->ReturnObject(a, 0.1f);
    // The pool goes away while the return of a is still waiting. The 60 frames run well past its
    // 0.1 s, so a delayed return that outlived the pool would have had time to fire.
    engine::Destroy(poolingObject);
    RunFrames(60);
    EXPECT_EQ(ObjectPooling::Instance(), nullptr);
}

}  // namespace
}  // namespace feedback_test
