// The UI pass drawn through the game window's overlay, offscreen: a game-screen-like layout is
// drawn, read back and checked pixel by pixel, and saved as a PNG to look at; window events reach
// the widgets through the input module.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "driver_leak_allowance.h"
#include "platform/graphics/camera.h"
#include "platform/render/render_module.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/world_text.h"

namespace {

using platform::Color;
using platform::FillMethod;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vec2;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::array<int, 3> kClear{40, 60, 80};

/// The game's drawing set-up: window, 3D renderer, and the UI pass as its overlay, with window
/// events going to the input module.
class UiRendererTest : public UiFixture {
protected:
    DriverLeakAllowance allowance;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::RenderModule> render;
    std::unique_ptr<platform::UiRenderer> ui;
    platform::Subscription overlay;
    platform::Subscription events;
    platform::FrameImage frame;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        try {
            window = std::make_unique<platform::Window>(
                engine, platform::WindowOptions{"ui test", kWidth, kHeight, false, false});
        } catch (const platform::WindowError& error) {
            GTEST_SKIP() << error.what();
        }
        render = std::make_unique<platform::RenderModule>(engine, *window);
        ui = std::make_unique<platform::UiRenderer>(engine);
        overlay = render->AddOverlay([this](int width, int height) { ui->Draw(width, height); });
        events =
            window->AddEventListener([this](const SDL_Event& event) { input.HandleEvent(event); });
    }
    void TearDown() override {
        overlay.Reset();
        events.Reset();
        ui.reset();  // its OpenGL objects go while the window's context is still there
        render.reset();
        window.reset();
    }

    /// Builds `build` under a canvas, with a camera that clears to kClear.
    void BuildScreen(const std::function<void(GameObject&)>& build) {
        BuildUi([&](GameObject& root) {
            auto& camera = root.GetScene()->CreateObject("Camera").AddComponent<platform::Camera>();
            camera.clearColor =
                Color(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
            build(root);
        });
    }
    /// Runs a frame and keeps its picture.
    void Render() {
        Step();
        frame = render->Screenshot();
    }
    /// The colour at (x, y), from the bottom left as the UI counts.
    std::array<int, 3> At(int x, int y) const {
        const auto rgba = frame.Pixel(x, kHeight - 1 - y);
        return {rgba[0], rgba[1], rgba[2]};
    }
    void ExpectColor(int x, int y, std::array<int, 3> expected, const char* what) const {
        const auto actual = At(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[static_cast<std::size_t>(c)], expected[static_cast<std::size_t>(c)],
                        3)
                << what << " at " << x << "," << y << " channel " << c;
    }
    /// Pixels in the rectangle that differ from the clear colour.
    int Painted(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y) != kClear) ++count;
        return count;
    }
    /// Sends a left mouse button event at window pixel (x, y) counted from the top, as SDL does.
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window->Handle());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static Image& AddImage(GameObject& parent, const char* name, const Placement& placement,
                           Color color, const char* sprite = "") {
        Image& image = AddWidget(parent, name, placement).AddComponent<Image>();
        image.color = color;
        image.sprite = sprite;
        return image;
    }
    static Text& AddText(
        GameObject& parent, const char* name, const Placement& placement, const char* value,
        float size, platform::TextAlignment alignment = platform::TextAlignment::MiddleCenter) {
        Text& text = AddWidget(parent, name, placement).AddComponent<Text>();
        text.text = value;
        text.fontSize = size;
        text.alignment = alignment;
        text.fontStyle = platform::FontStyle::Bold;
        return text;
    }
};

