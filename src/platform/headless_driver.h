// Runs engine frames with a fixed frame time: tests, benchmarks and headless games.
#pragma once

#include "platform/engine.h"

namespace platform {

/// Steps an engine with a chosen frame time, as a manual clock.
class HeadlessDriver {
public:
    explicit HeadlessDriver(Engine& engine, float frameSeconds = 1.0f / 60.0f)
        : engine_(engine), frameSeconds_(frameSeconds) {}

    float FrameSeconds() const { return frameSeconds_; }
    void FrameSeconds(float value) { frameSeconds_ = value; }

    /// Runs `frames` frames.
    void RunFrames(int frames) {
        for (int i = 0; i < frames && !engine_.QuitRequested(); ++i)
            engine_.RunFrame(frameSeconds_);
    }
    /// Runs frames until `seconds` of real time have passed (at least one frame).
    void RunSeconds(double seconds) {
        const double end = engine_.GetTime().realTime + seconds - frameSeconds_ * 0.5;
        do {
            engine_.RunFrame(frameSeconds_);
        } while (engine_.GetTime().realTime < end && !engine_.QuitRequested());
    }

private:
    Engine& engine_;
    float frameSeconds_;
};

}  // namespace platform
