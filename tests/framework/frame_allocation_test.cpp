// A steady-state frame of a running game state allocates nothing.
#include <gtest/gtest.h>

#include <utility>

#include "allocation_counter.h"
#include "framework/framework_fixture.h"

namespace framework_test {
namespace {

using Vennor::GameStateID;

/// A system with work every frame, late and fixed step.
template <int N>
class Busy : public Vennor::GameSystem {
    PLATFORM_CLASS(Busy, Vennor::GameSystem)
public:
    // Counts all three hooks together, so the total alone does not tell which of them ran.
    int work = 0;
    void OnInit() override {}
    void OnUpdate() override { ++work; }
    void OnLateUpdate() override { ++work; }
    void OnFixedUpdate() override { ++work; }
};

/// A system with initialisation only.
template <int N>
class Quiet : public Vennor::GameSystem {
    PLATFORM_CLASS(Quiet, Vennor::GameSystem)
public:
    void OnInit() override {}
};

// The two sequence arguments carry no data: their types let both packs be deduced, and each index
// then names a class of its own. The comma folds create the objects from left to right, busy ones
// first.
template <int... Busies, int... Quiets>
void AddSystems(platform::Scene& scene, platform::GameObject& state,
                std::integer_sequence<int, Busies...>, std::integer_sequence<int, Quiets...>) {
    (scene.CreateObject("Busy" + std::to_string(Busies), &state).AddComponent<Busy<Busies>>(), ...);
    (scene.CreateObject("Quiet" + std::to_string(Quiets), &state).AddComponent<Quiet<Quiets>>(),
     ...);
}

class FrameAllocationTest : public FrameworkFixture {};

TEST_F(FrameAllocationTest, ASteadyFrameOfThirteenSystemsAllocatesNothing) {
    Build([](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Loading, GameStateID::Game});
        AddState(scene, GameStateID::Loading);
        AddSystems(scene, AddState(scene, GameStateID::Game), std::make_integer_sequence<int, 4>(),
                   std::make_integer_sequence<int, 9>());
    });
    // Start-up work, such as filling the per-frame lists from the main-thread queue, has to be
    // over before the count begins.
    Step(10);
    const int workBefore = GetScene().FindFirst<Busy<0>>()->work;

    std::size_t allocations = 0;
    {
        test_support::AllocationCounter counter;
        Step(60);
        // Read while the counter is alive and before the expectations, so nothing they allocate is
        // counted.
        allocations = counter.Count();
    }

    EXPECT_EQ(allocations, 0u);
    // Sixty frames with one update and one late update each make 120, so a larger difference needs
    // fixed steps too.
    EXPECT_GT(GetScene().FindFirst<Busy<0>>()->work - workBefore, 120);
}

}  // namespace
}  // namespace framework_test
