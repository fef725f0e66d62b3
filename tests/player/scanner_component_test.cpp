// The scanner: its beam and trigger resized and switched together.
#include <gtest/gtest.h>

#include "player/scanner_component.h"
#include "scene_fixture.h"

namespace {

using platform::Vec3;

// Checks that a scanner treats its beam node and its trigger node as a pair when it is resized,
// switched or incomplete. BuildScanner comes first in each test and wires both child objects into
// the component, after which the tests read their scale and active flags directly.
class ScannerComponentTest : public SceneFixture {
protected:
    ScannerComponent* scanner = nullptr;
    platform::GameObject* beam = nullptr;
    platform::GameObject* trigger = nullptr;

    void BuildScanner() {
        Build([&](platform::Scene& scene) {
            platform::GameObject& root = scene.CreateObject("Scanner");
            scanner = &root.AddComponent<ScannerComponent>();
            beam = &root.CreateChild("Beam");
            trigger = &root.CreateChild("Trigger");
            scanner->vfx = beam;
            scanner->trigger = trigger;
        });
    }
};

TEST_F(ScannerComponentTest, ResizeChangesOnlyTheWidthOfBeamAndTrigger) {
    BuildScanner();
    // An uneven starting scale shows that Resize writes the whole scale, setting height and depth
    // back to 1.
    beam->LocalScale(Vec3(1.0f, 3.0f, 0.5f));
    scanner->Resize(2.0f);
    EXPECT_EQ(beam->LocalScale(), Vec3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(trigger->LocalScale(), Vec3(2.0f, 1.0f, 1.0f));
    // Widths are absolute: 1.25 after 2.0 gives 1.25, not 2.5.
    scanner->Resize(1.25f);
    EXPECT_EQ(trigger->LocalScale(), Vec3(1.25f, 1.0f, 1.0f));
}

TEST_F(ScannerComponentTest, EnabledSwitchesBeamAndTriggerTogether) {
    BuildScanner();
    scanner->Enabled(false);
    EXPECT_FALSE(beam->ActiveSelf());
    EXPECT_FALSE(trigger->ActiveSelf());
    scanner->Enabled(true);
    EXPECT_TRUE(beam->ActiveSelf());
    EXPECT_TRUE(trigger->ActiveSelf());
}

TEST_F(ScannerComponentTest, AMissingNodeIsNamedAndTheOtherUntouched) {
    BuildScanner();
    scanner->trigger = nullptr;
    try {
        scanner->Resize(2.0f);
        FAIL() << "expected an error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "ScannerComponent on \"Scanner\": trigger is not set");
    }
    // The beam keeps its scale, so the trigger reference is checked before either node is changed.
    EXPECT_EQ(beam->LocalScale(), Vec3(1.0f));
}

}  // namespace
