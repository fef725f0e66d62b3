// Injection by type: which fields receive which shared objects.
#include "framework/installers/injections_installer.h"

#include <gtest/gtest.h>

#include "data/game_config.h"
#include "framework/framework_fixture.h"
#include "framework/ui/game_system_with_screen.h"
#include "framework/ui/ui_manager.h"

namespace framework_test {
namespace {

using Vennor::GameStateID;

/// An extra shared asset, and a more special one.
class SharedAsset : public platform::Object {
    PLATFORM_CLASS(SharedAsset, void)
};
// Derives from SharedAsset, so one instance fits both an anyAsset field and a specialAsset field,
// while a plain SharedAsset fits only the first. The test on the last fit depends on this one-way
// relation.
class SpecialAsset : public SharedAsset {
    PLATFORM_CLASS(SpecialAsset, SharedAsset)
};

class InjectedScreen : public Vennor::UIScreen {
    PLATFORM_CLASS(InjectedScreen, Vennor::UIScreen)
};

/// Declares fields of every kind the matching treats differently.
class Receiver : public Vennor::GameSystemWithScreen<InjectedScreen> {
    PLATFORM_CLASS(Receiver, Vennor::GameSystemWithScreen<InjectedScreen>)
public:
    // The two fields share a type, which shows that one shared object may go to more than one
    // field rather than being used up by the first.
    Vennor::PlayerData* firstPlayer = nullptr;
    Vennor::PlayerData* secondPlayer = nullptr;
    SharedAsset* anyAsset = nullptr;
    SpecialAsset* specialAsset = nullptr;
    /// Not a pointer or reference: never matched.
    int number = 7;

    // The config and screen read here are inherited and do not appear in DeclareFields below, so
    // these accessors show that injection reaches base-class fields too.
    Vennor::GameConfig* Config() const { return config; }
    InjectedScreen* Screen() const { return screen.Get(); }

    static void DeclareFields(platform::FieldList<Receiver>& fields) {
        // Private and Public here are how the field is registered, independent of C++ access:
        // firstPlayer is a public member registered as private, and it is still filled because
        // Receiver itself declares it.
        fields.Private("firstPlayer", &Receiver::firstPlayer)
            .Public("secondPlayer", &Receiver::secondPlayer)
            .Public("anyAsset", &Receiver::anyAsset)
            .Public("specialAsset", &Receiver::specialAsset)
            .Public("number", &Receiver::number);
    }
};

/// Declares a private field that classes derived from it are not given.
class WithPrivateRecord : public Vennor::GameSystem {
    PLATFORM_CLASS(WithPrivateRecord, Vennor::GameSystem)
public:
    Vennor::GameData* Hidden() const { return hidden; }
    static void DeclareFields(platform::FieldList<WithPrivateRecord>& fields) {
        fields.Private("hidden", &WithPrivateRecord::hidden);
    }

private:
    Vennor::GameData* hidden = nullptr;
};
// Adds no field of its own, so a difference in what it receives compared with its base can only
// come from inheriting the registration.
class InheritsPrivateRecord : public WithPrivateRecord {
    PLATFORM_CLASS(InheritsPrivateRecord, WithPrivateRecord)
};

class InjectionsInstallerTest : public FrameworkFixture {
protected:
    // Two separate configs, because the tests compare addresses to tell which object reached a
    // field.
    Vennor::GameConfig config, overridingConfig;
    SharedAsset shared;
    SpecialAsset special;

    /// A game scene with a Receiver in state Game and the screen manager with one screen.
    Receiver& BuildWith(std::vector<platform::Object*> additional) {
        // Filled in by the builder callback and dereferenced on return, so Build must have run the
        // callback by the time it comes back.
        Receiver* receiver = nullptr;
        Build([&](platform::Scene& scene) {
            platform::GameObject& core = AddCore(scene, {GameStateID::Game});
            core.GetComponent<Vennor::Bootstrap>()->config = &config;
            core.GetComponent<Vennor::InjectionsInstaller>()->additionalInjections = additional;
            scene.CreateObject("UI").AddComponent<Vennor::UIManager>();
            platform::GameObject& screen = scene.CreateObject("Screen");
            screen.AddComponent<InjectedScreen>();
            scene.CreateObject("Panel", &screen);
            receiver = &AddState(scene, GameStateID::Game).AddComponent<Receiver>();
        });
        return *receiver;
    }
};

TEST_F(InjectionsInstallerTest, FieldsReceiveTheObjectsTheirTypeCanHold) {
    Receiver& receiver = BuildWith({});

    EXPECT_EQ(receiver.firstPlayer, Boot().PlayerData());
    EXPECT_EQ(receiver.secondPlayer, Boot().PlayerData());
    EXPECT_EQ(receiver.Config(), &config);
    EXPECT_EQ(receiver.Screen(), &Vennor::UIManager::GetUIScreen<InjectedScreen>());
    // Nothing in this scene is a SharedAsset, so the field keeps its initial null; a field without
    // a fit is no error.
    EXPECT_EQ(receiver.anyAsset, nullptr);
    EXPECT_EQ(receiver.number, 7);
}

TEST_F(InjectionsInstallerTest, AdditionalInjectionsComeLastAndTheLastFitWins) {
    // The order matters. For anyAsset, special fits first and shared then replaces it; for
    // specialAsset, only special fits, so the later shared leaves it alone. With the first two
    // swapped, anyAsset would end up holding special.
    Receiver& receiver = BuildWith({&special, &shared, &overridingConfig});

    EXPECT_EQ(receiver.anyAsset, &shared);
    EXPECT_EQ(receiver.specialAsset, &special);
    EXPECT_EQ(receiver.Config(), &overridingConfig);
    // The override changes only what receivers are given; the Bootstrap keeps the config it was
    // built with.
    EXPECT_EQ(Boot().config, &config);
}

TEST_F(InjectionsInstallerTest, PrivateFieldsOfABaseAreLeftAlone) {
    WithPrivateRecord* declaring = nullptr;
    InheritsPrivateRecord* inheriting = nullptr;
    Build([&](platform::Scene& scene) {
        AddCore(scene, {GameStateID::Game});
        platform::GameObject& state = AddState(scene, GameStateID::Game);
        declaring = &scene.CreateObject("Declaring", &state).AddComponent<WithPrivateRecord>();
        inheriting =
            &scene.CreateObject("Inheriting", &state).AddComponent<InheritsPrivateRecord>();
    });

    // Both components sit under the same state and are read through the same accessor, so only the
    // class of the component separates the filled field from the null one.
    EXPECT_EQ(declaring->Hidden(), Boot().GameData());
    EXPECT_EQ(inheriting->Hidden(), nullptr);
}

}  // namespace
}  // namespace framework_test