TEST_F(UiRendererTest, GameScreenDrawsOffscreen) {
    BuildScreen([&](GameObject& root) {
        // Money counter, top left: coin and number.
        AddImage(root, "Coin", {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {60, 60}},
                 Color(1.0f, 0.8f, 0.1f, 1), "circle");
        AddText(root, "Money", {{0, 1}, {0, 1}, {0, 1}, {90, -20}, {300, 60}}, "1250", 48,
                platform::TextAlignment::MiddleLeft);
        // Radiation bar, top centre: 60 % full.
        AddImage(root, "BarBack", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {500, 40}},
                 Color(0.15f, 0.15f, 0.15f, 1), "bar");
        Image& fill =
            AddImage(root, "BarFill", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {500, 40}},
                     Color(0.2f, 0.9f, 0.3f, 1), "bar");
        fill.fillMethod = FillMethod::Horizontal;
        fill.fillAmount = 0.6f;
        AddText(root, "Dose", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -75}, {200, 40}}, "6.0", 32);
        // Upgrade rows, right: one available, one maxed out (greyed).
        Image& buy = AddImage(root, "Buy", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 60}, {260, 90}},
                              Color(1.0f, 0.55f, 0.1f, 1), "rounded");
        buy.Owner().AddComponent<platform::Button>();
        AddText(buy.Owner(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}, "LEVEL 3", 36);
        Image& max = AddImage(root, "Max", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, -60}, {260, 90}},
                              Color(1.0f, 0.55f, 0.1f, 1), "rounded");
        max.OwnMaterial().SetFloat(platform::Material::PropertyToID("_EffectAmount"), 1.0f);
        AddText(max.Owner(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}, "MAX", 36);
        // A timer ring, a quarter gone.
        Image& timer =
            AddImage(root, "Timer", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {120, 120}},
                     Color(0.9f, 0.9f, 1.0f, 1), "ring");
        timer.fillMethod = FillMethod::Radial;
        timer.fillAmount = 0.75f;
        // The death overlay, inactive: must not show.
        AddImage(root, "DieFx", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}, Color(1, 0, 0, 1))
            .Owner()
            .SetActive(false);
        // Half-transparent white panel over the lower left.
        AddImage(root, "Glass", {{0, 0}, {0, 0}, {0, 0}, {700, 20}, {200, 100}},
                 Color(1, 1, 1, 0.5f));
        AddJoystick(root);
    });
    const auto baseImage = GetScene().Find("Canvas/Joystick/Base")->GetComponent<Image>();
    baseImage->color = Color(1, 1, 1, 0.6f);
    GetScene().Find("Canvas/Joystick/Base/Knob")->GetComponent<Image>()->color =
        Color(0.95f, 0.95f, 0.95f, 1);
    Drag({300, 200}, {360, 230});

    Render();
    const std::string path = ::testing::TempDir() + "ui_game_screen.png";
    platform::WritePng(frame, path);
    std::printf("UI screenshot: %s\n", path.c_str());

    EXPECT_EQ(ui->LastDrawCalls(), 1);
    // Bar: x from 390 to 890, y from 650 to 690. Filled part green, the rest the dark back.
    ExpectColor(500, 670, {51, 230, 77}, "bar fill");
    ExpectColor(800, 670, {38, 38, 38}, "bar back beyond the fill");
    ExpectColor(392, 652, kClear, "outside the bar's rounded end");
    // Buy button: x 980..1240, y 375..465; its rounded corner is cut.
    ExpectColor(1000, 380, {255, 140, 26}, "button");
    ExpectColor(981, 376, kClear, "button's rounded corner");
    // Maxed button greyed: all channels equal.
    const auto grey = At(1000, 260);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_LT(grey[0], 200);
    // Texts leave ink: money, bar readout, button labels.
    EXPECT_GT(Painted(90, 640, 250, 700), 800) << "money text";
    EXPECT_GT(Painted(1060, 400, 1160, 440), 300) << "button label";
    // Ring around (100, 360), outline 48 to 60 out: kept clockwise from the top for three
    // quarters, so the upper-left quarter is cut.
    ExpectColor(100, 414, {230, 230, 255}, "ring at the top");
    ExpectColor(62, 322, {230, 230, 255}, "ring at the lower left");
    ExpectColor(62, 398, kClear, "ring's cut quarter at the upper left");
    ExpectColor(100, 360, kClear, "ring's hole");
    // Half-transparent white over the clear colour.
    ExpectColor(800, 70, {148, 158, 168}, "glass panel");
    // Joystick: the knob follows the drag, 60,30 from the press.
    ExpectColor(360, 230, {242, 242, 242}, "joystick knob");
    // No red anywhere: the inactive overlay is skipped.
    int red = 0;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4)
            if (At(x, y)[0] > 200 && At(x, y)[1] < 60) ++red;
    EXPECT_EQ(red, 0);
}

TEST_F(UiRendererTest, AHighDensityFramebufferShowsTheLayoutOfTheWindowsUnits) {
    // Shapes of every kind, laid out for the 1280 x 720 reference.
    BuildScreen([&](GameObject& root) {
        AddImage(root, "Box", {{0, 1}, {0, 1}, {0, 1}, {40, -40}, {300, 120}},
                 Color(1.0f, 0.55f, 0.1f, 1), "rounded");
        AddImage(root, "Dot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {160, 160}},
                 Color(0.2f, 0.9f, 0.3f, 1), "circle");
        AddImage(root, "Ring", {{1, 0}, {1, 0}, {1, 0}, {-60, 60}, {200, 200}},
                 Color(0.9f, 0.9f, 1.0f, 1), "ring");
        // A label in the world, placed by the camera, which counts in the window's units.
        platform::GameObject& sign = root.GetScene()->CreateObject("Sign");
        sign.Position(platform::Vec3(-4, -3, 10));
        auto& label = sign.AddComponent<platform::WorldText>();
        label.text = "MINE";
        label.height = 1.0f;
        label.color = Color(1, 0, 1, 1);
    });
    Render();
    const platform::FrameImage plain = frame;
    // The same window on a display of twice the density: the window is 640 x 360 of its own
    // units over the same 1280 x 720 pixels, so the picture is the same.
    engine.Screen() = {kWidth / 2, kHeight / 2};
    Render();
    ASSERT_EQ(frame.width, kWidth);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto a = plain.Pixel(x, y), b = frame.Pixel(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[static_cast<std::size_t>(c)] - b[static_cast<std::size_t>(c)]) > 24)
                    ++differing;
        }
    // Only rounding along the shapes' edges may differ.
    EXPECT_LT(differing, 200);
    ExpectColor(190, 620, {255, 140, 26}, "the box");
    ExpectColor(640, 360, {51, 230, 77}, "the dot");
    int magenta = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (const auto rgb = At(x, y); rgb[0] > 200 && rgb[1] < 60 && rgb[2] > 200) ++magenta;
    EXPECT_GT(magenta, 300) << "the world label";
    ExpectColor(1120, 255, {230, 230, 255}, "the ring's outline at its top");
}

