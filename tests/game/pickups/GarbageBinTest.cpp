/*
 * Exercises GarbageBin, which takes objects out of play by deactivating them and moving them under
 * its own transform instead of destroying them. Objects get there at once through the static
 * Recycle(), or through AddRubbish() with a due time that the bin checks as frames run. The
 * fixture creates one bin per test, and IsParked() defines what counts as being in it. The last
 * test removes that bin to show what Recycle() still does alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/pickups/GarbageBin.h"

namespace {

using engine::GameObject;

class GarbageBinTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bin = GameObject::Create("GarbageBin")->AddComponent<GarbageBin>();
    }
    // Both conditions matter: without a bin, Recycle() also deactivates the object but leaves it
    // under its old parent. Reads bin, so it must not be called once the bin is destroyed.
    bool IsParked(GameObject* go) const {
        return !go->ActiveSelf() && go->GetTransform().GetParent() == &bin->GetTransform();
    }
    GarbageBin* bin = nullptr;
};

TEST_F(GarbageBinTest, RecycleDeactivatesAndParentsUnderTheBinOnceEvenWhenRepeated) {
    GameObject* holder = GameObject::Create("Track");
    GameObject* piece = GameObject::Create("Piece", holder);
    piece->GetTransform().SetPosition({3, 4, 5});
    // The bin registers itself as the instance while being added, since no frame has run yet.
    ASSERT_EQ(GarbageBin::Instance(), bin);

    GarbageBin::Recycle(piece);
    EXPECT_TRUE(IsParked(piece));
    EXPECT_EQ(holder->GetTransform().ChildCount(), 0);
    // Changing the parent keeps the world position, so the height of 4 survives the move.
    EXPECT_NEAR(piece->GetTransform().GetPosition().y, 4.0f, 1e-5f) << "parked where it was";

    GarbageBin::Recycle(piece);
    EXPECT_TRUE(IsParked(piece));
    EXPECT_EQ(bin->GetTransform().ChildCount(), 1);

    RunFrames(3);
    EXPECT_TRUE(IsParked(piece)) << "nothing ever leaves the bin";
    EXPECT_TRUE(piece->IsAlive());
}

TEST_F(GarbageBinTest, QueuedObjectsAreParkedOnceTheirTimeHasPassed) {
    RunFrames(2);
    // Due times are absolute engine times, not delays, so the cases are built around the current
    // time.
    const float now = static_cast<float>(engine::Time::time);
    struct Case {
        const char* name;
        float due;
        bool parkedAfterOneFrame;
        bool parkedAfterOneSecond;
    };
    const std::vector<Case> cases = {
        {"long past", now - 10.0f, true, true},       {"just past", now - 0.001f, true, true},
        {"past, same frame", now - 1.0f, true, true}, {"half a second ahead", now + 0.5f, false, true},
        {"far ahead", now + 100.0f, false, false},
    };
    std::vector<GameObject*> objects;
    for (const Case& c : cases) {
        objects.push_back(GameObject::Create(c.name));
        bin->AddRubbish(objects.back(), c.due);
    }
    RunFrames(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(IsParked(objects[i]), cases[i].parkedAfterOneFrame) << cases[i].name;
    }
    // Three of the five were due and have left the queue; the two with future times remain.
    EXPECT_EQ(bin->RubbishBags().size(), 2u);
    // Together with the first frame this is just over one second, enough for the object due in 0.5
    // s but not for the one due in 100 s.
    RunFrames(60);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(IsParked(objects[i]), cases[i].parkedAfterOneSecond) << cases[i].name;
        EXPECT_TRUE(objects[i]->IsAlive()) << cases[i].name;
    }
    ASSERT_EQ(bin->RubbishBags().size(), 1u);
    // The far-ahead case is last in the table, so its object is the last one created.
    EXPECT_EQ(bin->RubbishBags()[0].SceneObject(), objects.back());
}

TEST_F(GarbageBinTest, AQueuedObjectDestroyedMeanwhileIsDroppedQuietly) {
    GameObject* gone = GameObject::Create("Gone");
    GameObject* kept = GameObject::Create("Kept");
    // A due time of 0 has already passed by the next check. Both AddRubbish() overloads are used
    // here, one taking a ready-made bag and one an object and a time.
    bin->AddRubbish(RubbishBag(gone, 0.0f));
    bin->AddRubbish(kept, 0.0f);
    // Destroyed before a frame runs, so the bin still holds a bag for it and must discard that bag
    // without blocking the next one.
    engine::DestroyImmediate(gone);
    RunFrames(2);
    EXPECT_TRUE(IsParked(kept));
    EXPECT_TRUE(bin->RubbishBags().empty());
    EXPECT_EQ(CountLog(engine::Log::Level::Error), 0u) << LogDump();
}

TEST_F(GarbageBinTest, WithoutABinRecycleOnlyDeactivatesAndSaysSo) {
    // From here on the fixture's bin pointer dangles, which is why the checks below compare
    // activity and parent directly instead of calling IsParked().
    engine::DestroyImmediate(&bin->GetGameObject());
    EXPECT_EQ(GarbageBin::Instance(), nullptr);
    GameObject* holder = GameObject::Create("Track");
    GameObject* piece = GameObject::Create("Piece", holder);
    GarbageBin::Recycle(piece);
    // A null object must be tolerated even when there is no bin.
    GarbageBin::Recycle(nullptr);
    EXPECT_FALSE(piece->ActiveSelf());
    EXPECT_EQ(piece->GetTransform().GetParent(), &holder->GetTransform());
    EXPECT_TRUE(HasLog(engine::Log::Level::Warning, "no bin in the scene")) << LogDump();
}

}  // namespace
