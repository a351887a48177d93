/*
 * Runs the ObjectPooler template with a minimal pooled component and a concrete pooler type.
 * Activating the pooler copies each template under a holder, and requests by kind then hand out
 * free copies or make another when none is left. What counts as free changes after the first
 * frames: at first an object only has to be unrequested, later it has to be inactive. Returning an
 * object is partly delayed, so tests run frames before checking that it can be handed out again.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/assets/ObjectPooler.h"

namespace object_pooler_test {

// Missing never gets a template, so asking for it takes the failure path. Its value, 2, is the
// type number expected in the error message.
enum class Kind : int { Coin = 0, Spark = 1, Missing = 2 };

// The smallest type the pooler can manage. The kind decides which requests it answers, and the
// requested flag is set when the pooler hands it out and cleared on return.
class PooledThing : public engine::Component, public IPooledObject<Kind> {
    SKYSTILT_OBJECT(PooledThing)
public:
    Kind kind = Kind::Coin;
    bool requested = false;

    engine::GameObject* SceneObject() override { return &GetGameObject(); }
    engine::Transform* PooledTransform() override { return &GetTransform(); }
    Kind Type() const override { return kind; }
    bool HasBeenRequested() const override { return requested; }
    void SetHasBeenRequested(bool value) override { requested = value; }

    static void Reflect(engine::Reflector<PooledThing>& r) {
        r.Base<engine::Component>();
        r.Field("kind", &PooledThing::kind);
    }
};
SKYSTILT_REGISTER_TYPE(PooledThing)

class ThingPooler : public ObjectPooler<PooledThing, Kind> {
    SKYSTILT_OBJECT(ThingPooler)
public:
    static void Reflect(engine::Reflector<ThingPooler>& r) { ReflectPooler(r); }
};
SKYSTILT_REGISTER_TYPE(ThingPooler)

namespace {

class ObjectPoolerTest : public engine::test::EngineFixture {
protected:
    engine::GameObject* MakeTemplate(const std::string& name, Kind kind) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<PooledThing>()->kind = kind;
        return go;
    }

    // The pooler's object is created inactive because activation fills the pool: holder and
    // template counts must be in place by then. The holder is kept in the fixture so that tests
    // can check parents.
    ThingPooler* MakePooler(int coins, int sparks) {
        holder = engine::GameObject::Create("Holder");
        engine::GameObject* go = engine::GameObject::Create("Pooler", nullptr, false);
        auto* pooler = go->AddComponent<ThingPooler>();
        pooler->poolerSettings.pooledObjectHolder = &holder->GetTransform();
        pooler->poolerSettings.prefabData = {{MakeTemplate("Coin", Kind::Coin), coins},
                                             {MakeTemplate("Spark", Kind::Spark), sparks}};
        go->SetActive(true);
        return pooler;
    }

    engine::GameObject* holder = nullptr;
};

TEST_F(ObjectPoolerTest, CopiesEachTemplateItsNumberOfTimesUnderTheHolder) {
    // A count of zero is allowed and adds nothing, so the pool holds the three coins alone.
    ThingPooler* pooler = MakePooler(3, 0);
    ASSERT_TRUE(pooler->PoolHasBeenInitialized());
    ASSERT_EQ(pooler->pool.size(), 3u);
    EXPECT_EQ(holder->GetTransform().ChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        PooledThing* t = pooler->pool[static_cast<std::size_t>(i)].Get();
        ASSERT_NE(t, nullptr);
        // Numbering starts at 1, so index 0 is "Coin(Clone)1".
        EXPECT_EQ(t->GetGameObject().GetName(), "Coin(Clone)" + std::to_string(i + 1));
        EXPECT_FALSE(t->GetGameObject().ActiveSelf());
        EXPECT_EQ(t->GetTransform().GetParent(), &holder->GetTransform());
    }
    EXPECT_TRUE(GetEngine().Scenes().HasDontDestroyOnLoadScene()) << "the pooler survives scene loads";
}

TEST_F(ObjectPoolerTest, FirstFrameHandsOutUnrequestedObjectsThenOnlyInactiveOnes) {
    ThingPooler* pooler = MakePooler(2, 1);
    EXPECT_FALSE(pooler->hasDisabledAllObjects);
    PooledThing* a = pooler->Get(Kind::Coin);
    ASSERT_NE(a, nullptr);
    a->GetGameObject().SetActive(true);
    PooledThing* b = pooler->Get(Kind::Coin);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // During the first frame even an active, unrequested object is taken.
    b->SetHasBeenRequested(false);
    b->GetGameObject().SetActive(true);
    // The first coin is still marked as requested, so the second is the only free one, active or
    // not.
    EXPECT_EQ(pooler->Get(Kind::Coin), b);

    // These frames end the start-up phase, after which hasDisabledAllObjects is set and the
    // stricter rule applies.
    RunFrames(2);
    ASSERT_TRUE(pooler->hasDisabledAllObjects);
    b->SetHasBeenRequested(false);  // active but unrequested: no longer free
    PooledThing* grown = pooler->Get(Kind::Coin);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, a);
    EXPECT_NE(grown, b);
    // Two coins and one spark make three; both coins are active, so the request adds a fourth
    // entry.
    EXPECT_EQ(pooler->pool.size(), 4u) << "no free coin, so one more was made";
    EXPECT_TRUE(grown->HasBeenRequested());

    PooledThing* spark = pooler->Get(Kind::Spark);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->Type(), Kind::Spark);
    // Growing needs a template of the requested kind. Without one the result is null and an error
    // is logged, so callers must check for null.
    EXPECT_EQ(pooler->Get(Kind::Missing), nullptr);
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Failed to get a prefab of type 2 from Pooler"));
}

TEST_F(ObjectPoolerTest, ReturnedObjectsGoUnderTheHolderAndAreFreedAFrameLater) {
    ThingPooler* pooler = MakePooler(1, 0);
    RunFrames(2);
    PooledThing* coin = pooler->Get(Kind::Coin);
    engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
    coin->GetTransform().SetParent(&elsewhere->GetTransform());
    coin->GetGameObject().SetActive(true);

    // Only the parent changes during the call. Deactivation and clearing of the requested flag
    // come in a later frame, so the object is not free at once.
    pooler->ReparentToPool(coin);
    EXPECT_EQ(coin->GetTransform().GetParent(), &holder->GetTransform()) << "parented at once";
    EXPECT_TRUE(coin->GetGameObject().ActiveSelf());
    RunFrames(2);
    EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
    EXPECT_FALSE(coin->HasBeenRequested());
    // Getting the same coin back shows that it was freed; otherwise the pooler would have made a
    // new one.
    EXPECT_EQ(pooler->Get(Kind::Coin), coin);

    // The delayed form keeps the active state.
    coin->GetTransform().SetParent(&elsewhere->GetTransform());
    coin->GetGameObject().SetActive(true);
    // Here even the change of parent waits. Afterwards the flag is cleared but the object stays
    // active, so by the rule for later frames it is not free yet.
    pooler->ReparentToPoolAfterDelay(coin);
    EXPECT_EQ(coin->GetTransform().GetParent(), &elsewhere->GetTransform());
    RunFrames(2);
    EXPECT_EQ(coin->GetTransform().GetParent(), &holder->GetTransform());
    EXPECT_TRUE(coin->GetGameObject().ActiveSelf());
    EXPECT_FALSE(coin->HasBeenRequested());

    // Switches off the coin although it is already under the holder and no longer marked as
    // requested.
    pooler->ReturnAllPooledObjects();
    RunFrames(2);
    EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
}

TEST_F(ObjectPoolerTest, ADestroyedPoolEntryIsLoggedAndDropped) {
    ThingPooler* pooler = MakePooler(2, 0);
    RunFrames(2);
    // Destroying the object behind the pooler's back leaves a dead reference in the pool, which
    // the next request has to step over.
    engine::DestroyImmediate(&pooler->pool[0]->GetGameObject());
    PooledThing* coin = pooler->Get(Kind::Coin);
    EXPECT_NE(coin, nullptr);
    EXPECT_TRUE(HasLog(engine::Log::Level::Error,
                       "Pooler had one of its pooled objects destroyed! Should not be destroying pooled objects!"));
    RunFrames(2);
    // One entry left means that the dead one was removed and that the request was met by the
    // surviving coin, not by a new copy.
    EXPECT_EQ(pooler->pool.size(), 1u);
}

}  // namespace
}  // namespace object_pooler_test
