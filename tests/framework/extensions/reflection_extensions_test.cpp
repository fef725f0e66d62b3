// Lookups of declared fields and classes by name.
#include "framework/extensions/reflection_extensions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/game_state/game_system.h"
#include "platform/graphics/camera.h"

namespace {

using Vennor::ReflectionExtensions;

class Probe : public Vennor::GameSystem {
    PLATFORM_CLASS(Probe, Vennor::GameSystem)
public:
    static void DeclareFields(platform::FieldList<Probe>& fields) {
        fields.Private("secret", &Probe::secret);
    }

private:
    float secret = 2.5f;
};

struct Undeclared {};

TEST(ReflectionExtensionsTest, FieldsAreFoundOnTheClassOrItsBases) {
    const auto own = ReflectionExtensions::GetFieldRecursive(Probe::StaticClass(), "secret");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->owner, &Probe::StaticClass());
    const auto inherited = ReflectionExtensions::GetFieldRecursive(Probe::StaticClass(), "player");
    ASSERT_TRUE(inherited);
    EXPECT_EQ(inherited->owner, &Vennor::GameSystem::StaticClass());
    EXPECT_FALSE(ReflectionExtensions::GetFieldRecursive(Probe::StaticClass(), "nothing"));
}

TEST(ReflectionExtensionsTest, FetchFieldChecksTheNameAndTheType) {
    Probe probe;
    ReflectionExtensions::FetchField<float>(probe, "secret") = 4.0f;

    EXPECT_FLOAT_EQ(ReflectionExtensions::FetchField<float>(probe, "secret"), 4.0f);
    EXPECT_EQ(ReflectionExtensions::FetchFieldValue(probe, "secret"), nlohmann::json(4.0f));
    EXPECT_THROW(ReflectionExtensions::FetchField<int>(probe, "secret"), std::invalid_argument);
    EXPECT_THROW(ReflectionExtensions::FetchField<float>(probe, "missing"), std::out_of_range);
}

TEST(ReflectionExtensionsTest, InstancesAreCreatedByRegisteredName) {
    const auto camera = ReflectionExtensions::CreateInstance("Camera");
    EXPECT_NE(dynamic_cast<platform::Camera*>(camera.get()), nullptr);
    EXPECT_THROW(ReflectionExtensions::CreateInstance("NoSuchClass"), std::out_of_range);
    EXPECT_THROW(ReflectionExtensions::CreateInstance(Vennor::GameSystem::StaticClass()),
                 std::invalid_argument);
}

TEST(ReflectionExtensionsTest, TypeNamesPreferTheDeclaredName) {
    EXPECT_EQ(ReflectionExtensions::TypeName<Probe>(), "Probe");
    EXPECT_EQ(ReflectionExtensions::TypeName<Undeclared>(), "(anonymous namespace)::Undeclared");
}

}  // namespace
