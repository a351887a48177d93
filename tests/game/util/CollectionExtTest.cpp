/*
 * Pins down how the CollectionExt helpers treat ordinary, empty, missing and out-of-range input.
 * The plain tests use standard containers of numbers and strings. The last one needs the engine
 * fixture, because it checks how destroyed game objects are dropped from lists.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "game/util/CollectionExt.h"

namespace {

TEST(CollectionExtTest, GetRandomOrDefault) {
    // A fixed seed makes the draws repeatable, so the counts below do not change from run to run.
    engine::Random::Shared().InitState(11);
    const std::vector<std::string> one = {"only"};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(CollectionExt::GetRandomOrDefault(one), "only");

    // An empty container gives the element type's default: nullptr for pointers and 0 for int.
    const std::array<int*, 0> emptyArray{};
    EXPECT_EQ(CollectionExt::GetRandomOrDefault(emptyArray), nullptr);
    EXPECT_EQ(CollectionExt::GetRandomOrDefault(std::vector<int>{}), 0);

    // Every element comes up, each about equally often.
    const std::array<int, 4> four = {10, 20, 30, 40};
    std::array<int, 4> seen{};
    // Turns the values 10 to 40 into the indices 0 to 3.
    for (int i = 0; i < 4000; ++i) seen[static_cast<std::size_t>(CollectionExt::GetRandomOrDefault(four) / 10 - 1)]++;
    // 4000 draws over 4 elements average 1000 each; a margin of 150 is more than five standard
    // deviations (about 27).
    for (int count : seen) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(CollectionExtTest, ElementAccess) {
    const std::vector<int> list = {4, 5, 6};
    EXPECT_EQ(CollectionExt::ElementAtOrDefault(list, 2), 6);
    EXPECT_EQ(CollectionExt::ElementAtOrDefault(list, 3), 0);  // index equal to the count
    EXPECT_EQ(CollectionExt::ElementAtOrDefault(list, -1), 0);
    // A null container is an error and throws, whereas a bad index into a real one just gives the
    // default.
    const std::vector<std::string>* missing = nullptr;
    EXPECT_THROW(CollectionExt::ElementAtOrDefault(missing, 0), std::invalid_argument);
    EXPECT_EQ(CollectionExt::ElementAtOrDefault(&list, 1), 5);

    EXPECT_EQ(CollectionExt::First(list), 4);
    EXPECT_EQ(CollectionExt::Last(list), 6);
    // First and Last have no fallback: on an empty container they throw.
    EXPECT_THROW(CollectionExt::First(std::vector<int>{}), std::out_of_range);
    EXPECT_THROW(CollectionExt::Last(std::array<int, 0>{}), std::out_of_range);

    EXPECT_TRUE(CollectionExt::IsNullOrEmpty(missing));
    EXPECT_TRUE(CollectionExt::IsNullOrEmpty(std::vector<int>{}));
    EXPECT_FALSE(CollectionExt::IsNullOrEmpty(&list));
    EXPECT_FALSE(CollectionExt::IsNullOrEmpty(list));

    // Both 5 and 6 match and the earlier one wins. With no match the result is the given fallback,
    // or the type's default if none is given.
    EXPECT_EQ(CollectionExt::FirstOrDefault(list, [](int v) { return v > 4; }), 5);
    EXPECT_EQ(CollectionExt::FirstOrDefault(
                  list, [](int v) { return v > 9; }, -1),
              -1);
    EXPECT_EQ(CollectionExt::FirstOrDefault(list, [](int v) { return v > 9; }), 0);
}

TEST(CollectionExtTest, ListEdits) {
    std::vector<int> list = {3, 1};
    CollectionExt::AddIfNotContains(list, 1);
    CollectionExt::AddIfNotContains(list, 2);
    EXPECT_EQ(list, (std::vector<int>{3, 1, 2}));
    // Sorting is ascending by key, so negating the value puts the largest first.
    CollectionExt::SortBy(list, [](int v) { return -v; });
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    CollectionExt::RemoveFirst(list);
    EXPECT_EQ(list, (std::vector<int>{2, 1}));
    std::vector<int> empty;
    CollectionExt::RemoveFirst(empty);
    EXPECT_TRUE(empty.empty());

    // The result has exactly the requested length: short input is padded with zeros and long input
    // is cut off.
    EXPECT_EQ(CollectionExt::ToArray(list, 4), (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(CollectionExt::ToArray(std::vector<int>{7, 8, 9}, 2), (std::vector<int>{7, 8}));
}

class CollectionExtObjectsTest : public engine::test::EngineFixture {};

TEST_F(CollectionExtObjectsTest, RemoveNullsDropsMissingAndDestroyedEntries) {
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* b = engine::GameObject::Create("b");
    engine::GameObject* c = engine::GameObject::Create("c");
    std::vector<engine::Ref<engine::GameObject>> refs = {a, nullptr, b, c, nullptr};
    std::vector<engine::GameObject*> pointers = {a, nullptr, b, c};
    // Only b is destroyed; its entries in both lists still hold an address and are not plain
    // nulls, so RemoveNulls has to recognise a destroyed object as well.
    engine::DestroyImmediate(b);
    CollectionExt::RemoveNulls(refs);
    CollectionExt::RemoveNulls(pointers);  // the destroyed object's memory lives until the frame ends
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].Get(), a);
    // The surviving entries keep their order.
    EXPECT_EQ(refs[1].Get(), c);
    EXPECT_EQ(pointers, (std::vector<engine::GameObject*>{a, c}));
}

}  // namespace
