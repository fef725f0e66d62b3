// A colour gradient: colour keys along 0..1, evaluated between them (bar tints, fades by level).
#pragma once

#include <string>
#include <vector>

#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace platform {

/// One key of a gradient: the colour (alpha included) at `time`, 0 to 1.
struct GradientKey {
    /// Where along the gradient the key sits, 0 to 1.
    float time = 0.0f;
    /// The colour at that point, alpha in the fourth channel.
    Color color{1.0f};
};

/// Colour keys in rising time. Between two keys the colour is blended linearly; before the first
/// and after the last it holds that key's colour. A gradient with no keys is white.
class Gradient {
public:
    /// A white gradient with no keys.
    Gradient() = default;
    /// A gradient of `keys`; throws FieldError unless each time is in 0..1 and not below the one
    /// before.
    explicit Gradient(std::vector<GradientKey> keys);

    /// The colour at `t`, clamped to 0..1.
    Color Evaluate(float t) const;
    /// The keys, in rising time.
    const std::vector<GradientKey>& Keys() const { return keys_; }

private:
    std::vector<GradientKey> keys_;
};

/// Gradients in scene files: an array of keys, `[{"time": 0, "color": [1, 0, 0, 1]}, ...]`.
template <>
struct FieldTypeOf<Gradient> : detail::PlainFieldType<Gradient> {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "Gradient"; }
    void Read(void* value, const nlohmann::json& data, FieldReader& reader) const override;
    nlohmann::json Write(const void* value) const override;
};

}  // namespace platform
