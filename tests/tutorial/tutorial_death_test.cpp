// A death during the two carrying steps: the arrow turns back to the item, picking it up again
// resumes the step, and a factory that holds the item already still leads on; no step runs
// twice, whatever the order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutorial_fixture.h"

namespace {

using platform::GameObject;
using tutorial_test::TutorialFixture;

using Names = std::vector<std::string>;

class TutorialDeathTest : public TutorialFixture {
protected:
    void Die() { radiation->OnDie.Raise(); }
};

TEST_F(TutorialDeathTest, ADeathWhileCarryingTheResourceTurnsTheArrowBackUntilItIsPickedUpAgain) {
    BuildTutorial();
    Scan();
    Resource& resource = Break();
    resource.PickUp();
    Die();
    EXPECT_EQ(Follows(), &rig->Owner());
    EXPECT_EQ(LooksAt(), &resource.Owner());
    EXPECT_FALSE(arrow->ignoreYAxis);
    // A second death changes nothing: the death listener went with the first.
    Die();
    EXPECT_EQ(LooksAt(), &resource.Owner());
    resource.PickUp();
    EXPECT_EQ(LooksAt(), &refinery->Owner());
    EXPECT_TRUE(arrow->ignoreYAxis);

    // The refinery's listener was not registered twice: its first cube leads on once, and the
    // next cube does not take the arrow from it.
    Resource& first = Refine();
    EXPECT_EQ(Follows(), &first.Owner());
    Refine();
    EXPECT_EQ(Follows(), &first.Owner());
    EXPECT_EQ(tutorial->FirstCube(), &first);
    first.PickUp();
    EXPECT_EQ(LooksAt(), &squeezer->Owner());
    Squeeze().Collect();
    EXPECT_EQ(
        TutorialEvents(),
        (Names{"tutorial_started", "tutorial_step1_scanresource", "tutorial_step2_destroyresource",
               "tutorial_step3_collectcube", "tutorial_step4_collectmoney"}));
}

TEST_F(TutorialDeathTest, ADeathAfterTheResourceWasDeliveredStillLetsTheFirstCubeLeadOn) {
    BuildTutorial();
    Scan();
    Resource& resource = Break();
    resource.PickUp();
    // Delivered: the refinery has it on its conveyor.
    resource.Owner().SetActive(false);
    Die();
    EXPECT_EQ(LooksAt(), &resource.Owner()) << "the arrow turns to the delivered resource";
    Resource& cube = Refine();
    EXPECT_EQ(Follows(), &cube.Owner());
    EXPECT_EQ(LooksAt(), &cube.Owner());
    // The resource's pick-up leads nowhere now, and deaths are no longer the tutorial's.
    resource.PickUp();
    Die();
    EXPECT_EQ(Follows(), &cube.Owner());
    cube.PickUp();
    EXPECT_EQ(TutorialEvents().back(), "tutorial_step3_collectcube");
}

TEST_F(TutorialDeathTest, ADeathAfterTheResourceWasRefinedAwayLeavesTheArrowAndLeadsOn) {
    BuildTutorial();
    Scan();
    Resource& resource = Break();
    resource.PickUp();
    engine.Destroy(resource.Owner());
    Step();
    Die();
    EXPECT_EQ(LooksAt(), nullptr);
    Resource& cube = Refine();
    EXPECT_EQ(Follows(), &cube.Owner());
}

TEST_F(TutorialDeathTest,
       ADeathWhileCarryingTheCubeSendsTheCubeStepOnceAndTheSqueezerStillLeadsOn) {
    BuildTutorial();
    Scan();
    Break().PickUp();
    Resource& cube = Refine();
    cube.PickUp();
    Die();
    EXPECT_EQ(LooksAt(), &cube.Owner());
    EXPECT_FALSE(arrow->ignoreYAxis);
    cube.PickUp();
    EXPECT_EQ(LooksAt(), &squeezer->Owner());
    Die();
    // Delivered before the death this time: the coin it makes leads on.
    MoneyComponent& coin = Squeeze();
    EXPECT_EQ(Follows(), &coin.Owner());
    Squeeze();
    EXPECT_EQ(Follows(), &coin.Owner()) << "the first coin only";
    coin.Collect();
    EXPECT_EQ(
        TutorialEvents(),
        (Names{"tutorial_started", "tutorial_step1_scanresource", "tutorial_step2_destroyresource",
               "tutorial_step3_collectcube", "tutorial_step4_collectmoney"}));
    EXPECT_EQ(LooksAt(), upgradeArea);
}

}  // namespace
