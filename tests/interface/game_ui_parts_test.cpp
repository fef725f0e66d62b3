// A game screen with a part missing says which one when it wires itself, and wires nothing.
#include <gtest/gtest.h>

#include <string>

#include "game_screen.h"
#include "progression/progression_fixture.h"

namespace {

// Runs the real level with one of the game screen's references cleared, then checks that the log
// names the missing part and that a money change no longer reaches the counter. Each case pairs a
// field name with an instantiation of this template, so one test can clear references of different
// types through a plain function pointer. BuildGame has to come first, then the clearing, and only
// then Step, during which the screen wires itself.
template <typename T>
void Unset(GameUI& screen, const char* field) {
    screen_test::SetField<platform::Ref<T>>(screen, field, nullptr);
}

struct MissingPart {
    const char* field;
    void (*unset)(GameUI&, const char*);
};

class GameUiParts : public progression_test::ProgressionFixture,
                    public ::testing::WithParamInterface<MissingPart> {};

TEST_P(GameUiParts, AreNamedAndNothingIsWired) {
    BuildGame();
    // Unset before the screen wires itself, a moment after start-up.
    GetParam().unset(*screen, GetParam().field);
    platform::Text& money =
        *GetScene().Find("Canvas/GameUI/Panel/Money")->GetComponent<platform::Text>();
    // A marker text: a wired counter would overwrite it on Player().Money(40), so finding it
    // intact shows that no money listener stayed behind.
    money.text = "unchanged";

    Step();
    EXPECT_TRUE(log.Contains("GameUI on \"Canvas/GameUI\": " + std::string(GetParam().field) +
                             " is not set"))
        << ::testing::PrintToString(log.Lines());
    Player().Money(40);
    EXPECT_EQ(money.text, "unchanged");
}

INSTANTIATE_TEST_SUITE_P(GameUi, GameUiParts,
                         ::testing::Values(MissingPart{"bar", Unset<RadiationBar>},
                                           MissingPart{"storageValue", Unset<platform::Text>},
                                           MissingPart{"btnStorage", Unset<platform::Button>},
                                           MissingPart{"hapticBtn", Unset<SettingsButtonComponent>},
                                           MissingPart{"upgradeMenu", Unset<platform::GameObject>},
                                           MissingPart{"levelCostume", Unset<platform::Text>}),
                         [](const auto& test) { return std::string(test.param.field); });

class GameUiPartOfAPart : public progression_test::ProgressionFixture {};

TEST_F(GameUiPartOfAPart, IsNamedAndTheWiringUndone) {
    BuildGame();
    // The screen's own reference to the bar stays set; what is missing lies one level down. The
    // expected message therefore carries the bar's name and path instead of the screen's.
    GetScene().Find("Canvas/GameUI/Panel/RadiationBar")->GetComponent<RadiationBar>()->fill =
        nullptr;
    platform::Text& money =
        *GetScene().Find("Canvas/GameUI/Panel/Money")->GetComponent<platform::Text>();
    money.text = "unchanged";
    Step();
    EXPECT_TRUE(
        log.Contains("RadiationBar on \"Canvas/GameUI/Panel/RadiationBar\": fill is not set"))
        << ::testing::PrintToString(log.Lines());
    Player().Money(40);
    EXPECT_EQ(money.text, "unchanged");
}

}  // namespace
