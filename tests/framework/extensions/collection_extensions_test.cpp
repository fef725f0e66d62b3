// The bounded push and the random picks of lists.
#include "framework/extensions/collection_extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scene_fixture.h"

namespace {

using ::testing::ElementsAreArray;
using Vennor::CollectionExtensions;

using Strings = std::vector<std::string>;

// Checks a push that holds a list to a maximum count, and random picks from a range of indices.
// The push cases pair a list, an item and a limit with the list expected afterwards. The random
// tests draw repeatedly from five distinct values, so each result can be traced back to one index.
TEST(CollectionExtensionsPush, KeepsTheLatestItemsOldestFirst) {
    struct Case {
        Strings list;
        std::string item;
        int maxCount;
        Strings expected;
    };
    const std::vector<Case> cases{
        {{"a", "b", "c"}, "d", 3, {"b", "c", "d"}},
        {{"a", "b"}, "c", 3, {"a", "b", "c"}},
        {{}, "a", 1, {"a"}},
        {{"a"}, "b", 1, {"b"}},
        // Items past maxCount are not part of the window and stay where they are.
        {{"a", "b", "c", "d"}, "e", 2, {"b", "e", "c", "d"}},
    };
    // Each case is copied because Push changes the list in place.
    for (Case c : cases) {
        CollectionExtensions::Push(c.list, c.item, c.maxCount);
        EXPECT_THAT(c.list, ElementsAreArray(c.expected))
            << "push " << c.item << " max " << c.maxCount;
    }
}

TEST(CollectionExtensionsPush, AMaxCountBelowOneIsAnError) {
    Strings list{"a"};
    EXPECT_THROW(CollectionExtensions::Push(list, std::string("b"), 0), std::out_of_range);
    // A refused push must leave the list as it was.
    EXPECT_THAT(list, ElementsAreArray(Strings{"a"}));
}

class CollectionExtensionsRandom : public SceneFixture {
protected:
    std::vector<int> items{10, 11, 12, 13, 14};
};

TEST_F(CollectionExtensionsRandom, AZeroMaxMeansTheCountAndTheMaxIsExcluded) {
    std::set<int> picked;
    for (int i = 0; i < 300; ++i) picked.insert(CollectionExtensions::GetRandom(items, 2, 0));
    // Start 2 with max 0 covers indices 2 to 4, hence 12, 13 and 14. With 300 draws, missing one
    // of them by chance is practically impossible.
    EXPECT_EQ(picked, (std::set<int>{12, 13, 14}));

    picked.clear();
    for (int i = 0; i < 300; ++i) picked.insert(CollectionExtensions::GetRandom(items, 1, 3));
    EXPECT_EQ(picked, (std::set<int>{11, 12}));
}

TEST_F(CollectionExtensionsRandom, ThePickedIndexIsReported) {
    for (int i = 0; i < 50; ++i) {
        // Starts at an invalid index, so the check below fails if the call never sets it.
        int index = -1;
        const int item = CollectionExtensions::GetRandom(items, index, 0, 0);
        ASSERT_GE(index, 0);
        EXPECT_EQ(items[static_cast<std::size_t>(index)], item);
    }
}

TEST_F(CollectionExtensionsRandom, AnEmptyListHasNothingToPick) {
    std::vector<int> empty;
    EXPECT_THROW(CollectionExtensions::GetRandom(empty), std::out_of_range);
}

}  // namespace
