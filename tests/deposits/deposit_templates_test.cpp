// The deposit and loose-resource templates of the game's content: what they hold, a whole cycle
// of a radioactive deposit in a physics world, and how they look on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>

#include "deposit_fixture.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/directional_light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/physics_module.h"
#include "platform/render/render_module.h"
#include "platform/render/window.h"
#include "platform/scene/assets.h"

namespace deposit_test {
namespace {

using platform::GameObject;
using platform::Template;
using platform::Vec3;

// The templates are read straight from the source tree, under the path that the
// PROSPECTOR_SOURCE_DIR macro gives, so these tests see an edit to the content as soon as it is
// saved.
const std::filesystem::path kContent = std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "content";

/// Whether `object` lies in the tree under `root`.
bool Within(const GameObject& object, const GameObject& root) {
    // The walk starts at the object itself, so a root counts as lying within its own tree. It
    // compares addresses, not names, and ends at an object without a parent.
    for (const GameObject* at = &object; at; at = at->Parent())
        if (at == &root) return true;
    return false;
}

struct TemplateCase {
    const char* path;
    bool isRadiation;
    std::int32_t resourceCount;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// TemplateCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* out) {
    *out << c.path;
}

class DepositTemplate : public ::testing::TestWithParam<TemplateCase> {
protected:
    platform::AssetLibrary assets{kContent};
};

TEST_P(DepositTemplate, HoldsAWholeDepositWiredInsideItself) {
    Template& deposit = assets.Load<Template>(GetParam().path);
    GameObject& root = deposit.Root();
    auto* resource = root.GetComponent<ResourceComponent>();
    // ASSERT leaves the test here, since the lines below dereference the component; the EXPECT
    // checks after it let the remaining ones still run.
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(root.Tag(), "Rock");
    EXPECT_EQ(Field<bool>(*resource, "isRadiation"), GetParam().isRadiation);
    EXPECT_FALSE(Field<bool>(*resource, "isTutorial"));
    EXPECT_EQ(Field<std::int32_t>(*resource, "resourceCount"), GetParam().resourceCount);
    EXPECT_GT(Field<float>(*resource, "radius"), 0.8f) << "throws land clear of the collider";

    auto& collider = Field<platform::Ref<platform::CapsuleCollider>>(*resource, "collider");
    ASSERT_TRUE(collider);
    EXPECT_EQ(&collider->Owner(), &root);
    EXPECT_FALSE(collider->isTrigger);
    auto& vfx = Field<platform::Ref<platform::ParticleEffect>>(*resource, "vfx");
    ASSERT_TRUE(vfx);
    EXPECT_TRUE(Within(vfx->Owner(), root));
    auto& decal = Field<platform::Ref<GameObject>>(*resource, "decal");
    ASSERT_TRUE(decal);
    EXPECT_TRUE(Within(*decal, root));
    EXPECT_FALSE(decal->ActiveSelf()) << "shown only while a scan runs";

    // One set serves both looks, so a segment listed twice in a fragment, in two fragments or in
    // both looks makes insert return false.
    std::set<const GameObject*> segments;
    for (const char* list : {"simpleRocks", "radiationRocks"}) {
        const auto& fragments = Fragments(*resource, list);
        EXPECT_FALSE(fragments.empty()) << list;
        bool anyRad = false;
        for (const auto& fragment : fragments) {
            ASSERT_TRUE(fragment) << list;
            EXPECT_TRUE(Within(fragment->Owner(), root));
            // The first strike cuts index 0, the second index 1, and after the third none of four
            // segments is left, so a fifth would have no strike to go with.
            EXPECT_GE(fragment->segments.size(), 1u);
            EXPECT_LE(fragment->segments.size(), 4u) << "strikes cut up to four segments";
            // A plain deposit throws its whole count through an isRad fragment as it breaks, and
            // throws nothing if it has none. One such fragment in the list is enough.
            anyRad = anyRad || fragment->isRad;
            for (const auto& segment : fragment->segments) {
                ASSERT_TRUE(segment);
                EXPECT_TRUE(Within(*segment, fragment->Owner())) << segment->Path();
                EXPECT_TRUE(segments.insert(segment.Get()).second)
                    << "cut twice: " << segment->Path();
                EXPECT_NE(segment->GetComponentInChildren<platform::MeshRenderer>(true), nullptr);
            }
        }
        // Whichever look the deposit strikes, its breaking strike has a fragment to throw through.
        EXPECT_TRUE(anyRad) << list;
    }

    Template* thrown = Field<Template*>(*resource, "radiationFragment");
    // The addresses are compared, so this also needs the library to return the same Template when
    // a path is loaded twice.
    ASSERT_EQ(thrown, &assets.Load<Template>("templates/resource_rock.json"));
}

INSTANTIATE_TEST_SUITE_P(Content, DepositTemplate,
                         ::testing::Values(TemplateCase{"templates/deposit_plain.json", false, 6},
                                           TemplateCase{"templates/deposit_radioactive.json", true,
                                                        9}),
                         [](const auto& testCase) {
                             // The name comes from isRadiation alone, and GoogleTest needs unique
                             // names within a suite, so a second template of either kind would
                             // need another naming rule.
                             return std::string(testCase.param.isRadiation ? "Radioactive"
                                                                           : "Plain");
                         });

TEST(ResourceTemplate, IsARawCollectableItemWithItsOwnBody) {
    platform::AssetLibrary assets{kContent};
    GameObject& root = assets.Load<Template>("templates/resource_rock.json").Root();
    auto* resource = root.GetComponent<Resource>();
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->Collectable());
    EXPECT_FALSE(resource->Recycled());
    EXPECT_EQ(resource->Type(), ResourceType::Rock);
    ASSERT_TRUE(resource->rb);
    // The reference must point to the body on this very object, or a throw would move something
    // other than the item.
    EXPECT_EQ(&resource->rb->Owner(), &root);
    EXPECT_FALSE(resource->rb->isKinematic) << "thrown items fall";
    auto* box = root.GetComponent<platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger);
}

