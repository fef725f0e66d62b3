// The quads of the UI pass: what is drawn, in which order, and how fill amounts cut images.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "platform/render/ui_mesh_builder.h"
#include "platform/ui/ui_fixture.h"

namespace {

using platform::Color;
using platform::FillMethod;
using platform::GameObject;
using platform::Image;
using platform::UiMeshBuilder;
using platform::UiRect;
using platform::UiShapeKind;
using platform::UiVertex;
using platform::Vec2;

// One builder lives for a whole test, so a second BuildMesh in the same test also exercises what
// the builder keeps between builds. Tests arrange the widgets, call BuildMesh, then read the
// resulting quads through the helpers below.
class UiMeshBuilderTest : public UiFixture {
protected:
    UiMeshBuilder builder{platform::FontAtlas::Shared()};

    void BuildMesh() { builder.Build(engine, engine.Screen()); }
    /// Bounds of quad `index`.
    UiRect Quad(std::size_t index) const {
        // Vertices lie in runs of four per quad, with corner 0 the minimum and corner 2 the one
        // diagonally opposite. Nothing checks the index, so tests assert QuadCount first.
        const UiVertex* v = &builder.Vertices()[index * 4];
        return {v[0].position, v[2].position};
    }
    const UiVertex& Corner(std::size_t quad) const { return builder.Vertices()[quad * 4]; }
    /// The red channel of quad `index`, which the tests use to tell images apart.
    int Red(std::size_t index) const { return static_cast<int>(Corner(index).color & 0xFF); }

    // Red serves as the image's identity: a value from 0 to 255 is divided by 255 here and comes
    // back as the same integer in the low byte of the vertex colour.
    static Image& AddImage(GameObject& parent, const char* name, int red,
                           const Placement& placement = {}) {
        Image& image = AddWidget(parent, name, placement).AddComponent<Image>();
        image.color = Color(static_cast<float>(red) / 255.0f, 0, 0, 1);
        return image;
    }
};

TEST_F(UiMeshBuilderTest, DrawsActiveImagesInHierarchyOrder) {
    BuildUi([&](GameObject& root) {
        Image& parent = AddImage(root, "Parent", 10);
        AddImage(parent.Owner(), "Child", 20);
        // Three separate ways to hide an image: inactive object, disabled component, zero alpha.
        // None of them may leave a quad behind.
        AddImage(root, "Hidden", 30).Owner().SetActive(false);
        AddImage(root, "Disabled", 40).Enabled(false);
        AddImage(root, "Clear", 50).Alpha(0.0f);
        AddImage(root, "Last", 60);
    });
    GameObject& overlay = GetScene().CreateObject("Overlay");
    // The canvas meant to be on top is created before the one meant to be beneath, so creation
    // order alone would give the wrong result; sortingOrder has to decide.
    overlay.AddComponent<platform::Canvas>().sortingOrder = 5;
    AddImage(overlay, "OnTop", 70);
    GameObject& underlay = GetScene().CreateObject("Underlay");
    underlay.AddComponent<platform::Canvas>().sortingOrder = -5;
    AddImage(underlay, "Beneath", 80);
    BuildMesh();
    // Eight images less the three hidden ones. Asserted, because the loop below reads five quads.
    ASSERT_EQ(builder.QuadCount(), 5u);
    const int order[] = {80, 10, 20, 60, 70};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Red(i), order[i]) << i;
}

