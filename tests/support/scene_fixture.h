// Test fixture: builds a scene in a few lines and steps frames with exact times.
//
//   TEST_F(SceneFixture, Example) {
//       auto& go = Build([](platform::Scene& scene) { scene.CreateObject("A").AddComponent<Foo>();
//       }); Step();              // one frame of 1/60 s StepSeconds(1.0f);   // frames until one
//       second has passed
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/event.h"
#include "platform/engine.h"
#include "platform/headless_driver.h"

class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    platform::Engine engine;
    platform::HeadlessDriver driver{engine, kFrame};

    /// Listeners the test has added; they stay registered until the test ends.
    std::vector<platform::Subscription> kept;

    platform::Scene& GetScene() { return engine.GetScene(); }

    /// Keeps `subscription`'s listener registered for the rest of the test.
    void Keep(platform::Subscription subscription) { kept.push_back(std::move(subscription)); }

    /// Replaces the scene by what `build` creates; creation and start-up steps run at once.
    void Build(const std::function<void(platform::Scene&)>& build) { engine.LoadScene(build); }

    /// Runs `frames` frames of `seconds` each.
    void Step(int frames = 1, float seconds = kFrame) {
        driver.FrameSeconds(seconds);
        driver.RunFrames(frames);
        driver.FrameSeconds(kFrame);
    }
    /// Runs frames of `frameSeconds` until `seconds` have passed.
    void StepSeconds(double seconds, float frameSeconds = kFrame) {
        driver.FrameSeconds(frameSeconds);
        driver.RunSeconds(seconds);
        driver.FrameSeconds(kFrame);
    }
};
