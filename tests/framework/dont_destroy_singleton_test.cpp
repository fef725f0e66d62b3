// The scene-surviving singleton: the first instance stays across scene loads.
#include "framework/dont_destroy_singleton.h"

#include <gtest/gtest.h>

#include "framework/framework_fixture.h"

namespace framework_test {
namespace {

// Builds a scene with a Keeper under a Holder object and follows that instance through loading,
// reloading and quitting. The fixture's constructor only registers the scene, so each test loads
// it before asking for the instance.
class Keeper : public Vennor::DontDestroySingleton<Keeper> {
    PLATFORM_CLASS(Keeper, Vennor::DontDestroySingleton<Keeper>)
};

class DontDestroySingletonTest : public FrameworkFixture {
protected:
    DontDestroySingletonTest() {
        engine.SetScenes({[](platform::Scene& scene) {
            scene.CreateObject("Keeper", &scene.CreateObject("Holder")).AddComponent<Keeper>();
        }});
    }
};

TEST_F(DontDestroySingletonTest, TheFirstInstanceMovesToTheRootAndSurvivesLoads) {
    LogCapture log;
    engine.LoadScene(0);
    const platform::Ref<Keeper> first = Keeper::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Owner().Parent(), nullptr);

    engine.LoadScene(0);

    EXPECT_TRUE(first);
    EXPECT_EQ(Keeper::Instance(), first.Get());
    // The second load runs the scene builder again; a count of one shows that its new Keeper did
    // not stay beside the first.
    EXPECT_EQ(GetScene().FindAll<Keeper>().size(), 1u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DontDestroySingletonTest, QuittingClearsTheInstance) {
    engine.LoadScene(0);
    engine.Quit();
    EXPECT_EQ(Keeper::Instance(), nullptr);
}

}  // namespace
}  // namespace framework_test
