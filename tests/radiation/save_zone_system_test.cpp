// The scanner switched off in safe zones and on outside them, the carried cubes that leave it as
// it is, and the volumes that are not safe zones.
#include "radiation/save_zone_system.h"

#include <gtest/gtest.h>

#include "radiation_fixture.h"

namespace radiation_test {
namespace {

using SaveZoneSystemTest = RadiationFixture;

TEST_F(SaveZoneSystemTest, TheCharacterStartsHoldingTheScannerSwitchedOff) {
    BuildDanger();
    EXPECT_TRUE(ScannerInHand());
    EXPECT_FALSE(PickaxeInHand());
    EXPECT_FALSE(ScannerOn());
    GameObject& zone = Volume("Spawn", kSafeTag);
    EnterZone(zone);
    ExitZone(zone);
    EXPECT_TRUE(ScannerOn());
    EXPECT_TRUE(ScannerInHand());
}

TEST_F(SaveZoneSystemTest, CarryingCubesOutLeavesTheScannerOffUntilAnExitWithout) {
    BuildDanger();
    GameObject& zone = Volume("Spawn", kSafeTag);
    EnterZone(zone);
    Game().stackActive = true;
    ExitZone(zone);
    EXPECT_FALSE(ScannerOn());
    EnterZone(zone);
    Game().stackActive = false;
    ExitZone(zone);
    EXPECT_TRUE(ScannerOn());
    // And back in with cubes: the scanner stays on.
    Game().stackActive = true;
    EnterZone(zone);
    EXPECT_TRUE(ScannerOn());
}

TEST_F(SaveZoneSystemTest, EnteringWhileMiningPutsThePickaxeAwayAndLeavesTheScannerModel) {
    BuildDanger();
    GameObject& zone = Volume("Spawn", kSafeTag);
    EnterZone(zone);
    ExitZone(zone);
    // Striking: the pickaxe in hand, the scanner put away.
    rig->Model()->ShowPickAxe();
    EnterZone(zone);
    EXPECT_FALSE(PickaxeInHand());
    EXPECT_FALSE(ScannerInHand()) << "the scanner model stays as mining left it";
    EXPECT_FALSE(ScannerOn());
}

TEST_F(SaveZoneSystemTest, VolumesThatAreNoSafeZoneLeaveTheScannerAlone) {
    BuildDanger();
    struct Case {
        const char* label;
        const char* tag;
        int world;
    };
    const Case cases[] = {{"the main zone, safe only from radiation", kMainTag, -1},
                          {"an entrance", "Untagged", 1},
                          {"the upgrade area", "Upgrade", -1}};
    GameObject& spawn = Volume("Spawn", kSafeTag);
    for (bool on : {false, true}) {
        EnterZone(spawn);
        if (on) ExitZone(spawn);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (on ? ", scanner on" : ", scanner off"));
            GameObject& other = Volume(c.label, c.tag, c.world);
            EnterZone(other);
            EXPECT_EQ(ScannerOn(), on);
            ExitZone(other);
            EXPECT_EQ(ScannerOn(), on);
            EXPECT_TRUE(ScannerInHand());
        }
    }
}

}  // namespace
}  // namespace radiation_test
