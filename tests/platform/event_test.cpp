// Notifications: order, no handlers, changes made while raising.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event.h"

namespace {

TEST(EventTest, RaisesInOrderAndChangesDuringARaiseTakeEffectNextTime) {
    platform::Event<int> event;
    event.Raise(1);  // no handlers: nothing happens
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference; the real id arrives only
    // after the second `Add`.
    platform::SubscriptionId second = 0;
    event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);
    });
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Raise(7);
    event.Raise(8);
    // Raising 7 still reaches the second handler although the first has just removed it; raising 8
    // reaches only the first.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second 7", "first 8"}));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
