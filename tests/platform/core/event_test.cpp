// Notifications: order, no handlers, changes made while raising, and subscriptions that own
// their handlers.
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(EventTest, RaisesInOrderAndChangesDuringARaiseTakeEffectNextTime) {
    platform::Event<int> event;
    event.Raise(1);  // no handlers: nothing happens
    std::vector<std::string> calls;
    platform::Subscription second;
    const platform::Subscription first = event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Reset();
    });
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Raise(7);
    event.Raise(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second 7", "first 8"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventTest, ASubscriptionRemovesItsHandlerWhenItGoesAndMovesWithoutLosingIt) {
    platform::Event<> event;
    int calls = 0;
    platform::Subscription moved;
    {
        platform::Subscription local = event.Add([&] { ++calls; });
        EXPECT_TRUE(local.Active());
        moved = std::move(local);
        EXPECT_FALSE(local.Active());  // NOLINT(bugprone-use-after-move): the moved-from is empty
    }
    event.Raise();
    EXPECT_EQ(calls, 1);
    moved = platform::Subscription();  // assigning over a live one removes its handler
    event.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(EventTest, ASubscriptionMayOutliveItsEvent) {
    platform::Subscription subscription;
    {
        auto event = std::make_unique<platform::Event<int>>();
        subscription = event->Add([](int) {});
    }
    EXPECT_FALSE(subscription.Active());
    subscription.Reset();  // nothing to remove from, nothing happens
}

}  // namespace
