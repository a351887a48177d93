#include <gtest/gtest.h>

#include "PawnTestSupport.h"
#include "game/pawn/RailGroup.h"

namespace {

using namespace pawn_test;

class RailGroupTest : public PawnFixture {};

TEST_F(RailGroupTest, TheHeightProfileIsPiecewiseLinearOverTheProjectedRailNodes) {
    // Nodes at path distances 10 and 30 on the straight path; rail nodes off to the side still map by their
    // projection onto the line between the nodes.
    RailGroup* group = Rails(10.0f, 30.0f, {{0, 2, 10}, {4, 4, 20}, {-3, 1, 25}, {0, 1, 30}});
    ASSERT_EQ(group->rails.size(), 3u);
    ASSERT_EQ(group->railNodes.size(), 4u) << "every rail's start, then the last rail's end";
    struct Case {
        float distance;
        float height;
    };
    for (const Case c : {Case{10, 2}, Case{15, 3}, Case{20, 4}, Case{22.5f, 2.5f}, Case{25, 1}, Case{28, 1},
                         Case{30, 1}, Case{0, 2}, Case{50, 1}}) {
        EXPECT_NEAR(group->GetHeightAt(c.distance), c.height, 1e-4f) << "at " << c.distance;
    }
}

TEST_F(RailGroupTest, RailsAreFoundInHierarchyOrderAndARebuildStartsOver) {
    RailGroup* group = Rails(0.0f, 10.0f, {{0, 1, 0}, {0, 3, 10}});
    // Moving the rail and rebuilding follows the new layout.
    group->rails.front()->GetTransform().SetPosition({0, 5, 0});
    group->FindRails();
    EXPECT_EQ(group->rails.size(), 1u);
    EXPECT_EQ(group->railNodes.size(), 2u);
    // The end point is the rail's child and moved with it.
    EXPECT_NEAR(group->GetHeightAt(0.0f), 5.0f, 1e-4f);
    EXPECT_NEAR(group->GetHeightAt(5.0f), 6.0f, 1e-4f);
    EXPECT_NEAR(group->GetHeightAt(10.0f), 7.0f, 1e-4f);
}

TEST_F(RailGroupTest, AGroupWithoutNodesWarnsAndStaysFlat) {
    GameObject* go = GameObject::Create("Loose");
    auto* group = go->AddComponent<RailGroup>();
    group->FindRails();
    EXPECT_TRUE(HasLog(engine::Log::Level::Warning, "no start or end node"));
    EXPECT_EQ(group->GetHeightAt(3.0f), 0.0f);
}

}  // namespace