/// The content's deposits in a game scene with a physics world: the character's trigger
/// volumes report them as the game's would.
class DepositInTheWorld : public DepositFixture {
protected:
    platform::PhysicsModule physics{engine};
    platform::AssetLibrary assets{kContent};
    ResourceComponent* deposit = nullptr;

    // Call this once at the start of a test: `deposit` stays null until the template has been
    // instantiated inside BuildGame.
    void BuildWorld(const char* path, const Vec3& at) {
        const Template& original = assets.Load<Template>(path);
        BuildGame([&](platform::Scene& scene) {
            GameObject& floor = scene.CreateObject("Floor");
            // The box is 1 high and centred at -0.5, so its upper face lies at height 0.
            floor.Position(Vec3(0.0f, -0.5f, 0.0f));
            floor.AddComponent<platform::BoxCollider>().size = Vec3(60.0f, 1.0f, 60.0f);
            deposit = platform::Instantiate(original, at, platform::IdentityQuat())
                          .GetComponent<ResourceComponent>();
        });
        // The character and the deposits share z = 0, so the horizontal distance between them is
        // simply the difference in x.
        character->Position(Vec3(0.0f, 1.02f, 0.0f));
    }
    // Throws end well above the deposit and the items then fall, so a height below 0.5 tells those
    // on the floor, whose top is at 0, from those still in the air.
    std::size_t Lying() {
        std::size_t count = 0;
        for (Resource* item : GetScene().FindAll<Resource>())
            if (item->Owner().Position().y < 0.5f) ++count;
        return count;
    }
};

