// The radiation bar: fraction, readout, overlay and the icon's pulse, on a small scene.
#include "interface/radiation_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/gradient.h"
#include "scene_fixture.h"

namespace {

using platform::Color;

// Feeds values to a radiation bar built by hand and checks everything it draws. The value divided
// by the maximum gives a fraction; ten times that fraction is written to the readout at once,
// while the fill, its colour and the overlay take about half a second to arrive, which is why the
// tests step before reading them. A fraction above one half also starts the icon's pulse, seen
// either as growth over time or as one more routine in the scheduler. The colours are the two ends
// of the bar's gradient.
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

class RadiationBarTest : public SceneFixture {
protected:
    // These pointers only observe components held by the scene's objects; they are filled in by
    // SetUp and are not deleted here.
    RadiationBar* bar = nullptr;
    platform::Image* fill = nullptr;
    platform::Image* overlay = nullptr;
    platform::Image* icon = nullptr;
    platform::Text* readout = nullptr;

    void SetUp() override {
        Build([&](platform::Scene& scene) {
            platform::GameObject& object = scene.CreateObject("Bar");
            bar = &object.AddComponent<RadiationBar>();
            bar->color = platform::Gradient({{0.0f, kGreen}, {1.0f, kRed}});
            fill = &object.CreateChild("Fill").AddComponent<platform::Image>();
            overlay = &object.CreateChild("Overlay").AddComponent<platform::Image>();
            overlay->Alpha(0.0f);
            icon = &object.CreateChild("Icon").AddComponent<platform::Image>();
            readout = &object.CreateChild("Dose").AddComponent<platform::Text>();
            bar->fill = fill;
            bar->redSquare = overlay;
            bar->icon = icon;
            bar->textValue = readout;
        });
    }
    float IconScale() const { return icon->Owner().LocalScale().x; }
    /// Whether the icon grows past its size within the next 2 s: one pulse's length.
    bool Pulsing() {
        float largest = 0.0f;
        // This moves the scene on by 2 s, so anything read after a call to Pulsing is that much
        // later.
        for (int frame = 0; frame < 120; ++frame) {
            Step();
            largest = std::max(largest, IconScale());
        }
        return largest > 1.1f;
    }
};

struct ValueCase {
    float value;
    const char* readout;
    // Twice the part of the fraction above one half: 9 / 15 = 0.6 gives 0.2, and 18 / 15 = 1.2
    // gives 1.4, with no cap at 1. At 0.5 it is 0.
    float overlayAlpha;
    bool pulse;
    // The plain fraction, which may pass 1.
    float fillAmount;
};

class RadiationBarValues : public RadiationBarTest,
                           public ::testing::WithParamInterface<ValueCase> {};

TEST_P(RadiationBarValues, ShowTheFractionOfTheMaximum) {
    const ValueCase& c = GetParam();
    bar->SetMaxValue(15.0f);
    bar->ChangeValue(c.value);
    EXPECT_EQ(readout->text, c.readout);
    StepSeconds(0.55);
    EXPECT_NEAR(overlay->Alpha(), c.overlayAlpha, 1e-5f);
    EXPECT_NEAR(fill->fillAmount, c.fillAmount, 1e-5f);
    // The gradient ends at 1, so a fraction of 1.2 has the same colour as a full bar.
    const float t = std::min(c.fillAmount, 1.0f);
    // Between green and red the red part equals the fraction and the green part is the rest: 0.6
    // gives red 0.6 and green 0.4.
    EXPECT_NEAR(fill->color.x, t, 1e-4f);
    EXPECT_NEAR(fill->color.y, 1.0f - t, 1e-4f);
    EXPECT_EQ(Pulsing(), c.pulse);
}

INSTANTIATE_TEST_SUITE_P(RadiationBar, RadiationBarValues,
                         ::testing::Values(ValueCase{7.5f, "5.0", 0.0f, false, 0.5f},
                                           ValueCase{9.0f, "6.0", 0.2f, true, 0.6f},
                                           ValueCase{15.0f, "10.0", 1.0f, true, 1.0f},
                                           // Past the maximum: the readout goes past 10, the
                                           // fill is drawn full.
                                           ValueCase{18.0f, "12.0", 1.4f, true, 1.2f}));

TEST_F(RadiationBarTest, ZeroEmptiesTheBarButKeepsTheTextAndThePulse) {
    bar->SetMaxValue(15.0f);
    bar->ChangeValue(12.0f);
    StepSeconds(0.6);
    // Zero moves only the fill and its colour. The readout stays at 12 / 15 * 10 = 8.0, the
    // overlay at (0.8 - 0.5) * 2 = 0.6, and the pulse goes on.
    bar->ChangeValue(0.0f);
    EXPECT_EQ(readout->text, "8.0");
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    EXPECT_NEAR(fill->color.y, 1.0f, 1e-4f);
    EXPECT_NEAR(overlay->Alpha(), 0.6f, 1e-5f);
    EXPECT_TRUE(Pulsing());
}

TEST_F(RadiationBarTest, HighValuesStartThePulseOnceAndAValueAtHalfStopsIt) {
    bar->SetMaxValue(10.0f);
    const std::size_t idle = engine.GetScheduler().RunningCount();
    bar->ChangeValue(6.0f);
    bar->ChangeValue(8.0f);
    bar->ChangeValue(9.5f);
    EXPECT_EQ(engine.GetScheduler().RunningCount(), idle + 1);
    StepSeconds(1.0);
    // 5 / 10 is exactly one half, which already counts as low: the routine is removed at once.
    bar->ChangeValue(5.0f);
    EXPECT_EQ(engine.GetScheduler().RunningCount(), idle);
    // The step of the pulse under way finishes, and no new pulse starts.
    StepSeconds(1.0);
    EXPECT_FALSE(Pulsing());
}

// Without a maximum (not set yet, or a costume line with a zero value) there is no fraction:
// the bar shows empty instead of dividing by zero.
TEST_F(RadiationBarTest, AZeroMaximumShowsAnEmptyBar) {
    // SetMaxValue has not been called, so the maximum is still zero here.
    bar->ChangeValue(4.0f);
    EXPECT_EQ(readout->text, "0.0");
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    EXPECT_NEAR(fill->color.y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(overlay->Alpha(), 0.0f);
    EXPECT_FALSE(Pulsing());
}

TEST_F(RadiationBarTest, AMissingWidgetIsNamed) {
    bar->textValue = nullptr;
    try {
        // The missing widget is reported by an exception at the point of use, and the message
        // carries the object's name, so the faulty bar can be found in a scene.
        bar->ChangeValue(3.0f);
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), "RadiationBar on \"Bar\": textValue is not set");
    }
}

}  // namespace