TEST_F(UiMeshBuilderTest, FillAmountCutsTheQuadButNotTheShape) {
    // Anchors and pivot at zero put the bar's lower left at (100, 100), so the full quad runs to
    // (500, 140).
    const Placement bar{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 40}};
    Image* image = nullptr;
    BuildUi([&](GameObject& root) {
        image = &AddImage(root, "Bar", 1, bar);
        image->sprite = "bar";
    });
    struct Case {
        FillMethod method;
        float amount;
        UiRect quad;
        float radial;
    };
    // Horizontal 0.25 keeps 100 of the 400 units, ending at x 200; vertical 0.5 keeps 20 of 40,
    // ending at y 120. An amount of 1.7 is held to 1, None ignores its amount, and Radial leaves
    // the quad whole and hands 0.4 on in the vertices.
    const Case cases[] = {
        {FillMethod::None, 0.3f, {{100, 100}, {500, 140}}, 1.0f},
        {FillMethod::Horizontal, 0.25f, {{100, 100}, {200, 140}}, 1.0f},
        {FillMethod::Horizontal, 1.7f, {{100, 100}, {500, 140}}, 1.0f},
        {FillMethod::Vertical, 0.5f, {{100, 100}, {500, 120}}, 1.0f},
        {FillMethod::Radial, 0.4f, {{100, 100}, {500, 140}}, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        image->fillMethod = c.method;
        image->fillAmount = c.amount;
        BuildMesh();
        ASSERT_EQ(builder.QuadCount(), 1u);
        EXPECT_EQ(Quad(0), c.quad);
        EXPECT_FLOAT_EQ(Corner(0).radialFill, c.radial);
        // The bar's rounded ends stay where the whole bar's are.
        EXPECT_EQ(Corner(0).halfSize, Vec2(200, 20));
        // Local coordinates count from the centre of the uncut bar, half of 400 by 40. Cuts take
        // away the far end, so corner 0 is the same in all the cases.
        EXPECT_EQ(Corner(0).local, Vec2(-200, -20));
        EXPECT_FLOAT_EQ(Corner(0).shape, static_cast<float>(UiShapeKind::RoundedBox));
        EXPECT_FLOAT_EQ(Corner(0).shapeParameter, 20.0f);
    }
    // An empty fill drops the quad altogether instead of emitting one without area. None is left
    // out because it ignores the amount.
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial}) {
        image->fillMethod = method;
        image->fillAmount = 0.0f;
        BuildMesh();
        EXPECT_EQ(builder.QuadCount(), 0u) << static_cast<int>(method);
    }
}

TEST_F(UiMeshBuilderTest, ButtonStateAndScaleReachTheQuads) {
    platform::Button* button = nullptr;
    BuildUi([&](GameObject& root) {
        button =
            &AddButton(root, "Buy", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 50}}, nullptr);
        // White, so that the vertex colour checked below is the button's tint alone.
        button->Owner().GetComponent<Image>()->color = Color(1, 1, 1, 1);
    });
    button->Owner().LocalScale({2, 2, 1});
    button->Interactable(false);  // tinted 0.78 grey at half alpha
    BuildMesh();
    ASSERT_EQ(builder.QuadCount(), 1u);
    // Scaling works about the centred pivot at (200, 200): 100 by 50 doubles to 200 by 100,
    // reaching 100 and 50 to either side.
    EXPECT_EQ(Quad(0), (UiRect{{100, 150}, {300, 250}}));
    // Packed with alpha in the high byte and red in the low one: 0.78 * 255 rounds to 199, or C7,
    // and half alpha to 128, or 80.
    EXPECT_EQ(Corner(0).color, 0x80C7C7C7u);
}

TEST_F(UiMeshBuilderTest, TextGivesOneQuadPerVisibleGlyph) {
    platform::Text* text = nullptr;
    BuildUi([&](GameObject& root) {
        text = &AddWidget(root, "Counter", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100}})
                    .AddComponent<platform::Text>();
        text->text = "12/50 MAX";
    });
    BuildMesh();
    // Nine characters, but the space has no quad.
    EXPECT_EQ(builder.QuadCount(), 8u);
    for (std::size_t i = 0; i < builder.QuadCount(); ++i)
        EXPECT_FLOAT_EQ(Corner(i).shape, static_cast<float>(UiShapeKind::Glyph));
    text->Alpha(0.0f);
    BuildMesh();
    EXPECT_EQ(builder.QuadCount(), 0u);
}

