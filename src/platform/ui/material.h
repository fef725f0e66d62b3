// Materials of UI widgets: named float properties that change how a widget is drawn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_types.h"
#include "platform/core/object.h"

namespace platform {

/// One named float of a material, as asset files write it.
struct MaterialFloat {
    PLATFORM_RECORD(MaterialFloat)
public:
    /// The property's name, such as "_EffectAmount".
    std::string name;
    /// Its value.
    float value = 0.0f;

    static void DeclareFields(FieldList<MaterialFloat>& fields) {
        fields.Public("name", &MaterialFloat::name).Public("value", &MaterialFloat::value);
    }

private:
    friend class Material;
    /// The name's property id, found on first use.
    mutable int id_ = -1;
};

/// Named float properties read by the UI renderer. One material may be an asset shared by many
/// widgets (greying one greys them all) or a widget's own copy (see Image::OwnMaterial).
/// Properties are looked up by id: get it once with PropertyToID and keep it, as
///   static const int effectAmount = platform::Material::PropertyToID("_EffectAmount");
/// The renderer honours "_EffectAmount": 0 draws the widget as it is, 1 greyed and desaturated.
class Material final : public Object {
    PLATFORM_CLASS(Material, void)
public:
    /// A material with no properties set.
    Material() = default;
    /// A material with the properties of `other`.
    explicit Material(const Material& other);

    /// The id of the property called `name`, the same for that name throughout the program.
    static int PropertyToID(std::string_view name);

    /// The value of property `id`; 0 when it is not set.
    float GetFloat(int id) const;
    /// Sets property `id` (from PropertyToID) to `value`.
    void SetFloat(int id, float value);
    /// Whether property `id` is set.
    bool HasFloat(int id) const;

    /// The properties set, in the order they were first set.
    const std::vector<MaterialFloat>& Floats() const { return floats; }

    static void DeclareFields(FieldList<Material>& fields) {
        fields.Public("floats", &Material::floats);
    }

private:
    /// Where property `id` is in `floats`, or -1.
    std::ptrdiff_t IndexOf(int id) const;

    /// The properties, as asset files write them.
    std::vector<MaterialFloat> floats;
};
PLATFORM_REGISTER(Material);

}  // namespace platform
