// The character's model: the costume variant for a level and the tool in hand.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "player/player_model_contoller.h"
#include "scene_fixture.h"

namespace {

// Covers two separate choices of the character's model: which costume variant a level shows, and
// which tool is visible in the hand. The level mapping is a static function and is checked from a
// table without a scene. The other tests call BuildModel first, then switch the model and read the
// active flags of its child objects.
struct VariantCase {
    std::int32_t max;
    std::int32_t current;
    std::size_t variants;
    std::size_t expected;
};

TEST(PlayerModelContollerVariant, LevelMapsToVariantTable) {
    // Rows with max above 1 agree with current * variants / (max - 1), rounded down and held
    // within the list. Level 3 of 5 with 3 variants gives 9 / 4 = 2.25, so variant 2; level 5 of
    // 11 with 4 gives 20 / 10 = 2.
    const VariantCase cases[] = {
        {5, 0, 3, 0},
        {5, 1, 3, 0},
        {5, 2, 3, 1},
        {5, 3, 3, 2},
        // Outside 0 .. max - 2: the nearest end of the list.
        {5, 4, 3, 2},
        {5, 9, 3, 2},
        {5, -1, 3, 0},
        // One level only divides by zero: level 0 shows the first variant, others the last.
        {1, 0, 3, 0},
        {1, 1, 3, 2},
        {6, 4, 1, 0},
        {11, 5, 4, 2},
    };
    for (const VariantCase& c : cases)
        EXPECT_EQ(PlayerModelContoller::CostumeVariant(c.max, c.current, c.variants), c.expected)
            << "max " << c.max << ", level " << c.current << ", " << c.variants << " variants";
}

class PlayerModelContollerTest : public SceneFixture {
protected:
    PlayerModelContoller* model = nullptr;
    platform::GameObject* scanner = nullptr;
    platform::GameObject* pickaxe = nullptr;
    std::vector<platform::GameObject*> masks;

    void BuildModel(int variants) {
        // The old pointers belong to the scene being replaced, so they must go before a new build
        // adds its own.
        masks.clear();
        Build([&](platform::Scene& scene) {
            platform::GameObject& root = scene.CreateObject("Model");
            model = &root.AddComponent<PlayerModelContoller>();
            scanner = &root.CreateChild("Scanner");
            pickaxe = &root.CreateChild("Pickaxe");
            model->scanner = scanner;
            model->pickaxe = pickaxe;
            for (int i = 0; i < variants; ++i) {
                masks.push_back(&root.CreateChild("Costume" + std::to_string(i)));
                // Both lists are filled in the same order, so an index in `masks` is also the
                // variant number.
                model->levelMasks.emplace_back(masks.back());
            }
        });
    }
    // ActiveSelf reads each object's own flag, so the result does not depend on the parents.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const platform::GameObject* mask : masks) shown.push_back(mask->ActiveSelf());
        return shown;
    }
};

TEST_F(PlayerModelContollerTest, CostumeLevelShowsExactlyOneVariant) {
    BuildModel(3);
    model->SetCostumeLevel(5, 0);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    // The sequence goes from the first variant to the last and then to the middle one, so each
    // later call also has to hide what the one before it showed.
    model->SetCostumeLevel(5, 3);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    model->SetCostumeLevel(5, 2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

TEST_F(PlayerModelContollerTest, CostumeWithoutVariantsIsNamed) {
    BuildModel(0);
    // EXPECT_THROW checks only the type. The inner catch compares the message and rethrows, so the
    // outer check still sees the exception.
    EXPECT_THROW(
        {
            try {
                model->SetCostumeLevel(5, 0);
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(
                    error.what(),
                    "PlayerModelContoller on \"Model\": levelMasks holds no costume variant");
                throw;
            }
        },
        std::logic_error);
}

// The two flags are the visibility expected after `call`, starting with both tools shown.
struct ToolCase {
    const char* name;
    std::function<void(PlayerModelContoller&)> call;
    bool pickaxe;
    bool scanner;
};

TEST_F(PlayerModelContollerTest, ToolsInHandTable) {
    const ToolCase cases[] = {
        {"ShowPickAxe", [](PlayerModelContoller& m) { m.ShowPickAxe(); }, true, false},
        {"ShowScanner", [](PlayerModelContoller& m) { m.ShowScanner(); }, false, true},
        {"HidePickAxe", [](PlayerModelContoller& m) { m.HidePickAxe(); }, false, true},
        {"HideScanner", [](PlayerModelContoller& m) { m.HideScanner(); }, true, false},
        {"HideAll", [](PlayerModelContoller& m) { m.HideAll(); }, false, false},
    };
    BuildModel(1);
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tools are switched on again for each row, so a row does not depend on the one
        // before it and a Hide call has something to hide.
        pickaxe->SetActive(true);
        scanner->SetActive(true);
        c.call(*model);
        EXPECT_EQ(pickaxe->ActiveSelf(), c.pickaxe);
        EXPECT_EQ(scanner->ActiveSelf(), c.scanner);
    }
}

}  // namespace
