// Loose items: being collected and coming back into the world.
#include "deposits/resource.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/rigid_body.h"
#include "scene_fixture.h"

namespace {

// One object carries both the body and the item, joined through rb, because the calls tested here
// need that reference. pickUps counts the OnPickUp notifications, so a missing or doubled one
// shows up as a wrong number.
class ResourceTest : public SceneFixture {
protected:
    Resource* item = nullptr;
    platform::RigidBody* body = nullptr;
    int pickUps = 0;

    void SetUp() override {
        Build([&](platform::Scene& scene) {
            platform::GameObject& object = scene.CreateObject("Ore");
            body = &object.AddComponent<platform::RigidBody>();
            item = &object.AddComponent<Resource>();
            item->rb = body;
        });
        Keep(item->OnPickUp.Add([&] { ++pickUps; }));
    }
};

TEST_F(ResourceTest, CollectTakesTheItemOutOfPlay) {
    item->Collect();
    EXPECT_FALSE(item->Collectable());
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(pickUps, 1);
}

TEST_F(ResourceTest, ReviveBringsARawItemBackCollectable) {
    item->Collect();
    // Switched off by hand so that the later active check can pass only if Revive itself turns the
    // object on.
    item->Owner().SetActive(false);
    item->Revive();
    EXPECT_TRUE(item->Owner().ActiveSelf());
    EXPECT_TRUE(item->Collectable());
    EXPECT_FALSE(body->IsKinematic());
    // Still the one notification from Collect; reviving adds none.
    EXPECT_EQ(pickUps, 1);
}

TEST_F(ResourceTest, CubeReviveLeavesCollectableAlone) {
    // The collected state is set by hand here. CubeRevive restores the object and the body but
    // leaves the collectable flag false, where Revive sets it back to true.
    item->Recycled(true);
    item->Collectable(false);
    body->IsKinematic(true);
    item->Owner().SetActive(false);
    item->CubeRevive();
    EXPECT_TRUE(item->Owner().ActiveSelf());
    EXPECT_FALSE(item->Collectable());
    EXPECT_FALSE(body->IsKinematic());
}

TEST_F(ResourceTest, PickUpOnlyNotifies) {
    item->PickUp();
    EXPECT_EQ(pickUps, 1);
    EXPECT_TRUE(item->Collectable());
    EXPECT_FALSE(body->IsKinematic());
}

TEST_F(ResourceTest, MissingBodyIsNamedAndChangesNothing) {
    item->rb = nullptr;
    item->Owner().SetActive(false);
    // The object starts inactive and collectable, so a call that did part of its work before
    // throwing would show in the checks after the loop.
    const std::function<void(Resource&)> calls[] = {&Resource::Collect, &Resource::Revive,
                                                    &Resource::CubeRevive};
    for (const auto& call : calls) {
        try {
            call(*item);
            // ADD_FAILURE lets the loop go on to the remaining calls, where FAIL would return from
            // the test.
            ADD_FAILURE() << "a call without a body must fail";
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find("Resource on \"Ore\": rb is not set"),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_TRUE(item->Collectable());
    EXPECT_FALSE(item->Owner().ActiveSelf());
    EXPECT_EQ(pickUps, 0);
}

}  // namespace
