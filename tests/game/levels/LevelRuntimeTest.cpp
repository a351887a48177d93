// The running level: path set-up, the pattern activation window, completion, gems and keys, progress.
#include "game/levels/LevelTestSupport.h"

namespace {

using engine::Vector3;
using levels_test::LevelFixture;

// BuildManagers runs without a fallback pattern, so no content has to be written: the tests push
// nodes and patterns straight into the level manager's lists and call its methods on them.
class LevelRuntimeTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        BuildManagers();
    }
    // Nodes are appended, so the order of the calls is the order of the path. Position and
    // finisher flag must be set before SetupLevelPath, which works out distances, links and facing
    // from them.
    PathNode* Node(Vector3 p, bool finisher = false) {
        auto* node = engine::GameObject::Create("Node")->AddComponent<PathNode>();
        node->GetTransform().SetPosition(p);
        node->finisherNode = finisher;
        levels->currentLevelPathNodes.emplace_back(node);
        return node;
    }
    /// A pattern object with completion particles, switched on like a generated one before the window runs.
    Pattern* MakePattern(int i) {
        // Created inactive so that completedParticles is set before the pattern first wakes.
        engine::GameObject* go = engine::GameObject::Create("Pattern" + std::to_string(i), nullptr, false);
        engine::GameObject* particles = engine::GameObject::Create("Particles", go);
        auto* pattern = go->AddComponent<Pattern>();
        pattern->completedParticles = particles;
        go->SetActive(true);  // wakes: the particles go off
        pattern->SetPatternActive(false);
        return pattern;
    }
    struct Hooked : Pattern {
        int previousStarted = 0;
        void PreviousPatternStarted() override { ++previousStarted; }
    };
};

TEST_F(LevelRuntimeTest, PathDistancesAndCurvesLeaveFinisherNodesOut) {
    struct Case {
        bool thirdIsFinisher;
        float length;
        int keys;
    };
    // Horizontal distances are √(3² + 4²) = 5 and then 6, so the nodes lie at 0, 5 and 11. A
    // finisher as third node still gets its position, index and links, but the length stops at 5
    // and the curves at two keys.
    for (const Case& c : {Case{false, 11.0f, 3}, Case{true, 5.0f, 2}}) {
        levels->currentLevelPathNodes.clear();
        PathNode* a = Node({0, 2, 0});
        PathNode* b = Node({3, 7, 4});
        PathNode* d = Node({3, 1, 10}, c.thirdIsFinisher);
        levels->SetupLevelPath();
        EXPECT_EQ(levels->currentLevelPathNodeCount, 3);
        EXPECT_FLOAT_EQ(a->position, 0.0f);
        EXPECT_FLOAT_EQ(b->position, 5.0f) << "heights do not count";
        EXPECT_FLOAT_EQ(d->position, 11.0f);
        EXPECT_EQ(d->index, 2);
        EXPECT_FLOAT_EQ(levels->currentLevelLength, c.length);
        EXPECT_EQ(levels->levelPosX.Length(), c.keys);
        // The lowest node is at height 1, yet the ground stays at 0; in the second path a node at
        // -3 does lower it.
        EXPECT_FLOAT_EQ(levels->currentLevelGroundHeight, 0.0f) << "all nodes above 0";
        EXPECT_EQ(a->nextNode.Get(), b);
        EXPECT_EQ(b->nextNode.Get(), d);
        EXPECT_EQ(d->nextNode.Get(), nullptr);
        EXPECT_EQ(b->previousNode.Get(), nullptr) << "set from the third node on";
        EXPECT_EQ(d->previousNode.Get(), b);
        // Nodes face the next one; the last continues the direction of the one before.
        EXPECT_NEAR((b->GetTransform().Forward() - (Vector3{0, -6, 6}).Normalized()).Magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR((d->GetTransform().Forward() - (Vector3{0, -6, 6}).Normalized()).Magnitude(), 0.0f, 1e-4f);
    }
    // Piecewise linear: half-way along the first segment is half-way between the nodes.
    const Vector3 mid = levels->GetPathPosition(2.5f);
    // The loop's last case left curve keys at 0 and 5, so 2.5 gives x = 3 / 2 and z = 4 / 2.
    EXPECT_NEAR(mid.x, 1.5f, 1e-4f);
    EXPECT_NEAR(mid.z, 2.0f, 1e-4f);

    // The lowest node sets the ground height; coinciding nodes add no second key.
    levels->currentLevelPathNodes.clear();
    Node({0, 0, 0});
    Node({0, -3, 5});
    Node({0, -3, 5});
    PathNode* last = Node({0, -1, 9});
    levels->SetupLevelPath();
    EXPECT_FLOAT_EQ(levels->currentLevelGroundHeight, -3.0f);
    EXPECT_FLOAT_EQ(last->position, 9.0f);
    // Positions are 0, 5, 5 and 9; the repeated 5 gets no key of its own, which leaves three.
    EXPECT_EQ(levels->levelPosZ.Length(), 3);
    // The bound lies just under the steepest stretch: from the first node to the second, z is 5 /
    // √34 ≈ 0.86.
    for (const auto& node : levels->currentLevelPathNodes)
        EXPECT_GT(node->GetTransform().Forward().z, 0.8f) << "a node on top of the next keeps the path direction";
}

// The window reaches from one pattern behind the current one to three ahead and is clipped at both
// ends of the list: current 0 gives 0 to 3, current 3 gives 2 to 6, current 9 gives 8 and 9.
TEST_F(LevelRuntimeTest, ActivationWindowOverTenPatterns) {
    std::vector<Pattern*> patterns;
    for (int i = 0; i < 10; ++i) {
        patterns.push_back(MakePattern(i));
        levels->currentLevelPatterns.emplace_back(patterns.back());
    }
    levels->currentPattern = patterns[0];
    levels->RefreshPatternActivation();
    // Besides listing the active patterns, this checks on each call that a pattern's flag agrees
    // with the switch of its game object.
    auto on = [&] {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(patterns[i]->IsActive(), patterns[i]->GetGameObject().ActiveSelf());
            if (patterns[i]->IsActive()) out.push_back(i);
        }
        return out;
    };
    EXPECT_EQ(on(), (std::vector<int>{0, 1, 2, 3}));
    for (int k = 0; k < 3; ++k) levels->CurrentPatternCompleted();
    EXPECT_EQ(levels->currentPatternIndex, 3);
    EXPECT_EQ(levels->currentPattern.Get(), patterns[3]);
    EXPECT_EQ(on(), (std::vector<int>{2, 3, 4, 5, 6}));
    // Pattern 0 has left the window by now; ActiveSelf reads the particles' own switch, so the
    // inactive parent does not hide that completion turned them on.
    EXPECT_TRUE(patterns[0]->completedParticles->ActiveSelf());
    EXPECT_FALSE(patterns[3]->completedParticles->ActiveSelf());
    for (int k = 0; k < 6; ++k) levels->CurrentPatternCompleted();
    EXPECT_EQ(on(), (std::vector<int>{8, 9}));
    EXPECT_FALSE(levels->lastPatternCompleted);
    // Completing the last pattern raises the flag and leaves the index at 9, within the list.
    levels->CurrentPatternCompleted();
    EXPECT_TRUE(levels->lastPatternCompleted);
    EXPECT_EQ(levels->currentPatternIndex, 9);
    // Once the last is done, nothing happens any more, not even its particles.
    patterns[9]->completedParticles->SetActive(false);
    levels->CurrentPatternCompleted();
    EXPECT_FALSE(patterns[9]->completedParticles->ActiveSelf());
}

