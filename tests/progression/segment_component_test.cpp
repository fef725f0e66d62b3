// A segment: hidden and lowered at creation with its blocking collider up, the rise child by
// child with the collider skipped, the tiles' effects, and how its gates are priced and hidden.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/collider.h"
#include "progression_fixture.h"
#include "scene_fixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;
using progression_test::Field;

// Builds single segments by hand and drives them through their life: lowered and hidden after the
// first step, raised tile by tile by Spawn, and standing once the last tile is up. The first
// fixture varies the number of tiles and the collider's place among them, to check timing, heights
// and effects. The second hangs gates on one tile to check how Init prices them and how Clear and
// ClearNew hide them. Tests that look at the rise step once before Spawn.
class SegmentComponentTest : public SceneFixture {
protected:
    SegmentComponent* segment = nullptr;
    GameObject* blocker = nullptr;
    std::vector<platform::ParticleEffect*> effects;

    /// A segment of `tiles` tiles at heights 0.1, 0.2, ... with the collider among its children
    /// at index `colliderIndex`, a deposit-like child without a tile component last, and gates
    /// as given.
    void BuildSegment(int tiles, int colliderIndex) {
        // Pointers from an earlier build must go, so that effects[i] belongs to tile i of the
        // current segment.
        effects.clear();
        Build([&](platform::Scene& scene) {
            GameObject& object = scene.CreateObject("Segment");
            segment = &object.AddComponent<SegmentComponent>();
            for (int i = 0; i < tiles; ++i) {
                // Created before tile i, the collider takes child index i and shifts the later
                // tiles by one: with 3 tiles and index 1 the order is Tile0, Void, Tile1, Tile2.
                if (i == colliderIndex) AddCollider(object);
                GameObject& tile = object.CreateChild("Tile" + std::to_string(i));
                tile.Position(Vec3(static_cast<float>(i), 0.1f * static_cast<float>(i + 1), 0));
                GameObject& fx = tile.CreateChild("RiseFX");
                fx.SetActive(false);
                auto& effect = fx.AddComponent<platform::ParticleEffect>();
                // One burst with no steady emission, finished about 0.25 s after it starts (0.05 s
                // duration, 0.2 s lifetime), so a short test sees it both play and end.
                effect.burstCount = 2;
                effect.rate = 0.0f;
                effect.looping = false;
                effect.duration = 0.05f;
                effect.lifetime = 0.2f;
                effect.disableWhenDone = true;
                Field<platform::Ref<platform::ParticleEffect>>(tile.AddComponent<GexComponent>(),
                                                               "EndFX") = &effect;
                effects.push_back(&effect);
            }
            if (colliderIndex >= tiles) AddCollider(object);
        });
    }

    void AddCollider(GameObject& object) {
        blocker = &object.CreateChild("Void");
        // Far above the tile heights, so a height read from the wrong index shows up clearly.
        blocker->Position(Vec3(0.0f, 3.0f, 0.0f));
        segment->voidCollider = blocker;
    }
};

TEST_F(SegmentComponentTest, ADownSegmentHidesItsChildrenBelowTheGroundBehindItsCollider) {
    BuildSegment(3, 1);
    Step();
    // One entry per child in child order, collider included, so an index means the same child in
    // both lists. The values are the heights from before the lowering.
    EXPECT_EQ(segment->PosY(), (std::vector<float>{0.1f, 3.0f, 0.2f, 0.3f}));
    for (std::size_t i = 0; i < 4; ++i) {
        const GameObject& child = *segment->Owner().Child(i);
        if (&child == blocker) continue;
        EXPECT_FALSE(child.ActiveSelf());
        EXPECT_FLOAT_EQ(child.Position().y, SegmentComponent::kDownHeight);
    }
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_FLOAT_EQ(blocker->Position().y, SegmentComponent::kBlockerHeight);
    EXPECT_FALSE(segment->Standing());
}

TEST_F(SegmentComponentTest, TheRiseSkipsTheColliderAndKeepsEachChildAtItsOwnHeight) {
    // Seven tiles and the collider in their middle: 1.4 s, each tile at the height recorded at
    // its own index.
    BuildSegment(7, 3);
    Step();
    segment->Spawn();
    // Checked without a step in between: the way opens as soon as the rise starts, not when it
    // ends.
    EXPECT_FALSE(blocker->ActiveSelf());
    int shownAfterFirstWait = 0;
    StepSeconds(0.06);
    for (std::size_t i = 0; i < 8; ++i)
        shownAfterFirstWait += segment->Owner().Child(i)->ActiveSelf();
    EXPECT_EQ(shownAfterFirstWait, 1) << "one child at a time";
    // The clock is now at 1.36 s, just short of 7 x 0.2 = 1.4 s. The next 0.1 s reaches 1.46 s,
    // which would be too early if the collider took a turn of its own, as eight turns need 1.6 s.
    StepSeconds(1.3);
    EXPECT_FALSE(segment->Standing()) << "the last tile is still on its way";
    StepSeconds(0.1);
    EXPECT_TRUE(segment->Standing());
    for (std::size_t i = 0; i < 8; ++i) {
        const GameObject& child = *segment->Owner().Child(i);
        if (&child == blocker) continue;
        // Tile3 is child 4, after the collider, and must end at 0.4. Counting tiles instead of
        // children would give it the collider's 3.0.
        EXPECT_NEAR(child.Position().y, segment->PosY()[i], 1e-4f) << child.Name();
    }
    EXPECT_FALSE(blocker->ActiveSelf());
}

