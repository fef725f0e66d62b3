// Layout: canvas scaling from the reference resolution, anchors, pivots, nesting and scales.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_tree.h"

namespace {

using platform::Canvas;
using platform::GameObject;
using platform::RectTransform;
using platform::UiRect;
using platform::Vec2;

void ExpectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f);
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f);
}

struct ScaleCase {
    int width;
    int height;
    // 0 follows the width ratio alone, 1 the height ratio alone.
    float match;
    float expected;
};

TEST(CanvasScaleTest, BlendsWidthAndHeightRatios) {
    // The ratios to 1280 x 720 are blended by multiplying powers, not by averaging. For 1080 x
    // 1920 they are 0.84375 and 2.6667, and at match 0.5 the scale is the root of their product
    // 2.25, which is 1.5; the average would be 1.755. For 640 x 720 it is the root of 0.5 x 1.
    const ScaleCase cases[] = {
        {1280, 720, 0.5f, 1.0f},
        {2560, 1440, 0.5f, 2.0f},
        {1080, 1920, 0.5f, 1.5f},  // portrait phone: sqrt(0.84375 * 2.6667)
        {1080, 1920, 0.0f, 1080.0f / 1280.0f},
        {1080, 1920, 1.0f, 1920.0f / 720.0f},
        {640, 720, 0.5f, 0.70710678f},
        {1280, 720, 3.0f, 1.0f},  // match clamped to 0..1
    };
    Canvas canvas;
    for (const ScaleCase& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor({c.width, c.height}), c.expected, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

struct LayoutCase {
    const char* name;
    // Listed as lower anchor, upper anchor, pivot, position and size, the last two in reference
    // pixels.
    Placement placement;
    int width;
    int height;
    // In screen pixels, with the origin at the bottom left and y upwards.
    UiRect expected;
};

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, RectsFollowTheScreenOnResize) {
    // Anchor and pivot are both the bottom right corner, so that corner lands at (1280 - 20, 20)
    // and the size extends left and up from it, to x = 1060. In portrait the scale is 1.5: the
    // corner is at 1080 - 30 = 1050 and the left edge at 1050 - 300 = 750.
    const Placement bottomRight{{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 100}};
    const Placement centred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60}};
    // Between separate anchors the size is added to the span: 1280 - 40 = 1240 wide, centred,
    // which leaves 20 on each side. The height has a single anchor, so there 80 is the full
    // height.
    const Placement topBar{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 80}};  // stretched, 20 margins
    const Placement fullScreen{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    const LayoutCase cases[] = {
        {"bottom right at reference", bottomRight, 1280, 720, {{1060, 20}, {1260, 120}}},
        {"bottom right doubled", bottomRight, 2560, 1440, {{2120, 40}, {2520, 240}}},
        {"bottom right portrait", bottomRight, 1080, 1920, {{750, 30}, {1050, 180}}},
        {"centred at reference", centred, 1280, 720, {{490, 330}, {790, 390}}},
        {"centred portrait", centred, 1080, 1920, {{315, 915}, {765, 1005}}},
        {"top bar at reference", topBar, 1280, 720, {{20, 640}, {1260, 720}}},
        {"top bar portrait", topBar, 1080, 1920, {{30, 1800}, {1050, 1920}}},
        {"full screen portrait", fullScreen, 1080, 1920, {{0, 0}, {1080, 1920}}},
    };
    for (const LayoutCase& c : cases) {
        // BuildUi runs again for each row with that row's screen size, and the pointer is taken
        // from the tree it makes.
        RectTransform* rect = nullptr;
        BuildUi(
            [&](GameObject& root) {
                rect = AddWidget(root, "W", c.placement).GetComponent<RectTransform>();
            },
            c.width, c.height);
        SCOPED_TRACE(c.name);
        ExpectRect(rect->ScreenRect(), c.expected);
    }
}

TEST_F(LayoutTest, ChildrenLayOutInsideTheirParent) {
    RectTransform* child = nullptr;
    RectTransform* plainChild = nullptr;
    BuildUi(
        [&](GameObject& root) {
            GameObject& panel =
                AddWidget(root, "Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}});
            // Its top right corner is 10 reference pixels, 20 on the screen, inside the panel's
            // corner at (1000, 600). That gives (980, 580), and the 50 x 50 size covers 100 screen
            // pixels down and left from there.
            child = AddWidget(panel, "Corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}})
                        .GetComponent<RectTransform>();
            // An object without a layout of its own groups its children inside the parent's.
            GameObject& group = panel.CreateChild("Group");
            // Stretched over the panel through the group: -20 takes 10 reference pixels, 20 on the
            // screen, off each side.
            plainChild =
                AddWidget(group, "Stretched", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -20}})
                    .GetComponent<RectTransform>();
        },
        2560, 1440);
    // The panel covers (200, 200)-(1000, 600) at scale 2.
    ExpectRect(child->ScreenRect(), {{880, 480}, {980, 580}});
    ExpectRect(plainChild->ScreenRect(), {{220, 220}, {980, 580}});
}

