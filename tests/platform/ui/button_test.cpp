// Buttons: what makes a click, the interactable flag, visual states and which widget a press
// lands on when several lie under it.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace {

using platform::Button;
using platform::ButtonState;
using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Vec2;

class ButtonTest : public UiFixture {
protected:
    // Stays null until a test builds its UI.
    Button* button = nullptr;
    // Raised by the button's click listener through the address given to AddButton, so it counts
    // real clicks and not presses.
    int clicks = 0;

    /// One button covering (100, 100)-(300, 200).
    void BuildButton() {
        BuildUi([&](GameObject& root) {
            // The last two pairs are position and size: (100, 100) + (200, 100) gives the far
            // corner (300, 200).
            button = &AddButton(root, "Button", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}},
                                &clicks);
        });
    }
    // The colour the image is currently drawn with, which the button changes along with its state.
    const Color& Tint() { return button->Owner().GetComponent<Image>()->Tint(); }
};

TEST_F(ButtonTest, ReleaseOverTheButtonClicks) {
    struct Case {
        const char* name;
        Vec2 press;
        Vec2 release;
        int clicks;
    };
    // A click needs both the press and the release on the button; what happens in between does not
    // matter. The far edge is exclusive: y = 100 + 100 = 200 is already outside.
    const Case cases[] = {
        {"tap inside", {150, 150}, {150, 150}, 1},
        {"slide within", {110, 110}, {290, 190}, 1},
        {"slide off before release", {150, 150}, {350, 150}, 0},
        {"press outside, release inside", {350, 150}, {150, 150}, 0},
        {"top edge is outside", {150, 200}, {150, 200}, 0},
    };
    BuildButton();
    for (const Case& c : cases) {
        // All cases share one button and one counter, so it starts afresh for each.
        clicks = 0;
        Drag(c.press, c.release);
        // The release is what decides on the click; Drag alone only brings the pointer to its last
        // place.
        input.PointerUp();
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(ButtonTest, StatesTintTheImage) {
    BuildButton();
    EXPECT_EQ(button->State(), ButtonState::Normal);
    EXPECT_EQ(Tint(), button->normalColor);
    input.PointerDown({150, 150});
    EXPECT_EQ(button->State(), ButtonState::Pressed);
    EXPECT_EQ(Tint(), button->pressedColor);
    input.PointerMove({500, 150});  // dragged off: shown idle, press still owned
    EXPECT_EQ(button->State(), ButtonState::Normal);
    // Coming back shows the button as pressed again without a new press, because leaving it did
    // not give the press up.
    input.PointerMove({150, 150});
    EXPECT_EQ(button->State(), ButtonState::Pressed);
    input.PointerUp();
    EXPECT_EQ(Tint(), button->normalColor);
    // Takes effect at once: state and tint change without a frame in between.
    button->Interactable(false);
    EXPECT_EQ(button->State(), ButtonState::Disabled);
    EXPECT_EQ(Tint(), button->disabledColor);
}

TEST_F(ButtonTest, NotInteractableIgnoresPressesAndSwallowsThem) {
    Button* below = nullptr;
    int belowClicks = 0;
    BuildUi([&](GameObject& root) {
        // Both buttons cover the same rectangle, and the one added later lies on top.
        below = &AddButton(root, "Below", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}},
                           &belowClicks);
        button =
            &AddButton(root, "Above", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}}, &clicks);
    });
    button->Interactable(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);
    // The disabled button still takes the press, so a tap does not fall through to the button
    // behind it.
    EXPECT_EQ(belowClicks, 0);
    // Clicking from code respects the flag as well and reports the refusal.
    EXPECT_FALSE(button->Click());
    // Losing the flag during a press cancels the click.
    button->Interactable(true);
    input.PointerDown({150, 150});
    button->Interactable(false);
    input.PointerUp();
    EXPECT_EQ(clicks, 0);
    button->Interactable(true);
    // The cancelled press leaves nothing behind: with the flag back on, the next tap counts as
    // usual.
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowClicks, 0);
}

TEST_F(ButtonTest, TopMostActiveWidgetTakesThePress) {
    int backClicks = 0;
    int frontClicks = 0;
    Button* front = nullptr;
    GameObject* cover = nullptr;
    BuildUi([&](GameObject& root) {
        AddButton(root, "Back", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}}, &backClicks);
        // Spans x from 200 to 400 and so overlaps the back button, which ends at 300, only between
        // 200 and 300.
        front = &AddButton(root, "Front", {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {200, 100}},
                           &frontClicks);
        // Anchored to both corners of its parent with no extra size, so it covers everything, and
        // it is added last, so it lies on top.
        cover = &AddWidget(root, "Overlay", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
        cover->AddComponent<Image>().color = Color(1, 0, 0, 0.3f);
    });
    Tap({150, 150});  // only the back button lies here
    Tap({250, 150});  // both: the front one is drawn later
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(frontClicks, 1);

    front->Owner().SetActive(false);
    // The same point as before: with the front object inactive, the press reaches the back button.
    Tap({250, 150});
    EXPECT_EQ(backClicks, 2);
    front->Owner().SetActive(true);
    // Switches off only the button component while its object stays active. That is enough to take
    // it out of the search for a press.
    front->Enabled(false);
    Tap({250, 150});
    EXPECT_EQ(backClicks, 3);

    // The overlay lets presses through until it is made to block them.
    cover->GetComponent<Image>()->raycastTarget = true;
    // Now the press ends at the overlay. It has no button, so nothing is clicked and the one
    // behind gets nothing.
    Tap({150, 150});
    EXPECT_EQ(backClicks, 3);
    EXPECT_EQ(input.PressedWidget(), nullptr);
}

TEST_F(ButtonTest, ListenerExceptionIsLoggedWithTheButton) {
    BuildButton();
    Keep(button->onClick.Add([] { throw std::runtime_error("no money"); }));
    LogCapture log;
    Tap({150, 150});
    // The exception of one listener does not cost the other its call.
    EXPECT_EQ(clicks, 1);
    // An assertion, not an expectation, because back() on an empty list is undefined.
    ASSERT_FALSE(log.Lines().empty());
    const std::string line = log.Lines().back();
    EXPECT_NE(line.find("no money"), std::string::npos) << line;
    // The log gives the path from the canvas down, which tells apart buttons of the same name.
    EXPECT_NE(line.find("Canvas/Button"), std::string::npos) << line;
}

TEST_F(ButtonTest, DestroyedDuringAPressIsForgotten) {
    BuildButton();
    input.PointerDown({150, 150});
    // The press is still held here, so the input has to let go of a widget that is about to
    // disappear.
    engine.Destroy(button->Owner());
    Step();
    EXPECT_EQ(input.PressedWidget(), nullptr);
    // The release finds no widget to deliver to; it must neither reach the destroyed button nor
    // count as a click.
    input.PointerUp();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