TEST_F(DepositInTheWorld, StandingBesideARadioactiveDepositScansMinesAndMinesItAgainWhenItReforms) {
    BuildWorld("templates/deposit_radioactive.json", Vec3(6.0f, 0.2f, 0.0f));
    StepSeconds(1.5);
    EXPECT_EQ(deposit->Owner().Tag(), "Rock") << "out of the scanner's reach";

    character->Position(Vec3(3.4f, 1.02f, 0.0f));  // within scanning reach, not interaction reach
    // The deposit is now 6.0 - 3.4 = 2.6 away. The scan takes one second, and the extra tenth
    // covers the physics steps that notice the move.
    StepSeconds(1.1);
    EXPECT_EQ(deposit->Owner().Tag(), "Mine");
    EXPECT_EQ(deposit->Hits(), 0);

    // At a distance of 6.0 - 4.5 = 1.5 the deposit is within interaction reach too, and the three
    // strikes follow without further input.
    character->Position(Vec3(4.5f, 1.02f, 0.0f));
    StepSeconds(2.5);
    EXPECT_TRUE(deposit->IsDestroy());
    EXPECT_EQ(Thrown(), 9u);
    EXPECT_EQ(haptics.Pulses(), 3);
    EXPECT_FALSE(Game().stopScanning);
    StepSeconds(3.0);
    EXPECT_EQ(Lying(), 9u) << "thrown items fall to the floor";

    // The re-formed deposit switches its collider on inside both volumes: scanned and struck
    // again with nobody moving.
    StepSeconds(24.0);  // the break was some 27.4 s ago
    EXPECT_TRUE(deposit->IsDestroy()) << "not yet re-formed";
    StepSeconds(2.6 + 1.0 + 2.2);  // re-formed, scanned for a second, struck three times
    EXPECT_TRUE(deposit->IsDestroy());
    // IsDestroy would also be true had the deposit never re-formed. The count settles it: 9 from
    // the first break and 9 from the second.
    EXPECT_EQ(Thrown(), 18u);
}

TEST_F(DepositInTheWorld, PlainDepositThrowsEverythingOnItsBreakingStrike) {
    BuildWorld("templates/deposit_plain.json", Vec3(1.5f, 0.2f, 0.0f));
    // At 1.5 away the deposit is within both reaches from the start, so the scan runs first and
    // mining follows without a move.
    StepSeconds(1.1);
    ASSERT_EQ(deposit->Owner().Tag(), "Mine");
    StepSeconds(1.55);  // mining began on the physics step after the scan: two strikes so far
    EXPECT_EQ(deposit->Hits(), 2);
    EXPECT_EQ(Thrown(), 0u);
    StepSeconds(0.6);
    EXPECT_TRUE(deposit->IsDestroy());
    EXPECT_EQ(Thrown(), 6u);
}

/// The content's deposits drawn offscreen: the plain look, the radioactive one before its scan
/// and after it.
class DepositLooks : public DepositFixture {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;

    platform::PhysicsModule physics{engine};
    platform::AssetLibrary assets{kContent};
    // Window and renderer are made in SetUp, once the engine and the physics module exist.
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::RenderModule> render;

    void SetUp() override {
        window = std::make_unique<platform::Window>(
            engine, platform::WindowOptions{"deposits", kWidth, kHeight, true, false});
        render = std::make_unique<platform::RenderModule>(engine, *window);
    }
    void TearDown() override {
        // The renderer was built on *window, so it has to go before the window does.
        render.reset();
        window.reset();
    }
};

