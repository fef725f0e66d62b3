// What both factories share: settings that cannot work switch the factory off at creation with
// one error naming the field, and a switched-off factory takes, counts and makes nothing; the
// room a delivery reserves; the checks of factories in a template tree.
#include "carrying/factory_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "carrying_fixture.h"

namespace carrying_test {
namespace {

// Breaks one setting of an otherwise working factory at a time and checks that the factory reports
// it once and then stays inert. The parameterised test builds the scene, spoils the factory before
// start-up examines it, and then tries each way in: the drop zone, a direct hand-over, counted
// materials and switching it on again. The remaining tests cover a coin template without money,
// the room held by reservations and the fault check on a template tree that is not placed in a
// scene.
RefineryComponent& AsRefinery(FactoryComponent& factory) {
    return dynamic_cast<RefineryComponent&>(factory);
}
// A reference cast throws std::bad_cast on the wrong kind of factory, so a case whose squeezer
// flag does not match its spoil function fails instead of touching the wrong type.
SqueezerComponent& AsSqueezer(FactoryComponent& factory) {
    return dynamic_cast<SqueezerComponent&>(factory);
}

// One broken setting. The flag picks the factory to build and has to agree with the cast inside
// spoil, and label becomes part of the test's name.
struct FaultCase {
    const char* label;
    bool squeezer;
    std::function<void(FactoryComponent&)> spoil;
    /// What follows `<Class> on "<path>": ` in the error.
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultCase. Failures then show the label instead of raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.label;
}

class FactoryFaults : public CarryingFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    FactoryComponent* factory = nullptr;
    // Counts finished goods of either kind, coins or cubes.
    int made = 0;