TEST_F(UiRendererTest, EffectAmountGreysWidgetsOfASharedOrOwnMaterial) {
    const int effectAmount = platform::Material::PropertyToID("_EffectAmount");
    platform::Material unavailable;
    unavailable.SetFloat(effectAmount, 1.0f);
    const Color orange(1.0f, 0.55f, 0.1f, 1.0f);
    Image* normal = nullptr;
    Image* sharedGrey = nullptr;
    Image* ownGrey = nullptr;
    BuildScreen([&](GameObject& root) {
        normal =
            &AddImage(root, "Normal", {{0, 0}, {0, 0}, {0, 0}, {100, 300}, {200, 100}}, orange);
        normal->Owner().AddComponent<platform::Button>();
        sharedGrey =
            &AddImage(root, "Shared", {{0, 0}, {0, 0}, {0, 0}, {500, 300}, {200, 100}}, orange);
        sharedGrey->Owner().AddComponent<platform::Button>();
        sharedGrey->material = &unavailable;
        ownGrey = &AddImage(root, "Own", {{0, 0}, {0, 0}, {0, 0}, {900, 300}, {200, 100}}, orange);
        ownGrey->Owner().AddComponent<platform::Button>();
        ownGrey->OwnMaterial().SetFloat(effectAmount, 1.0f);
    });
    Render();
    const std::string path = ::testing::TempDir() + "ui_greyed_buttons.png";
    platform::WritePng(frame, path);
    std::printf("UI screenshot: %s\n", path.c_str());

    ExpectColor(200, 350, {255, 140, 26}, "available button");
    for (const int x : {600, 1000}) {
        SCOPED_TRACE(x);
        const auto grey = At(x, 350);
        EXPECT_EQ(grey[0], grey[1]) << "desaturated";
        EXPECT_EQ(grey[1], grey[2]) << "desaturated";
        EXPECT_LT(grey[0], 140) << "darker than the colour's own brightness";
        EXPECT_GT(grey[0], 40) << "still visible over the background";
    }

    ExpectColor(200, 401, kClear, "no focus frame before the gamepad moves");

    // The gamepad's focus is framed: the first interactable button takes it.
    ASSERT_EQ(input.Focus().Move({1.0f, 0.0f}), normal->Owner().GetComponent<platform::Button>());
    Render();
    ExpectColor(200, 402, {255, 230, 64}, "focus frame above the button");
    ExpectColor(97, 350, {255, 230, 64}, "focus frame left of the button");
    ExpectColor(200, 350, {255, 140, 26}, "the button itself unchanged");

    // Back to available: the shared material changes every widget using it.
    unavailable.SetFloat(effectAmount, 0.0f);
    Render();
    ExpectColor(600, 350, {255, 140, 26}, "shared material set back to 0");
    const auto own = At(1000, 350);
    EXPECT_EQ(own[0], own[2]) << "the own material stays greyed";
}

TEST_F(UiRendererTest, WindowClicksReachButtonsAndTheirLookChanges) {
    int clicks = 0;
    platform::Button* button = nullptr;
    BuildScreen([&](GameObject& root) {
        button = &AddButton(root, "Restart",
                            {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100}}, &clicks);
    });
    PushMouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    Render();
    EXPECT_EQ(button->State(), platform::ButtonState::Pressed);
    ExpectColor(640, 360, {199, 199, 199}, "pressed button");
    PushMouse(SDL_MOUSEBUTTONUP, 700, 380);
    Render();
    EXPECT_EQ(clicks, 1);
    ExpectColor(640, 360, {255, 255, 255}, "released button");
    ExpectColor(300, 360, kClear, "beside the button");
}

}  // namespace