TEST_F(SegmentComponentTest, EachTilePlaysItsEffectOnceUpAndTheEffectThenSwitchesItselfOff) {
    BuildSegment(2, 2);
    Step();
    segment->Spawn();
    // The first tile is up after 0.2 s: its effect plays, the second's waits.
    StepSeconds(0.21);
    EXPECT_TRUE(effects[0]->Owner().ActiveSelf());
    EXPECT_GT(effects[0]->AliveCount(), 0);
    EXPECT_FALSE(effects[1]->Owner().ActiveSelf());
    // Long enough for the second tile, up at 0.4 s, to play its effect to the end as well.
    StepSeconds(1.0);
    // Done, both effects are off again: a standing tile costs nothing per frame.
    EXPECT_FALSE(effects[0]->Owner().ActiveSelf());
    EXPECT_FALSE(effects[1]->Owner().ActiveSelf());
}

class SegmentGatesTest : public SceneFixture {
protected:
    SegmentComponent* segment = nullptr;
    UnlockGexComponent* unlock = nullptr;
    UnlockGexComponent* worldGate = nullptr;

    UnlockGexComponent& AddGate(GameObject& parent, const char* name, int price) {
        GameObject& object = parent.CreateChild(name);
        auto& gate = object.AddComponent<UnlockGexComponent>();
        auto& text = object.AddComponent<platform::Text>();
        text.text = std::to_string(price);
        gate.text = &text;
        Field<std::int32_t>(gate, "cost") = price;
        return gate;
    }
    void BuildSegment(bool last, bool withWorldGate) {
        Build([&](platform::Scene& scene) {
            GameObject& object = scene.CreateObject("Segment");
            segment = &object.AddComponent<SegmentComponent>();
            segment->voidCollider = &object.CreateChild("Void");
            GameObject& tile = object.CreateChild("Tile");
            // 77 and 88 differ from the prices passed to Init, so a gate left alone can be told
            // from one that was priced.
            unlock = &AddGate(tile, "Gate", 77);
            segment->unlock = unlock;
            worldGate = withWorldGate ? &AddGate(tile, "WorldGate", 88) : nullptr;
            segment->newWorldUnlock = worldGate;
            Field<bool>(*segment, "last") = last;
        });
    }
};

TEST_F(SegmentGatesTest, ALastSegmentKeepsItsScenePriceAndText) {
    BuildSegment(true, false);
    segment->Init(12, false);
    EXPECT_EQ(unlock->Cost(), 77);
    EXPECT_EQ(unlock->text->text, "77");
    BuildSegment(false, false);
    // The same call on a segment that is not last does set the price, so the flag alone makes the
    // difference.
    segment->Init(12, false);
    EXPECT_EQ(unlock->Cost(), 12);
    EXPECT_EQ(unlock->text->text, "12");
}

TEST_F(SegmentGatesTest, ANewWorldPriceGoesToTheNewWorldGateAndIsIgnoredWithoutOne) {
    BuildSegment(false, true);
    segment->Init(300, true);
    EXPECT_EQ(worldGate->Cost(), 300);
    EXPECT_EQ(worldGate->text->text, "300");
    EXPECT_EQ(unlock->Cost(), 77) << "the ordinary gate is not the new-world one";

    BuildSegment(false, false);
    EXPECT_NO_THROW(segment->Init(300, true));
    EXPECT_EQ(unlock->Cost(), 77);
    EXPECT_NO_THROW(segment->ClearNew());
}

TEST_F(SegmentGatesTest, ClearHidesTheOrdinaryGateAndARiseUnderWayDoesNotShowItAgain) {
    BuildSegment(false, true);
    Step();
    segment->Spawn();
    // Called before the first tile shows. The rise later activates that tile, the gate's parent,
    // so the gate must be switched off itself to stay hidden.
    segment->Clear();
    StepSeconds(1.0);
    EXPECT_TRUE(segment->Standing());
    EXPECT_FALSE(unlock->Owner().ActiveInHierarchy());
    // The other gate hangs on the same tile. Its being visible proves that the tile is active and
    // that the ordinary gate is hidden by its own state.
    EXPECT_TRUE(worldGate->Owner().ActiveInHierarchy());
    segment->ClearNew();
    EXPECT_FALSE(worldGate->Owner().ActiveInHierarchy());
}

}  // namespace