TEST_F(LayoutTest, ScaleGrowsAboutThePivotAndCarriesToChildren) {
    GameObject* panel = nullptr;
    RectTransform* child = nullptr;
    BuildUi([&](GameObject& root) {
        panel = &AddWidget(root, "Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
        child = AddWidget(*panel, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}})
                    .GetComponent<RectTransform>();
    });
    // The pivot is the lower left corner, so (100, 100) stays in place and the size becomes 200 x
    // 1.5 = 300 by 100 x 2 = 200. The child still fills the panel because it is scaled along with
    // it.
    panel->LocalScale({1.5f, 2.0f, 1.0f});
    ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {{100, 100}, {400, 300}});
    ExpectRect(child->ScreenRect(), {{100, 100}, {400, 300}});
}

TEST_F(LayoutTest, PlacePivotAtPutsThePivotOnTheScreenPoint) {
    RectTransform* knob = nullptr;
    BuildUi(
        [&](GameObject& root) {
            GameObject& zone =
                AddWidget(root, "Zone", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {}, {0, 0}});
            // The zone is the lower half of the screen, 1080 x 960, and doubles about its centre
            // (540, 480), so it now runs from (-540, -480) to (1620, 1440). The anchor of Base, a
            // quarter along the bottom, thus lies at (0, -480). PlacePivotAt has to undo this
            // scale as well as the canvas scale of 1.5 to reach the screen point.
            zone.LocalScale({2.0f, 2.0f, 1.0f});
            knob = AddWidget(zone, "Base", {{0.25f, 0}, {0.25f, 0}, {0.5f, 0.5f}, {}, {100, 100}})
                       .GetComponent<RectTransform>();
        },
        1080, 1920);
    knob->PlacePivotAt({700, 400});
    EXPECT_NEAR(knob->ScreenRect().Center().x, 700.0f, 1e-3f);
    EXPECT_NEAR(knob->ScreenRect().Center().y, 400.0f, 1e-3f);
    EXPECT_NEAR(knob->ScreenRect().Size().x, 300.0f, 1e-3f);  // 100 x canvas 1.5 x zone 2
}

TEST_F(LayoutTest, WithoutAnEnabledCanvasThereIsNoScreenRect) {
    RectTransform* rect = nullptr;
    BuildUi(
        [&](GameObject& root) { rect = AddWidget(root, "W", {}).GetComponent<RectTransform>(); });
    // The default placement is 100 x 100, and the canvas scale is 1 here.
    EXPECT_EQ(rect->ScreenRect().Size(), Vec2(100.0f));
    canvas->GetComponent<Canvas>()->Enabled(false);
    // With the canvas disabled the result is an empty rectangle, not the last one that was laid
    // out.
    EXPECT_EQ(rect->ScreenRect(), UiRect{});
}

TEST_F(LayoutTest, WalkVisitsActiveObjectsInDrawingOrder) {
    BuildUi([&](GameObject& root) {
        GameObject& a = AddWidget(root, "A", {});
        AddWidget(a, "A1", {});
        // Inactive, so it must be missing from the names below.
        AddWidget(root, "Hidden", {}).SetActive(false);
        AddWidget(root, "B", {});
    });
    // A second canvas with a lower sorting order draws first; a nested canvas is part of its tree.
    GameObject& back = GetScene().CreateObject("Back");
    back.AddComponent<Canvas>().sortingOrder = -1;
    // Inner should be listed once, below Back, and not a second time as a canvas of its own.
    AddWidget(back, "Inner", {}).AddComponent<Canvas>();
    std::vector<std::string> names;
    std::vector<Canvas*> scratch;
    platform::UiTree::Walk(
        engine, engine.Screen(), scratch,
        [&](GameObject& object, const platform::UiGeometry&) { names.push_back(object.Name()); });
    // A parent comes before its children, and siblings follow the order in which they were added:
    // A, then A1, then B.
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Inner", "Canvas", "A", "A1", "B"}));
}

}  // namespace
