// The seconds a display-paced loop's frames play, from the real time between them.
#include "platform/time/frame_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClock, PlaysTheRealTimeBetweenFramesWithinItsBounds) {
    struct Case {
        const char* what;
        double gap;
        float plays;
    };
    // First frame 1/50 s, stalls capped at 0.1 s, a standstill from 0.5 s.
    const Case cases[] = {
        {"a frame at the display's pace", 1.0 / 60.0, 1.0f / 60.0f},
        {"a slow frame", 0.08, 0.08f},
        {"a stall", 0.3, 0.1f},
        {"a stall just short of a standstill", 0.5, 0.1f},
        {"a hidden tab's standstill", 7.0, 0.02f},
        {"a clock that did not move", 0.0, 0.02f},
        {"a clock that went back", -0.01, 0.02f},
    };
    for (const Case& c : cases) {
        double now = 100.0;
        platform::FrameClock clock({0.02f, 0.1f, 0.5f}, [&] { return now; });
        EXPECT_FLOAT_EQ(clock.Next(), 0.02f) << "first frame, before " << c.what;
        now += 1.0 / 60.0;
        EXPECT_FLOAT_EQ(clock.Next(), 1.0f / 60.0f) << "before " << c.what;
        now += c.gap;
        EXPECT_NEAR(clock.Next(), c.plays, 1e-5f) << c.what;
        // The gap is measured from the frame before, not from where the bounded one ended.
        now += 0.01;
        EXPECT_NEAR(clock.Next(), 0.01f, 1e-5f) << "after " << c.what;
    }
}

}  // namespace