// A text is set once and kept; whatever it was set from changing sets it again.
TEST_F(UiMeshBuilderTest, KeptTextFollowsItsStringSizeAndPlace) {
    platform::Text* text = nullptr;
    BuildUi([&](GameObject& root) {
        text = &AddWidget(root, "Counter", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 100}})
                    .AddComponent<platform::Text>();
        text->text = "12";
    });
    BuildMesh();
    ASSERT_EQ(builder.QuadCount(), 2u);
    // A copy, since later builds replace the vertices it was read from.
    const UiRect first = Quad(0);

    text->text = "123";
    BuildMesh();
    ASSERT_EQ(builder.QuadCount(), 3u);
    // Centred: a longer string starts further left.
    EXPECT_LT(Quad(0).min.x, first.min.x);

    // The original string returns along with the move, so the difference from the first quad is
    // the move alone: 50 across and 30 up.
    text->text = "12";
    // The move is made on the RectTransform and leaves the Text untouched, yet the kept glyphs
    // must follow.
    text->Owner().GetComponent<platform::RectTransform>()->anchoredPosition = Vec2(150, 130);
    BuildMesh();
    ASSERT_EQ(builder.QuadCount(), 2u);
    EXPECT_NEAR(Quad(0).min.x, first.min.x + 50.0f, 1e-3f);
    EXPECT_NEAR(Quad(0).min.y, first.min.y + 30.0f, 1e-3f);

    text->fontSize *= 2.0f;
    BuildMesh();
    EXPECT_NEAR(Quad(0).Size().x, first.Size().x * 2.0f, 1e-3f);
    EXPECT_GT(Quad(0).min.x, 300.0f);  // centred in the box from x 150 to 550

    text->alignment = platform::TextAlignment::MiddleLeft;
    BuildMesh();
    EXPECT_LT(Quad(0).min.x, 160.0f);
}

TEST_F(UiMeshBuilderTest, UnknownSpriteIsReportedOnceAndDrawnPlain) {
    Image* image = nullptr;
    // Capturing starts before the UI is built, because the first report comes while the image is
    // being enabled.
    LogCapture log;
    BuildUi([&](GameObject& root) {
        image = &AddImage(root, "Icon", 1);
        image->sprite = "hexagon";
    });
    ASSERT_FALSE(log.Lines().empty());  // reported when the image was enabled
    EXPECT_NE(log.Lines().back().find("unknown sprite \"hexagon\""), std::string::npos)
        << log.Lines().back();
    EXPECT_NE(log.Lines().back().find("Canvas/Icon"), std::string::npos) << log.Lines().back();
    // Taken after the enabling report, so the two builds below must add exactly one line between
    // them: the builder reports the sprite itself, but not again on the next build.
    const std::size_t lines = log.Lines().size();
    BuildMesh();
    BuildMesh();
    EXPECT_EQ(log.Lines().size(), lines + 1);
    ASSERT_EQ(builder.QuadCount(), 1u);
    EXPECT_FLOAT_EQ(Corner(0).shape, static_cast<float>(UiShapeKind::Rectangle));
}

TEST_F(UiMeshBuilderTest, SteadyFrameAllocatesNothing) {
    platform::Joystick* joystick = nullptr;
    platform::Text* counter = nullptr;
    BuildUi([&](GameObject& root) {
        // A mix of both sprites, cut fills and wrapped labels, so that many paths of the builder
        // run in the measured frames.
        for (int i = 0; i < 20; ++i) {
            Image& image =
                AddImage(root, "Row", i, {{0, 0}, {0, 0}, {0, 0}, {10.0f * i, 10}, {200, 60}});
            image.sprite = i % 2 ? "rounded" : "bar";
            image.fillMethod = FillMethod::Horizontal;
            image.fillAmount = 0.5f;
            auto& label = AddWidget(image.Owner(), "Label", {}).AddComponent<platform::Text>();
            label.text = "LEVEL " + std::to_string(i);
            label.wrap = true;
        }
        counter = &AddWidget(root, "Money", {}).AddComponent<platform::Text>();
        counter->text = "0";
        joystick = &AddJoystick(root);
    });
    // The drag leaves the joystick held, so the pointer moves below keep turning it.
    Drag({300, 200}, {350, 220});
    // The first build may allocate while its storage grows; it has to come before the counter
    // starts.
    BuildMesh();
    const std::size_t quads = builder.QuadCount();
    test_support::AllocationCounter allocations;
    for (int frame = 0; frame < 3; ++frame) {
        // Overwrites the one character in place, so the string itself needs no memory while the
        // text still has to be set again.
        counter->text[0] = static_cast<char>('1' + frame);  // a counter ticking, same length
        input.PointerMove({350.0f + frame, 220});
        BuildMesh();
        EXPECT_NE(joystick->Direction(), Vec2(0.0f));
    }
    EXPECT_EQ(allocations.Count(), 0u);
    // The digits 1 to 3 take one glyph just as 0 did, so the count must not change.
    EXPECT_EQ(builder.QuadCount(), quads);
}

}  // namespace