TEST_F(LevelRuntimeTest, PreviousPatternStartedOnlyWhileTheNextIsNotTheLast) {
    std::vector<Hooked*> patterns;
    for (int i = 0; i < 4; ++i) {
        patterns.push_back(engine::GameObject::Create("P")->AddComponent<Hooked>());
        levels->currentLevelPatterns.emplace_back(patterns.back());
    }
    levels->currentPattern = patterns[0];
    levels->CurrentPatternCompleted();  // current 1: pattern 2 told
    levels->CurrentPatternCompleted();  // current 2: pattern 3 is the last, not told
    // Pattern 3 becomes current and none follows it, so the counts stay as they were.
    levels->CurrentPatternCompleted();
    EXPECT_EQ(patterns[2]->previousStarted, 1);
    EXPECT_EQ(patterns[3]->previousStarted, 0);
}

TEST_F(LevelRuntimeTest, GemsAndKeysRaiseTheirEvents) {
    int gems = 0, keys = 0, maxKeys = 0;
    GameEvents::EventManager::refreshGemCountEvent.AddListener([&] { ++gems; });
    GameEvents::EventManager::refreshKeyCountEvent.AddListener([&] { ++keys; });
    GameEvents::EventManager::maxKeysCollectedEvent.AddListener([&] { ++maxKeys; });
    // The event comes once per call, not once per gem: 20 + 5 gems raise it twice.
    levels->CollectGems(20);
    levels->CollectGems(5);
    EXPECT_EQ(levels->gemsCollected, 25);
    EXPECT_EQ(gems, 2);
    // Saved and collected keys count together: 1 + 1 stays below three, 1 + 2 reaches it, while
    // keysCollected holds just the two of this run.
    Save::gameData.keyCount = 1;
    levels->CollectKeys(1);
    EXPECT_EQ(maxKeys, 0);
    levels->CollectKeys(1);
    EXPECT_EQ(maxKeys, 1) << "saved 1 + 2 in the run reaches three";
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(levels->keysCollected, 2);
}

TEST_F(LevelRuntimeTest, LevelTimeFollowsTheNearestPointOfThePath) {
    Node({0, 0, 0});
    Node({0, 0, 20});
    Node({20, 0, 20});
    Node({20, 0, 40}, true);
    levels->SetupLevelPath();
    ASSERT_FLOAT_EQ(levels->currentLevelLength, 40.0f);
    struct Case {
        float distance;
        Vector3 world;
        float time;
    };
    // The counted path is 20 + 20 = 40 long, without the finisher stretch. For distance 31 the
    // nearest path point to (10.5, 0, 21) is (10.5, 0, 20), at 30.5, hence 30.5 / 40 = 0.7625 and
    // not 31 / 40 = 0.775. At distances 40 and 99 the result is 1 although the world position is
    // the start.
    for (const Case& c : {Case{0, {0, 0, 0}, 0.0f}, Case{10, {0, 5, 10}, 0.25f}, Case{30, {10, 0, 20}, 0.75f},
                          Case{31, {10.5f, 0, 21}, 0.7625f}, Case{40, {0, 0, 0}, 1.0f}, Case{99, {0, 0, 0}, 1.0f}})
        EXPECT_NEAR(levels->GetLevelTime(c.distance, c.world), c.time, 0.01f) << c.distance;

    levels->currentLevelPathNodes.clear();
    levels->SetupLevelPath();
    EXPECT_FLOAT_EQ(levels->GetLevelTime(0.0f, {}), 1.0f) << "no path: the runner is at its end";
}

}  // namespace
