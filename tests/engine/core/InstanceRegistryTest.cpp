// The live-instance list: additions in creation order, and the order left after a removal for each mode.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/InstanceRegistry.h"

namespace {

using engine::InstanceRegistry;
using engine::RegistryRemoval;

// Separate element types give each removal mode its own static list, so the two checks cannot see
// each other's entries.
struct Ordered {};
struct Swapped {};

// Turns the listed pointers into positions within items by pointer subtraction, so an order can be
// written as plain numbers.
template <class Registry, class T>
std::vector<int> Indices(const std::vector<T>& items) {
    std::vector<int> out;
    for (const T* item : Registry::All()) out.push_back(static_cast<int>(item - items.data()));
    return out;
}

template <class T, RegistryRemoval REMOVAL>
void CheckRemovals(const std::vector<int>& afterSecondGone, const std::vector<int>& afterFirstGone) {
    using Registry = InstanceRegistry<T, REMOVAL>;
    std::vector<T> items(4);
    for (T& item : items) Registry::Add(&item);
    EXPECT_EQ(Indices<Registry>(items), (std::vector<int>{0, 1, 2, 3}));
    Registry::Remove(&items[1]);
    EXPECT_EQ(Indices<Registry>(items), afterSecondGone);
    Registry::Remove(&items[1]);  // not listed any more: nothing changes
    EXPECT_EQ(Indices<Registry>(items), afterSecondGone);
    Registry::Remove(&items[0]);
    EXPECT_EQ(Indices<Registry>(items), afterFirstGone);
    // The list outlives the local vector, so everything still in it must go; items 0 and 1 are no
    // longer listed and are ignored.
    for (T& item : items) Registry::Remove(&item);
    EXPECT_TRUE(Registry::All().empty());
}

TEST(InstanceRegistry, RemovalKeepsOrderOrFillsTheGapWithTheLast) {
    CheckRemovals<Ordered, RegistryRemoval::KeepOrder>({0, 2, 3}, {2, 3});
    // Removing 1 moves 3 into its place, giving {0, 3, 2}; removing 0 then moves 2 to the front.
    CheckRemovals<Swapped, RegistryRemoval::SwapWithLast>({0, 3, 2}, {2, 3});
}

}  // namespace