TEST_F(DepositLooks, ScannedRadioactiveDepositShowsGreenCrystalsWhereThePlainOneIsGrey) {
    ResourceComponent* plain = nullptr;
    ResourceComponent* hidden = nullptr;
    ResourceComponent* revealed = nullptr;
    platform::Camera* camera = nullptr;
    BuildGame([&](platform::Scene& scene) {
        GameObject& view = scene.CreateObject("Camera");
        view.Position(Vec3(0.0f, 3.0f, -5.0f));
        // The camera at (0, 3, -5) looks along (0, -2.4, 5), which reaches z = 0 at height 3 - 2.4
        // = 0.6, just above the foot of the middle deposit.
        view.Rotation(glm::quatLookAtLH(glm::normalize(Vec3(0.0f, -2.4f, 5.0f)), platform::kUp));
        camera = &view.AddComponent<platform::Camera>();
        camera->clearColor = platform::Color(0.55f, 0.7f, 0.85f, 1.0f);
        GameObject& sun = scene.CreateObject("Sun");
        sun.Rotation(glm::quatLookAtLH(glm::normalize(Vec3(0.4f, -1.0f, 0.6f)), platform::kUp));
        sun.AddComponent<platform::DirectionalLight>();
        GameObject& ground = scene.CreateObject("Ground");
        // The ground is 0.1 thick and centred at -0.05, which puts its top at height 0; the
        // collider takes the same size, so ore comes to rest on the surface that is drawn.
        ground.Position(Vec3(0.0f, -0.05f, 0.0f));
        auto& groundShape = ground.AddComponent<platform::MeshRenderer>();
        groundShape.mesh = platform::MeshShape::Box;
        groundShape.scale = Vec3(14.0f, 0.1f, 10.0f);
        groundShape.color = platform::Color(0.78f, 0.7f, 0.5f, 1.0f);
        ground.AddComponent<platform::BoxCollider>().size = groundShape.scale;
        const Template& plainLook = assets.Load<Template>("templates/deposit_plain.json");
        const Template& radioactiveLook =
            assets.Load<Template>("templates/deposit_radioactive.json");
        const auto place = [&](const Template& look, float x) {
            return platform::Instantiate(look, Vec3(x, 0.2f, 0.0f), platform::IdentityQuat())
                .GetComponent<ResourceComponent>();
        };
        plain = place(plainLook, -3.0f);
        hidden = place(radioactiveLook, 0.0f);
        revealed = place(radioactiveLook, 3.0f);
    });
    // With the character switched off its trigger volumes cannot start a scan, so `hidden` keeps
    // its first look and the direct Check below is the one scan that runs.
    character->SetActive(false);
    revealed->Check(true);
    // One second of scanning, then time for the change of look to finish.
    StepSeconds(1.5);
    ASSERT_EQ(revealed->Owner().Tag(), "Mine");
    revealed->Mine();  // a strike: the first segments go and a third of the ore falls around
    StepSeconds(1.5);

    // When PROSPECTOR_SHOTS names a directory, the picture is also saved there for people to look
    // at; the checks below run with or without it.
    const char* shot = std::getenv("PROSPECTOR_SHOTS");
    if (shot) render->SaveScreenshot((std::filesystem::path(shot) / "deposits.png").string());
    const platform::FrameImage image = render->Screenshot();
    // The colour drawn at the middle of the part `first/second/third` of `deposit`.
    const auto colourAt = [&](const ResourceComponent& deposit, const char* first,
                              const char* second, const char* third) {
        // A missing child carries null through the remaining lookups instead of being
        // dereferenced.
        const GameObject* part = deposit.Owner().FindChild(first);
        part = part ? part->FindChild(second) : nullptr;
        part = part ? part->FindChild(third) : nullptr;
        EXPECT_NE(part, nullptr) << first << "/" << second << "/" << third;
        const Vec3 screen = camera->WorldToScreenPoint(part ? part->Position() : Vec3(0.0f));
        // Screen y counts up from the bottom and image rows count down from the top: with a height
        // of 270, y = 0 becomes row 269 and y = 269 becomes row 0.
        const auto rgba =
            image.Pixel(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
        return glm::ivec3(rgba[0], rgba[1], rgba[2]);
    };
    // The unscanned radioactive deposit is sampled under "Simple" as well, because it wears the
    // plain look until its scan.
    for (const ResourceComponent* grey : {plain, hidden}) {
        const glm::ivec3 rock = colourAt(*grey, "Simple", "Boulder", "Flank");
        // Green is compared with red and blue rather than with a fixed colour, so the shade may
        // vary: (120, 125, 110) differs by 5 and 15 and counts as grey.
        EXPECT_LT(std::abs(rock.y - rock.x), 30)
            << "grey rock, not crystal: " << grey->Owner().Name();
        EXPECT_LT(std::abs(rock.y - rock.z), 30) << grey->Owner().Name();
    }
    const glm::ivec3 crystal = colourAt(*revealed, "Radiation", "Spire", "Shaft");
    // Here green has to lead both other channels by more than 40: (60, 140, 80) passes with leads
    // of 80 and 60.
    EXPECT_GT(crystal.y, crystal.x + 40) << "green crystals";
    EXPECT_GT(crystal.y, crystal.z + 40);
}

}  // namespace
}  // namespace deposit_test
