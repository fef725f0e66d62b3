// Texts standing in the world: drawn by the UI pass where the camera sees their object, sized in
// world units, farther ones first, never twice, and never when hidden or behind the camera.
#include <gtest/gtest.h>

#include <algorithm>

#include "allocation_counter.h"
#include "platform/graphics/camera.h"
#include "platform/render/ui_mesh_builder.h"
#include "platform/ui/world_text.h"
#include "ui_fixture.h"

namespace {

using platform::GameObject;
using platform::UiMeshBuilder;
using platform::UiShapeKind;
using platform::UiVertex;
using platform::Vec2;
using platform::Vec3;
using platform::WorldText;

class WorldTextTest : public UiFixture {
protected:
    UiMeshBuilder builder{platform::FontAtlas::Shared()};
    platform::Camera* camera = nullptr;

    /// A scene with a camera at the origin looking along +Z and the canvas of the fixture.
    void BuildWorld(const std::function<void(platform::Scene&)>& build) {
        engine.Screen() = {1280, 720};
        Build([&](platform::Scene& scene) {
            camera = &scene.CreateObject("Camera").AddComponent<platform::Camera>();
            camera->fieldOfView = 60.0f;
            canvas = &scene.CreateObject("Canvas");
            canvas->AddComponent<platform::Canvas>();
            build(scene);
        });
    }
    static WorldText& AddLabel(platform::Scene& scene, const char* name, const Vec3& at,
                               const char* text, int red) {
        GameObject& object = scene.CreateObject(name);
        object.Position(at);
        auto& label = object.AddComponent<WorldText>();
        label.text = text;
        label.height = 1.0f;
        label.color = platform::Color(static_cast<float>(red) / 255.0f, 1, 1, 1);
        return label;
    }
    void BuildMesh() { builder.Build(engine, engine.Screen()); }

    /// The glyph quads of the last build, by red channel.
    std::vector<std::pair<int, platform::UiRect>> Glyphs() const {
        std::vector<std::pair<int, platform::UiRect>> glyphs;
        const auto& v = builder.Vertices();
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
            if (static_cast<int>(v[i].shape) == static_cast<int>(UiShapeKind::Glyph))
                glyphs.push_back({static_cast<int>(v[i].color & 0xFF),
                                  platform::UiRect{v[i].position, v[i + 2].position}});
        return glyphs;
    }
};

TEST_F(WorldTextTest, ALabelIsSetWhereItsObjectStandsAtAHeightThatShrinksWithDistance) {
    BuildWorld([](platform::Scene& scene) {
        AddLabel(scene, "Near", Vec3(0, 0, 5), "8", 10);
        AddLabel(scene, "Far", Vec3(3, 0, 10), "8", 20);
    });
    BuildMesh();
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    // Farther first, so the nearer one is drawn over it.
    EXPECT_EQ(glyphs[0].first, 20);
    EXPECT_EQ(glyphs[1].first, 10);
    const platform::UiRect far = glyphs[0].second;
    const platform::UiRect near = glyphs[1].second;
    // The near one sits on the screen's centre line; the far one to the right of it.
    EXPECT_NEAR(near.Center().x, 640.0f, 30.0f);
    EXPECT_NEAR(near.Center().y, 360.0f, 60.0f);
    EXPECT_GT(far.Center().x, 700.0f);
    // Twice as far, half as tall.
    EXPECT_NEAR(far.Size().y / near.Size().y, 0.5f, 0.05f);
}

TEST_F(WorldTextTest, NothingIsDrawnHiddenBehindTheCameraOrTwiceUnderACanvas) {
    WorldText* hidden = nullptr;
    BuildWorld([&](platform::Scene& scene) {
        hidden = &AddLabel(scene, "Hidden", Vec3(0, 0, 5), "1", 10);
        AddLabel(scene, "Behind", Vec3(0, 0, -5), "2", 20);
    });
    hidden->Owner().SetActive(false);
    // Under the canvas, a world text is still a world text: the canvas walk leaves it out.
    GameObject& inside = canvas->CreateChild("Inside");
    inside.AddComponent<platform::RectTransform>();
    auto& label = inside.AddComponent<WorldText>();
    label.text = "3";
    label.color = platform::Color(30 / 255.0f, 1, 1, 1);
    inside.Position(Vec3(0, 0, 8));
    BuildMesh();
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].first, 30);
}

TEST_F(WorldTextTest, APlateBehindTheTextAndASteadyFrameThatAllocatesNothing) {
    BuildWorld([](platform::Scene& scene) {
        AddLabel(scene, "Price", Vec3(0, 1, 6), "150", 10).backColor =
            platform::Color(0, 0, 0, 0.7f);
    });
    BuildMesh();
    const auto& v = builder.Vertices();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(static_cast<int>(v[0].shape), static_cast<int>(UiShapeKind::RoundedBox));
    EXPECT_EQ(Glyphs().size(), 3u);
    std::size_t allocations = 0;
    {
        test_support::AllocationCounter counter;
        BuildMesh();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