    /// The lines of `log` that speak of the factory.
    static int LinesAbout(const framework_test::LogCapture& log, const std::string& part) {
        int lines = 0;
        // The comparison yields 0 or 1, so a line counts once however often it contains the text.
        for (const std::string& line : log.Lines()) lines += line.find(part) != std::string::npos;
        return lines;
    }
    /// The factory's drop zone, found by name so that a case that unset `pl` still has one.
    TriggerListenerComponent& DropZone() {
        return *factory->Owner().FindChild("Drop")->GetComponent<TriggerListenerComponent>();
    }
};

TEST_P(FactoryFaults, SwitchTheFactoryOffWithOneErrorAndItThenDoesNothing) {
    const FaultCase& c = GetParam();
    framework_test::LogCapture log;
    // The spoiling happens inside the builder because start-up runs as soon as the builder
    // returns; a setting changed later would miss the check at creation.
    BuildGame([&](platform::Scene& scene) {
        // The two branches yield different pointer types, so both are cast to the shared base.
        factory = c.squeezer ? static_cast<FactoryComponent*>(&AddSqueezer(scene))
                             : static_cast<FactoryComponent*>(&AddRefinery(scene));
        c.spoil(*factory);
    });
    // The two events pass different argument types, so each kind needs its own handler, but both
    // feed the same counter.
    if (c.squeezer)
        Keep(AsSqueezer(*factory).OnSqueeze.Add([this](MoneyComponent&) { ++made; }));
    else
        Keep(AsRefinery(*factory).OnRefine.Add([this](Resource&) { ++made; }));
    // Builds the start of the error, for example: SqueezerComponent on "Squeezer": followed by the
    // message of the case.
    const std::string part =
        std::string(factory->GetClass().name) + " on \"" + factory->Owner().Name() + "\": ";
    EXPECT_TRUE(log.Contains(part + c.message)) << ::testing::PrintToString(log.Lines());
    // Stop here when it is still on: what follows would hang or read past its stacks.
    ASSERT_FALSE(factory->Enabled());
    ASSERT_TRUE(factory->Faulty());
    // No room is offered although the settings allow 20 items, so a delivery has nothing to
    // reserve.
    EXPECT_EQ(factory->Room(), 0);

    // The player walking in delivers nothing.
    FillBag(3, ore);
    // The character carries both ore and cubes, so whichever factory is under test is offered
    // something it would normally take.
    const std::vector<GameObject*> cubes = FillStack(2, rockCube);
    DropZone().OnEnterEvent.Raise(*character);
    StepSeconds(0.5);
    EXPECT_EQ(Player().Storage(), 3);
    EXPECT_EQ(system->cubeVolume, 2);
    // The counters and the carried objects are checked separately, since a delivery could change
    // one without the other.
    EXPECT_EQ(bag->objects().size(), 3u);
    EXPECT_EQ(stack->objects().size(), 2u);

    // Handed goods directly, it takes and counts nothing and starts nothing.
    const std::int32_t counted = factory->Resources();
    const bool idle = factory->ready;
    // The item suits the factory, a cube for the squeezer and ore for the refinery, so a refusal
    // comes from the factory being off and not from the kind of item.
    GameObject& offered = Spawn(c.squeezer ? rockCube : ore, Vec3(2.0f, 0.2f, 2.0f));
    EXPECT_FALSE(factory->AddResource(*offered.GetComponent<Resource>()));
    // Five is the default requirement of the refinery and more than the squeezer's 1, so a working
    // factory would start. The 2 s that follow outlast the default processing time of 1 s.
    factory->AddMaterials(5);
    StepSeconds(2.0);
    EXPECT_EQ(factory->Resources(), counted);
    EXPECT_TRUE(factory->WaitingItems().empty());
    EXPECT_EQ(factory->ready, idle) << "no processing started";
    EXPECT_EQ(made, 0);

    // Switched on again, it stays off and does not repeat itself.
    factory->Enabled(true);
    EXPECT_FALSE(factory->Enabled());
    DropZone().OnEnterEvent.Raise(*character);
    EXPECT_EQ(Player().Storage(), 3);
    // Counted at the very end, so it covers creation, the deliveries and the attempt to switch the
    // factory on again.
    EXPECT_EQ(LinesAbout(log, part), 1) << ::testing::PrintToString(log.Lines());
}

// Each message need only be contained in the log, so some are just the start of the sentence. The
// time case uses NaN because it compares false with everything, so a plain "less than 0" test
// would let it through. An empty socket list and a list with one unset entry are separate cases
// with separate messages. Labels have to be unique and made of letters, digits and underscores, as
// GoogleTest requires for test names.
INSTANTIATE_TEST_SUITE_P(
    Settings, FactoryFaults,
    ::testing::Values(
        FaultCase{"refinery_requirement", false, [](FactoryComponent& f) { f.requirement = 0; },
                  "requirement must be at least 1"},
        FaultCase{"refinery_counted", false, [](FactoryComponent& f) { f.Resources(3); },
                  "Resources must start at 0"},
        FaultCase{"refinery_capacity", false, [](FactoryComponent& f) { f.MaxResources(-1); },
                  "MaxResources must not be negative"},
        FaultCase{"refinery_input", false, [](FactoryComponent& f) { f.Input(nullptr); },
                  "Input is not set"},
        FaultCase{"refinery_time", false,
                  [](FactoryComponent& f) { f.time = std::numeric_limits<float>::quiet_NaN(); },
                  "time must be a non-negative number of seconds"},
        FaultCase{"refinery_not_ready", false, [](FactoryComponent& f) { f.ready = false; },
                  "ready must start true"},
        FaultCase{"refinery_mechanism", false, [](FactoryComponent& f) { f.mechanism = nullptr; },
                  "mechanism is not set"},
        FaultCase{"refinery_drop_zone", false, [](FactoryComponent& f) { f.pl = nullptr; },
                  "pl is not set"},
        FaultCase{"refinery_sockets", false, [](FactoryComponent& f) { f.sockets.clear(); },
                  "sockets is empty"},
        FaultCase{"refinery_socket_unset", false, [](FactoryComponent& f) { f.sockets = {{}}; },
                  "sockets has no entry set"},
        FaultCase{"refinery_layers", false, [](FactoryComponent& f) { f.maxLayers = 0; },
                  "maxLayers must be at least 1"},
        FaultCase{"refinery_one_product", false,
                  [](FactoryComponent& f) { AsRefinery(f).product.pop_back(); },
                  "product needs two"},
        FaultCase{"refinery_empty_product", false,
                  [](FactoryComponent& f) { AsRefinery(f).product[1] = nullptr; },
                  "product has an empty entry"},
        FaultCase{"refinery_conveyor", false,
                  [](FactoryComponent& f) { AsRefinery(f).point2 = nullptr; },
                  "point1 and point2 must both be set"},
        FaultCase{"squeezer_requirement", true, [](FactoryComponent& f) { f.requirement = 0; },
                  "requirement must be at least 1"},
        FaultCase{"squeezer_counted", true, [](FactoryComponent& f) { f.Resources(2); },
                  "Resources must start at 0"},
        FaultCase{"squeezer_no_coin", true,
                  [](FactoryComponent& f) { AsSqueezer(f).coin = nullptr; }, "coin is not set"},
        FaultCase{"squeezer_display", true,
                  [](FactoryComponent& f) { AsSqueezer(f).testCube = nullptr; },
                  "testCube and center must both be set"},
        FaultCase{"squeezer_burst", true,
                  [](FactoryComponent& f) { AsSqueezer(f).vfxMechanism = nullptr; },
                  "vfxMechanism is not set"},
        FaultCase{"squeezer_coins", true,
                  [](FactoryComponent& f) { AsSqueezer(f).outputCount = -1; },
                  "outputCount must not be negative"}),
    [](const ::testing::TestParamInfo<FaultCase>& test) { return std::string(test.param.label); });

class FactoryComponentTest : public CarryingFixture {};

TEST_F(FactoryComponentTest, ACoinTemplateWithoutMoneyIsReportedWhenTheSqueezerIsCreated) {
    framework_test::LogCapture log;
    platform::Template plain{"Plain"};
    // Gives the template a component other than the one a coin needs, so it is set and not empty
    // but still unusable.
    plain.Root().AddComponent<platform::BoxCollider>();
    SqueezerComponent* squeezer = nullptr;
    BuildGame([&](platform::Scene& scene) {
        squeezer = &AddSqueezer(scene);
        // Replaces the valid coin that AddSqueezer has just assigned, again before start-up runs.
        squeezer->coin = &plain;
    });
    EXPECT_TRUE(log.Contains("SqueezerComponent on \"Squeezer\": coin must carry a MoneyComponent"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(squeezer->Enabled());
}

TEST_F(FactoryComponentTest, ReservedRoomIsTakenUntilReleasedOrDropped) {
    RefineryComponent* refinery = nullptr;
    BuildGame([&](platform::Scene& scene) {
        RefinerySettings settings;
        settings.maxResources = 10;
        refinery = &AddRefinery(scene, settings);
    });
    // The room goes 10, 4, 0 and back to 4: the first reservation takes 6, the second asks for 7
    // and gets the remaining 4, and the end of its scope returns them.
    FactoryComponent::Reservation first = refinery->Reserve(6);
    EXPECT_EQ(first.Count(), 6);
    EXPECT_EQ(refinery->Room(), 4);
    {
        const FactoryComponent::Reservation second = refinery->Reserve(7);
        EXPECT_EQ(second.Count(), 4) << "cut to the room left";
        EXPECT_EQ(refinery->Room(), 0);
    }
    EXPECT_EQ(refinery->Room(), 4) << "a reservation dropped unfinished gives its room back";
    FactoryComponent::Reservation moved = std::move(first);
    // The moved-from reservation holds nothing, so releasing it changes nothing. Had it kept its
    // 6, the room would be 10 here.
    first.Release();
    EXPECT_EQ(refinery->Room(), 4) << "the room moves with the reservation";
    moved.Release();
    // A second release has no effect; the room ends at the full 10 and the 6 are not returned
    // twice.
    moved.Release();
    EXPECT_EQ(refinery->Room(), 10);
}

TEST_F(FactoryComponentTest, TheChecksOfATemplateTreeNameEachFaultyFactoryOnce) {
    BuildGame();
    platform::Template yard{"Yard"};
    GameObject& sound = yard.Root().CreateChild("Sound");
    GameObject& faulty = yard.Root().CreateChild("Faulty");
    // The check only needs each reference to be set, so one object serves as input, display,
    // centre and socket.
    auto& good = sound.AddComponent<SqueezerComponent>();
    good.Input(&sound);
    good.mechanism = &sound.AddComponent<platform::Animator>();
    good.pl = &sound.AddComponent<TriggerListenerComponent>();
    good.vfxMechanism = &sound.AddComponent<platform::ParticleEffect>();
    good.testCube = &sound;
    good.center = &sound;
    good.sockets = {&sound};
    good.coin = &coin;
    auto& bad = faulty.AddComponent<RefineryComponent>();
    bad.Input(&faulty);
    // The refinery also has no mechanism, drop zone or sockets assigned here, yet one line is
    // expected: a factory reports its first fault only, and requirement comes before those.
    bad.requirement = 0;
    // Comparing the whole list shows that the complete squeezer adds no line. The name in the
    // message is the path from the template's root.
    EXPECT_EQ(FactoryComponent::FaultsIn(yard.Root()),
              std::vector<std::string>{
                  "RefineryComponent on \"Yard/Faulty\": requirement must be at least 1"});
}

}  // namespace
}  // namespace carrying_test
