// Materials: property ids by name, values set and read, asset data, and an image's own copy.
#include "platform/ui/material.h"
#include "no_references.h"

#include <gtest/gtest.h>

#include "platform/ui/image.h"

namespace {

using platform::Material;

TEST(MaterialTest, IdsAreStablePerNameAndValuesDefaultToZero) {
    const int effect = Material::PropertyToID("_EffectAmount");
    const int glow = Material::PropertyToID("_Glow");
    EXPECT_NE(effect, glow);
    EXPECT_EQ(Material::PropertyToID("_EffectAmount"), effect);

    Material material;
    EXPECT_FALSE(material.HasFloat(effect));
    EXPECT_EQ(material.GetFloat(effect), 0.0f);
    material.SetFloat(effect, 1.0f);
    material.SetFloat(glow, 0.25f);
    // Setting a property again replaces its value. The list therefore has two entries and not
    // three, in the order in which the names were first set.
    material.SetFloat(effect, 0.5f);
    EXPECT_EQ(material.GetFloat(effect), 0.5f);
    EXPECT_EQ(material.GetFloat(glow), 0.25f);
    ASSERT_EQ(material.Floats().size(), 2u);
    EXPECT_EQ(material.Floats()[0].name, "_EffectAmount");
    // 1 << 20 is an id that PropertyToID has not given out, so there is no name to store the value
    // under.
    EXPECT_THROW(material.SetFloat(1 << 20, 1.0f), std::invalid_argument);
}

TEST(MaterialTest, PropertiesReadFromDataAreFoundById) {
    Material material;
    const platform::FieldInfo* field = Material::StaticClass().FindField("floats");
    ASSERT_NE(field, nullptr);
    test_support::NoReferences reader;
    // Fills the field directly, without SetFloat, and before this test has asked for the name's
    // id. GetFloat has to match the two afterwards.
    field->type->Read(field->In(&material),
                      nlohmann::json::parse(R"([{"name": "_FromFile", "value": 0.75}])"), reader);
    EXPECT_EQ(material.GetFloat(Material::PropertyToID("_FromFile")), 0.75f);
}

TEST(MaterialTest, AnImagesOwnMaterialLeavesTheSharedOneAlone) {
    const int effect = Material::PropertyToID("_EffectAmount");
    // Declared before the images, which hold a plain pointer to it, so that it is destroyed after
    // them.
    Material shared;
    shared.SetFloat(effect, 1.0f);
    platform::Image first;
    platform::Image second;
    EXPECT_EQ(first.DrawnMaterial(), nullptr);
    first.material = &shared;
    second.material = &shared;
    EXPECT_EQ(second.DrawnMaterial(), &shared);

    // From this call on, first draws its own copy, while second keeps drawing the shared material.
    Material& own = first.OwnMaterial();
    EXPECT_EQ(own.GetFloat(effect), 1.0f) << "starts as a copy of the shared one";
    own.SetFloat(effect, 0.0f);
    EXPECT_EQ(&first.OwnMaterial(), &own) << "made once";
    EXPECT_EQ(first.DrawnMaterial(), &own);
    EXPECT_EQ(shared.GetFloat(effect), 1.0f);
    // Read through second to show that the other user of the shared material sees no change
    // either.
    EXPECT_EQ(second.DrawnMaterial()->GetFloat(effect), 1.0f);
}

}  // namespace
