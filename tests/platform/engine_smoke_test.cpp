/*
 * Builds an engine, loads a one-object scene, runs one frame and finds the object.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

TEST(EngineSmoke, Builds) {
    platform::Engine engine;
    engine.LoadScene([](platform::Scene& scene) { scene.CreateObject("A"); });
    engine.RunFrame(0.016f);
    EXPECT_NE(engine.GetScene().Find("A"), nullptr);
}
