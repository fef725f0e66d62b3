// Steady frames of the real level allocate nothing: the character walking round the start area,
// and the level made busy with 50 deposits at work (scans under way, strikes shaking and cutting
// them) and 500 loose resources at rest, in a window in which nothing is created.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "allocation_counter.h"
#include "deposits/resource.h"
#include "deposits/resource_component.h"
#include "economy_scene.h"
#include "level_fixture.h"
#include "player/trigger_listener_component.h"
#include "progression/segment_component.h"
#include "walk_route.h"

namespace {

using content_test::LevelFixture;
using test_support::AllocationCounter;
using test_support::EconomyScene;

class SteadyFrameTest : public LevelFixture {
protected:
    /// Steers along the walk route for frame `frame` of the walk, then runs that frame.
    void WalkFrame(long long frame) {
        if (!input.PointerHeld()) input.PointerDown(kPress);
        // Twice the joystick's radius at the fixture's screen size: full speed.
        input.PointerMove(kPress + test_support::WalkRouteDirection(frame, kFrame) * 180.0f);
        Step();
    }
};

TEST_F(SteadyFrameTest, WalkingRoundTheStartAreaAllocatesNothing) {
    LoadLevel();
    StepSeconds(1.0);
    // Into the circle and a lap round it, so every list has grown to its size.
    long long frame = 0;
    for (; frame < 300; ++frame) WalkFrame(frame);

    // The route keeps clear of what the game acts on: a deposit in the scanner's reach, a loose
    // item at the magnet, the character in a machine's drop zone. Meeting one starts a game event
    // (a scan, a pick-up, a delivery), and that is no steady frame. Walls and stones may be met.
    int events = 0;
    std::vector<platform::Subscription> subscriptions;
    for (TriggerListenerComponent* listener : GetScene().FindAll<TriggerListenerComponent>())
        subscriptions.push_back(listener->OnEnterEvent.Add([&events](platform::GameObject& other) {
            if (other.CompareTag("Player") || other.GetComponent<ResourceComponent>() ||
                other.GetComponent<Resource>())
                ++events;
        }));

    const platform::Vec3 start = Character().Position();
    std::size_t allocations = 0;
    float farthest = 0.0f;
    {
        AllocationCounter counter;
        // Two laps.
        for (const long long end = frame + 600; frame < end; ++frame) {
            WalkFrame(frame);
            farthest = std::max(farthest, glm::length(Character().Position() - start));
        }
        allocations = counter.Count();
    }
    subscriptions.clear();
    EXPECT_EQ(events, 0) << "the walk route meets something the game acts on";
    EXPECT_EQ(allocations, 0u);
    // The character went round: the circle's far side is 4.4 away from any point of it.
    EXPECT_GT(farthest, 3.5f);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SteadyFrameTest, OnceEverySectionHasRisenTheWholeMapWalkedOnAllocatesNothing) {
    // Every segment of both worlds rising in the same frames at start-up, then standing.
    Vennor::PlayerData record;
    record.lastOpenSectionId = kEverySection;
    StoreRecord(record);
    LoadLevel();
    const auto segments = GetScene().FindAll<SegmentComponent>();
    const auto standing = [&] {
        return std::all_of(segments.begin(), segments.end(),
                           [](const SegmentComponent* segment) { return segment->Standing(); });
    };
    double waited = 0.0;
    while (!standing() && waited < 10.0) {
        Step();
        waited += kFrame;
    }
    ASSERT_TRUE(standing());
    long long frame = 0;
    for (; frame < 300; ++frame) WalkFrame(frame);
    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        for (const long long end = frame + 600; frame < end; ++frame) WalkFrame(frame);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SteadyFrameTest, ABusyLevelAllocatesNothingWhileNothingIsCreated) {
    // The whole map open: room for the deposits and resources, and every segment standing.
    Vennor::PlayerData record;
    record.lastOpenSectionId = kEverySection;
    StoreRecord(record);
    LoadLevel();
    StepSeconds(5.0);
    // The map's own deposits and as many again to strike.
    EconomyScene economy(engine, {.deposits = 70});
    economy.Settle(kFrame);
    ASSERT_EQ(economy.Moving(), 0u);

    // A first window gives the tween pool, the routine table and every other list their size.
    economy.Renew();
    while (!economy.WindowDone()) Step();

    // The second window: fresh deposits to strike, the old ones freed in frame 0, the scans
    // started in frame 1. Everything after that only runs what is under way.
    economy.Renew();
    Step(2);
    ASSERT_EQ(economy.WindowFrame(), 1);
    const std::size_t routines = engine.GetScheduler().RunningCount();
    EXPECT_GE(routines, economy.ScannedCount()) << "every scanned deposit has its scan running";
    const int strikesBefore = economy.Strikes();

    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        while (!economy.WindowDone()) Step();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);

    // The frames counted were busy ones: every struck deposit took both its strikes, the scans
    // ran to their end, and the resources stayed at rest.
    EXPECT_EQ(economy.Strikes() - strikesBefore, 2 * static_cast<int>(economy.StruckCount()));
    EXPECT_LT(engine.GetScheduler().RunningCount(), routines);
    EXPECT_EQ(economy.Moving(), 0u);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
