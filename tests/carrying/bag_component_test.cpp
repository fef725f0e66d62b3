// The backpack: an item's way in and when it is hidden, the bag's growth, transfers 150 ms apart
// (none, all, and one whose bag is emptied under it), and the upgrade pulse around the last
// completed size.
#include "carrying/bag_component.h"

#include <gtest/gtest.h>

#include <vector>

#include "carrying_fixture.h"
#include "platform/time/routine.h"

namespace carrying_test {
namespace {

constexpr float kNear = 0.02f;

class BagComponentTest : public CarryingFixture {
protected:
    GameObject* target = nullptr;

    void SetUp() override {
        BuildGame([&](platform::Scene& scene) {
            target = &scene.CreateObject("Target");
            target->Position(Vec3(6.0f, 1.5f, 0.0f));
        });
    }

    /// A raw item beside the character with its body held still, as admission leaves it.
    GameObject& Item(float x = 2.0f) {
        GameObject& item = Spawn(ore, Vec3(x, 0.15f, 0.0f));
        item.GetComponent<platform::RigidBody>()->IsKinematic(true);
        return item;
    }

    /// `count` items collected and hidden inside, the bag resized to `size`.
    std::vector<GameObject*> Packed(int count, float size = 1.0f) {
        std::vector<GameObject*> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(&Item(2.0f + 0.5f * static_cast<float>(i)));
            bag->Collect(size, *items.back());
        }
        StepSeconds(1.8);
        return items;
    }

    static float ScaleOf(const GameObject& object) { return object.LocalScale().x; }
    /// The bag's resting scale as its upgrade pulse shows it: the pulse peaks at 1.5 times it.
    float RestingScale() {
        bag->Upgrade();
        StepSeconds(BagComponent::kPulseSeconds);
        const float peak = ScaleOf(*bagTransform);
        StepSeconds(BagComponent::kPulseSeconds);
        return peak / BagComponent::kPulseFactor;
    }
};

TEST_F(BagComponentTest, CollectedItemPassesOverTheUpPointSinksInAndIsHidden1250MsLater) {
    GameObject& item = Item();
    const float bagHeight = bagTransform->Position().y;
    bag->Collect(1.6f, item);
    ASSERT_EQ(bag->objects().size(), 1u);
    EXPECT_EQ(bag->objects().back().Get(), &item);

    StepSeconds(0.5);
    EXPECT_NEAR(item.Position().x, bagUpPoint->Position().x, kNear);
    EXPECT_NEAR(item.Position().y, bagUpPoint->Position().y, kNear);
    EXPECT_NEAR(item.Position().z, bagUpPoint->Position().z, kNear);

    StepSeconds(0.5);
    EXPECT_NEAR(item.Position().y, bagHeight, kNear);

    StepSeconds(0.2);
    EXPECT_EQ(item.Parent(), bagCenter);
    EXPECT_TRUE(item.ActiveSelf());
    EXPECT_FLOAT_EQ(ScaleOf(*bagTransform), 1.0f) << "the bag grows only once the item is inside";

    StepSeconds(0.1);
    EXPECT_FALSE(item.ActiveSelf());
    EXPECT_NEAR(glm::length(item.LocalPosition()), 0.0f, kNear);

    StepSeconds(0.5);
    EXPECT_NEAR(ScaleOf(*bagTransform), 1.6f, kNear);
    EXPECT_NEAR(RestingScale(), 1.6f, kNear);
}

TEST_F(BagComponentTest, TransferSendsTheTopItemEvery150MsAndIsDoneWhenTheLastHasLeft) {
    const std::vector<GameObject*> items = Packed(3, 1.3f);

    const TransferHandle transfer = bag->Transfer(*target, 3, 1.0f);
    // The last collected leaves first, at once, shown, detached and at full size.
    ASSERT_EQ(transfer.Progress().sent.size(), 1u);
    EXPECT_EQ(transfer.Progress().sent[0].Get(), items[2]);
    EXPECT_TRUE(items[2]->ActiveSelf());
    EXPECT_EQ(items[2]->Parent(), nullptr);
    EXPECT_FLOAT_EQ(ScaleOf(*items[2]), 1.0f);
    EXPECT_FALSE(items[1]->ActiveSelf());

    StepSeconds(0.15);
    EXPECT_EQ(transfer.Progress().sent.size(), 2u);
    StepSeconds(0.15);
    ASSERT_EQ(transfer.Progress().sent.size(), 3u);
    EXPECT_EQ(transfer.Progress().sent[1].Get(), items[1]);
    EXPECT_EQ(transfer.Progress().sent[2].Get(), items[0]);
    EXPECT_TRUE(bag->objects().empty());
    EXPECT_FALSE(transfer.Done());

    StepSeconds(0.15);
    EXPECT_TRUE(transfer.Done());
    EXPECT_EQ(transfer.Progress().handedOver, 0)
        << "the backpack leaves the hand-over to its caller";
    // The bag shrinks over 0.1 s per item while they leave.
    EXPECT_NEAR(ScaleOf(*bagTransform), 1.0f, kNear);

    // The last item lands on the target about 350 ms later and is hidden there.
    EXPECT_TRUE(items[0]->ActiveSelf());
    StepSeconds(0.4);
    EXPECT_FALSE(items[0]->ActiveSelf());
    EXPECT_NEAR(glm::distance(items[0]->Position(), target->Position()), 0.0f, kNear);
}

TEST_F(BagComponentTest, TransferOfNothingIsDoneAtOnceAndResizesWithoutDelay) {
    Packed(2, 2.0f);
    const TransferHandle transfer = bag->Transfer(*target, 0, 1.0f);
    EXPECT_TRUE(transfer.Done());
    EXPECT_TRUE(transfer.Progress().sent.empty());
    Step();
    EXPECT_FLOAT_EQ(ScaleOf(*bagTransform), 1.0f);
    EXPECT_EQ(bag->objects().size(), 2u);
}

TEST_F(BagComponentTest, TransferWhoseBagIsEmptiedUnderItEndsWithWhatHasLeft) {
    framework_test::LogCapture log;
    const std::vector<GameObject*> items = Packed(4);
    const TransferHandle transfer = bag->Transfer(*target, 4, 1.0f);
    StepSeconds(0.2);
    bag->Clear();
    StepSeconds(0.15);
    EXPECT_TRUE(transfer.Done());
    EXPECT_EQ(transfer.Progress().sent.size(), 2u);
    // What never left is where it was.
    EXPECT_FALSE(items[0]->ActiveSelf());
    EXPECT_EQ(items[0]->Parent(), bagCenter);
    EXPECT_FALSE(log.Contains("error:"));
}

TEST_F(BagComponentTest, UpgradePulsesAroundTheSizeOfTheLastCompletedResize) {
    bag->Resize(2.0f, 1.0f);
    StepSeconds(0.3);
    bag->Upgrade();
    StepSeconds(0.15);
    EXPECT_NEAR(ScaleOf(*bagTransform), 1.5f, kNear) << "the pulse peaks at 1.5 x the resting 1";
    StepSeconds(0.15);

    StepSeconds(0.8);
    EXPECT_NEAR(ScaleOf(*bagTransform), 2.0f, kNear);
    // Once the resize is done, the next pulse plays around its size.
    bag->Upgrade();
    StepSeconds(0.15);
    EXPECT_NEAR(ScaleOf(*bagTransform), 3.0f, kNear);
    StepSeconds(0.15);
    EXPECT_NEAR(ScaleOf(*bagTransform), 2.0f, kNear);
}

}  // namespace
}  // namespace carrying_test
