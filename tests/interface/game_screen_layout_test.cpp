// The real level's game screen as a player sees it, in landscape and in portrait: the widgets
// that show together do not overlap and stay on the screen, the texts fit their boxes, and a
// drawn frame shows the counters and the bar where they belong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "case_name.h"
#include "driver_leak_allowance.h"
#include "game_screen_fixture.h"
#include "interface/lose_ui.h"
#include "platform/render/render_module.h"
#include "platform/render/ui_mesh_builder.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"
#include "radiation/radiation_system.h"

namespace interface_test {
namespace {

using platform::UiRect;

struct Orientation {
    const char* name;
    int width;
    int height;
};

const Orientation kOrientations[] = {{"Landscape", 1280, 720}, {"Portrait", 720, 1280}};

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Describe(const UiRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" +
           std::to_string(r.max.x) + ", " + std::to_string(r.max.y) + ")";
}

class GameScreenLayout : public GameScreenFixture,
                         public ::testing::WithParamInterface<Orientation> {
protected:
    /// Gives the texts that change the longest values a player meets.
    void LongestTexts() {
        Part<platform::Text>("MoneyCounter/Value").text = "999999";
        Part<platform::Text>("BagCounter/Value").text = "150/150";
        Part<platform::Text>("RadiationBar/Dose").text = "10.0";
        for (const char* row :
             {"ScannerRow/BuyScanner", "CostumeRow/BuyCostume", "StorageRow/BuyStorage"})
            Part<platform::Text>(std::string("UpgradeMenu/") + row + "/Price").text = "9999";
        for (const char* row : {"ScannerRow", "CostumeRow", "StorageRow"})
            Part<platform::Text>(std::string("UpgradeMenu/") + row + "/Level").text = "LEVEL 10";
    }
};

TEST_P(GameScreenLayout, WidgetsShownTogetherDoNotOverlapAndTextsFit) {
    const Orientation& o = GetParam();
    engine.Screen() = {o.width, o.height};
    Start();
    At("UpgradeMenu").SetActive(true);
    LongestTexts();
    const UiRect screen{{0.0f, 0.0f}, {static_cast<float>(o.width), static_cast<float>(o.height)}};

    // The screen's widgets, and inside the menu its parts.
    const std::vector<std::vector<std::string>> groups = {
        {"MoneyCounter", "BagCounter", "RadiationBar", "RadiationWarning", "MoneyButton", "Gear",
         "Settings", "UpgradeMenu"},
        {"UpgradeMenu/Title", "UpgradeMenu/CloseMenu", "UpgradeMenu/ScannerRow",
         "UpgradeMenu/CostumeRow", "UpgradeMenu/StorageRow", "UpgradeMenu/Hint"},
    };
    for (const auto& group : groups) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            UiRect a = RectOf(group[i]);
            if (group[i] == "RadiationWarning") {
                // It pulses up to 1.15 times its size.
                const platform::Vec2 grow = a.Size() * 0.075f;
                a = {a.min - grow, a.max + grow};
            }
            EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.max.x <= screen.max.x &&
                        a.max.y <= screen.max.y)
                << group[i] << " leaves the screen: " << Describe(a);
            for (std::size_t j = i + 1; j < group.size(); ++j)
                EXPECT_FALSE(Overlap(a, RectOf(group[j])))
                    << group[i] << " " << Describe(a) << " overlaps " << group[j] << " "
                    << Describe(RectOf(group[j]));
        }
    }
    const UiRect menu = RectOf("UpgradeMenu");
    for (const std::string& part : groups[1]) {
        const UiRect r = RectOf(part);
        EXPECT_TRUE(r.min.x >= menu.min.x && r.min.y >= menu.min.y && r.max.x <= menu.max.x &&
                    r.max.y <= menu.max.y)
            << part << " leaves the menu";
    }

    // Every text of both screens fits its box.
    const float scale = GetScene().FindFirst<platform::Canvas>()->ScaleFactor(engine.Screen());
    At("UpgradeMenu").SetActive(true);
    GetScene().Find("Canvas/LoseUI/Panel")->SetActive(true);
    int texts = 0;
    for (const platform::Text* text : GetScene().FindAll<platform::Text>()) {
        if (!text->Owner().GetComponent<platform::RectTransform>()) continue;
        ++texts;
        const platform::Vec2 size =
            platform::FontAtlas::Shared().Measure(text->text, text->Style(scale));
        const platform::Vec2 box =
            text->Owner().GetComponent<platform::RectTransform>()->ScreenRect().Size();
        EXPECT_LE(size.x, box.x + 0.5f) << text->Owner().Path() << " \"" << text->text << "\"";
        EXPECT_LE(size.y, box.y + 0.5f) << text->Owner().Path() << " \"" << text->text << "\"";
    }
    EXPECT_GT(texts, 15);
}

