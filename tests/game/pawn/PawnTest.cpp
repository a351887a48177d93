/*
 * Checks how the player passes life-cycle calls on to its parts and trigger contacts on to track
 * objects, and where a level spawn puts it. MakeRunner leaves the player set up but not alive;
 * OnLevelSpawned brings it to life, and Death ends the passes again. The recording parts write to
 * one shared list, so the order of calls across parts can be compared, while the counting triggers
 * keep separate totals per object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PawnTestSupport.h"
#include "game/pawn/ITriggerable.h"
#include "game/pawn/Pawn.h"

namespace {

using namespace pawn_test;

class PawnTest : public PawnFixture {};

/// Records its passes into a shared list.
class RecordingPart : public PawnComponent {
public:
    // Keeps a pointer to the caller's list, so that list has to outlive the part.
    RecordingPart(std::vector<std::string>& sink, std::string label) : out(&sink), name(std::move(label)) {}
    void OnDeath() override { out->push_back(name + ".Death"); }
    void OnFrame() override { out->push_back(name + ".Frame"); }
    void OnLateFrame() override { out->push_back(name + ".Late"); }
    void OnFixedStep() override { out->push_back(name + ".Fixed"); }

private:
    std::vector<std::string>* out;
    std::string name;
};

/// A track object counting the runner's trigger contacts.
class CountingTrigger : public engine::Component, public ITriggerable {
public:
    void Enter() override { ++enters; }
    void Stay() override { ++stays; }
    void Exit() override { ++exits; }
    int enters = 0, stays = 0, exits = 0;
};

TEST_F(PawnTest, ThePlayerRegistersItsPartsAndStepsThemLastFirstOnlyWhileAlive) {
    Ground(-50, 100);
    StraightPath();
    MakeRunner(0.0f);
    RunFrames(1);
    ASSERT_EQ(player->allPawnComponents.size(), 5u);
    // The order of this list matters, because frame and fixed passes walk it backwards and deaths
    // walk it forwards.
    EXPECT_EQ(player->allPawnComponents[0], &player->controls);
    EXPECT_EQ(player->allPawnComponents[1], &player->graphics);
    EXPECT_EQ(player->allPawnComponents[2], &player->physics);
    EXPECT_EQ(player->allPawnComponents[3], &player->acrobatics);
    EXPECT_EQ(player->allPawnComponents[4], &player->powerups);

    std::vector<std::string> calls;
    // The player's list gets plain pointers to these locals, so no pass may run once the test body
    // has ended.
    RecordingPart a(calls, "a"), b(calls, "b");
    player->allPawnComponents.push_back(&a);
    player->allPawnComponents.push_back(&b);
    RunFixedSteps(2);
    EXPECT_TRUE(calls.empty()) << "nothing runs before the level has spawned";
    EXPECT_TRUE(Physics().grounded) << "set up grounded";
    // MakeRunner adds no pieces by default, so these six come from the minimum pole length.
    EXPECT_EQ(pole->PolePieceCount(), 6) << "the starting pole";

    player->OnLevelSpawned();
    ASSERT_TRUE(player->IsPawnAlive());
    RunFixedSteps(1);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "b.Fixed");
    EXPECT_EQ(calls[1], "a.Fixed");
    calls.clear();
    RunFrames(1);
    const std::vector<std::string> frame(calls.begin(), calls.end());
    std::vector<std::string> perFrame;
    // A frame can include fixed steps, whose number isn't fixed here, so their entries are dropped
    // before comparing. What remains shows that both parts finish their frame pass before the late
    // one begins.
    for (const std::string& c : frame)
        if (c.find("Fixed") == std::string::npos) perFrame.push_back(c);
    EXPECT_EQ(perFrame, (std::vector<std::string>{"b.Frame", "a.Frame", "b.Late", "a.Late"}));

    calls.clear();
    player->Death(Pawn::DeathType::Fell);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Death", "b.Death"})) << "deaths run first to last";
    calls.clear();
    RunFrames(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PawnTest, LevelSpawnPlacesThePlayerOnTheSpawnPointFacingThePath) {
    StraightPath();
    GameObject* patternObject = GameObject::Create("Pattern", nullptr, false);
    auto* pattern = patternObject->AddComponent<Pattern>();
    GameObject* spawn = GameObject::Create("Spawn", patternObject);
    spawn->GetTransform().SetPosition({0, 2, 3});
    pattern->spawnPoint = &spawn->GetTransform();
    GameObject* end = GameObject::Create("End", patternObject);
    end->GetTransform().SetPosition({0, 0, 50});
    pattern->endPoint = &end->GetTransform();
    patternObject->SetActive(true);
    level->currentPattern = pattern;
    // Starts far from the spawn point, so matching it later proves that the player was moved.
    MakeRunner(-20.0f);
    // Called directly and not through Spawn, whose extra frame could move the runner before the
    // exact comparison.
    player->OnLevelSpawned();
    EXPECT_TRUE(player->IsPawnAlive());
    EXPECT_EQ(runner->GetTransform().GetPosition(), Vector3(0, 2, 3));
    EXPECT_EQ(Physics().previousPathNode.Get(), level->currentLevelPathNodes[0].Get());
    EXPECT_EQ(Physics().nextPathNode.Get(), level->currentLevelPathNodes[1].Get());
    EXPECT_NEAR(Physics().directionTarget, 0.0f, 1e-3f) << "heading along +z";
    EXPECT_FALSE(Physics().running) << "alive but waiting for the run to start";
    player->GameStarted();
    EXPECT_TRUE(player->IsRunning());
}

TEST_F(PawnTest, TriggerContactsReachEveryTriggerableOnTheTouchedObjectWhileAlive) {
    Ground(-50, 200);
    StraightPath();
    GameObject* pad = GameObject::Create("Pad");
    pad->GetTransform().SetPosition({0, 1, 6});
    auto* box = pad->AddComponent<engine::BoxCollider>();
    // With its centre at z = 6 the box reaches from 5.5 to 6.5, across the runner's way.
    box->size = {4, 2, 1};
    box->isTrigger = true;
    auto* first = pad->AddComponent<CountingTrigger>();
    auto* second = pad->AddComponent<CountingTrigger>();
    // A trigger without any ITriggerable: passing it at z = 12 must do no harm.
    GameObject* plain = GameObject::Create("PlainTrigger");
    plain->GetTransform().SetPosition({0, 1, 12});
    auto* plainBox = plain->AddComponent<engine::BoxCollider>();
    plainBox->size = {4, 2, 1};
    plainBox->isTrigger = true;
    GameObject* late = GameObject::Create("LatePad");
    late->GetTransform().SetPosition({0, 1, 30});
    auto* lateBox = late->AddComponent<engine::BoxCollider>();
    lateBox->size = {4, 2, 1};
    lateBox->isTrigger = true;
    auto* afterDeath = late->AddComponent<CountingTrigger>();

    MakeRunner(0.0f);
    Spawn();
    Physics().ToggleRunning(true);
    while (Physics().position.x < 20.0f) RunFixedSteps(1);
    // Both components sit on the same object, so one contact has to reach each of them, with a
    // single enter and exit. The number of stays depends on the running speed, so at least one is
    // asked for.
    for (CountingTrigger* t : {first, second}) {
        EXPECT_EQ(t->enters, 1);
        EXPECT_GE(t->stays, 1);
        EXPECT_EQ(t->exits, 1);
    }
    player->Death(Pawn::DeathType::Saws);
    // Dead: the collider is off and nothing is dispatched any more.
    runner->GetTransform().SetPosition({0, 0, 30});
    RunFixedSteps(3);
    EXPECT_EQ(afterDeath->enters, 0);
    // Delivers the contact by hand, past the disabled collider, to show that the player itself
    // also ignores contacts when dead.
    player->OnTriggerEnter(*lateBox);
    EXPECT_EQ(afterDeath->enters, 0);
}

}  // namespace