INSTANTIATE_TEST_SUITE_P(GameScreen, GameScreenLayout, ::testing::ValuesIn(kOrientations),
                         test_support::CaseName());

// The quads of the whole screen, menu open, are built every frame: without allocating while the
// texts stay, and while a counter ticks at the same length.
TEST_F(GameScreenFixture, TheScreensQuadsAreBuiltWithoutAllocating) {
    Vennor::PlayerData record;
    record.money = 1000;
    Start(record);
    Screen().OpenUpgradeMenu();
    Run().OnRadiationLevelChanged.Raise(9.0f);
    StepSeconds(0.6);
    platform::UiMeshBuilder builder(platform::FontAtlas::Shared());
    builder.Build(engine, engine.Screen());
    const std::size_t quads = builder.QuadCount();
    EXPECT_GT(quads, 100u);
    platform::Text& money = Part<platform::Text>("MoneyCounter/Value");
    test_support::AllocationCounter allocations;
    for (int frame = 0; frame < 3; ++frame) {
        builder.Build(engine, engine.Screen());
        money.text[3] = static_cast<char>('1' + frame);
        builder.Build(engine, engine.Screen());
    }
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_EQ(builder.QuadCount(), quads);
}

/// The level drawn into an offscreen window with the UI pass over it.
class GameScreenPicture : public GameScreenFixture,
                          public ::testing::WithParamInterface<Orientation> {
protected:
    void TearDown() override {
        overlay.Reset();
        ui.reset();
        render.reset();
        window.reset();
    }
    void OpenWindow(int width, int height) {
        window = std::make_unique<platform::Window>(
            engine, platform::WindowOptions{"game screen", width, height, false, false});
        render = std::make_unique<platform::RenderModule>(engine, *window);
        ui = std::make_unique<platform::UiRenderer>(engine);
        overlay = render->AddOverlay([this](int w, int h) { ui->Draw(w, h); });
    }
    /// The colour of the frame `image` at the screen point `point`.
    std::array<std::uint8_t, 4> ColourAt(const platform::FrameImage& image,
                                         const platform::Vec2& point) {
        const int row = image.height - 1 - static_cast<int>(point.y);
        return image.Pixel(static_cast<int>(point.x), row);
    }
    /// How many pixels of the rectangle are near white: drawn text.
    int WhitePixels(const platform::FrameImage& image, const UiRect& rect) {
        int count = 0;
        for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y); ++y)
            for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x); ++x) {
                const auto c = image.Pixel(x, image.height - 1 - y);
                count += c[0] > 230 && c[1] > 230 && c[2] > 230;
            }
        return count;
    }

    DriverLeakAllowance allowance;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::RenderModule> render;
    std::unique_ptr<platform::UiRenderer> ui;
    platform::Subscription overlay;
};

TEST_P(GameScreenPicture, ShowsTheCountersTheBarAndTheMenu) {
    const Orientation& o = GetParam();
    try {
        OpenWindow(o.width, o.height);
    } catch (const platform::WindowError& error) {
        GTEST_SKIP() << error.what();
    }
    Vennor::PlayerData record;
    record.tutorialCompleted = true;
    record.money = 1234;
    record.storageLevel = 5;  // a backpack of 50
    Start(record);
    Record().Storage(12);
    // The radiation system leaves the dose alone while a death sequence runs: that holds it
    // still for the picture.
    Vennor::Bootstrap::Instance()->GetSystem<RadiationSystem>().stop = true;
    Run().inSaveZone = false;
    Run().Radiation(9.0f);  // 0.6 of the costume's 15
    Screen().OpenUpgradeMenu();
    StepSeconds(0.7);
    const platform::FrameImage image = render->Screenshot();
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("prospector_game_screen_" + std::to_string(o.width) + "x" +
                               std::to_string(o.height) + ".png"))
                                 .string();
    platform::WritePng(image, file);
    ASSERT_EQ(image.width, o.width);
    ASSERT_EQ(image.height, o.height);
    EXPECT_EQ(TextAt("MoneyCounter/Value"), "1234");
    EXPECT_EQ(TextAt("BagCounter/Value"), "12/50");
    EXPECT_EQ(TextAt("RadiationBar/Dose"), "6.0");

    // The coin is gold, the counters' digits are drawn in white.
    const auto coin = ColourAt(image, RectOf("MoneyCounter/Coin").Center());
    EXPECT_GT(coin[0], 200);
    EXPECT_GT(coin[1], 150);
    EXPECT_LT(coin[2], 90);
    EXPECT_GT(WhitePixels(image, RectOf("MoneyCounter/Value")), 80) << file;
    EXPECT_GT(WhitePixels(image, RectOf("BagCounter/Value")), 80) << file;

    // The bar is filled to 0.6 in the gradient's colour there (between yellow and red), and
    // the track beyond is dark.
    const UiRect track = RectOf("RadiationBar/Track");
    const float middle = track.Center().y;
    const auto filled = ColourAt(image, {track.min.x + track.Size().x * 0.45f, middle});
    EXPECT_GT(filled[0], 200) << file;
    EXPECT_GT(filled[1], 120) << file;
    EXPECT_LT(filled[2], 80) << file;
    const auto empty = ColourAt(image, {track.min.x + track.Size().x * 0.8f, middle});
    EXPECT_LT(empty[0] + empty[1] + empty[2], 200) << file;
    EXPECT_GT(WhitePixels(image, RectOf("RadiationBar/Dose")), 30) << file;

    // The menu's buy buttons: green where the money covers the price, grey on the finished
    // backpack line.
    const auto buy = ColourAt(image, RectOf("UpgradeMenu/ScannerRow/BuyScanner").min + 8.0f);
    EXPECT_GT(buy[1], buy[0] + 40) << file;
    const auto finished = ColourAt(image, RectOf("UpgradeMenu/StorageRow/BuyStorage").min + 8.0f);
    EXPECT_LT(std::abs(finished[1] - finished[0]), 20) << file;
}

// During the tutorial, with radiation past the warning level and the backpack full, the settings
// panel shown: the warning in red under the bar, the screen's edges tinted, the bag glowing.
TEST_P(GameScreenPicture, ShowsTheTutorialsWarningAndTheDanger) {
    const Orientation& o = GetParam();
    try {
        OpenWindow(o.width, o.height);
    } catch (const platform::WindowError& error) {
        GTEST_SKIP() << error.what();
    }
    Vennor::PlayerData record;
    record.money = 15;
    record.firstLaunce = false;
    Start(record);
    Record().Storage(Run().MaxStorage());
    Run().OnRadiationLevelChanged.Raise(13.5f);  // 0.9 of 15: the overlay at 0.8
    ASSERT_TRUE(Part<platform::Button>("Gear").Click());
    Screen().OpenUpgradeMenu();
    StepSeconds(1.2);
    const platform::FrameImage image = render->Screenshot();
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("prospector_game_screen_tutorial_" + std::to_string(o.width) + "x" +
                               std::to_string(o.height) + ".png"))
                                 .string();
    platform::WritePng(image, file);

    // The warning's letters are red.
    const UiRect warning = RectOf("RadiationWarning");
    int red = 0;
    for (int y = static_cast<int>(warning.min.y); y < static_cast<int>(warning.max.y); ++y)
        for (int x = static_cast<int>(warning.min.x); x < static_cast<int>(warning.max.x); ++x) {
            const auto c = image.Pixel(x, image.height - 1 - y);
            red += c[0] > 200 && c[1] < 120 && c[2] < 110;
        }
    EXPECT_GT(red, 100) << file;
    // The bottom edge of the screen is tinted red, its middle is not.
    const auto edge = ColourAt(image, {o.width * 0.5f, 2.0f});
    EXPECT_GT(edge[0], edge[1] + 60) << file;
    EXPECT_GT(edge[0], edge[2] + 60) << file;
    // The backpack's buy button is open to the tutorial's purchase; the scanner's is not.
    const auto open = ColourAt(image, RectOf("UpgradeMenu/StorageRow/BuyStorage").min + 8.0f);
    EXPECT_GT(open[1], open[0] + 40) << file;
    const auto closed = ColourAt(image, RectOf("UpgradeMenu/ScannerRow/BuyScanner").min + 8.0f);
    EXPECT_LT(std::abs(closed[1] - closed[0]), 20) << file;
}

TEST_P(GameScreenPicture, ShowsTheLoseScreenOverTheGame) {
    const Orientation& o = GetParam();
    try {
        OpenWindow(o.width, o.height);
    } catch (const platform::WindowError& error) {
        GTEST_SKIP() << error.what();
    }
    Start();
    Vennor::UIManager::GetUIScreen<LoseUI>().Open();
    Step();
    const platform::FrameImage image = render->Screenshot();
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("prospector_lose_screen_" + std::to_string(o.width) + "x" +
                               std::to_string(o.height) + ".png"))
                                 .string();
    platform::WritePng(image, file);
    const UiRect restart = GetScene()
                               .Find("Canvas/LoseUI/Panel/Restart")
                               ->GetComponent<platform::RectTransform>()
                               ->ScreenRect();
    const auto face = ColourAt(image, restart.min + 10.0f);
    EXPECT_GT(face[1], face[0] + 40) << file;
    EXPECT_GT(WhitePixels(image, restart), 300) << file;
    // The game beneath is darkened.
    const auto corner = ColourAt(image, {4.0f, 4.0f});
    EXPECT_LT(corner[0] + corner[1] + corner[2], 150) << file;
}

INSTANTIATE_TEST_SUITE_P(GameScreen, GameScreenPicture, ::testing::ValuesIn(kOrientations),
                         test_support::CaseName());

}  // namespace
}  // namespace interface_test
