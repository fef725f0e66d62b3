// A gate: the priced object at a segment's edge that opens the next section when it is paid.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/ui/text.h"

/// The price of one gate and the text that shows it. A gate also carries a collider that the
/// character's interaction volume detects; walking into it pays (SectionsUnlockSystem).
class UnlockGexComponent final : public platform::Component {
    PLATFORM_CLASS(UnlockGexComponent, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The text that shows the price.
    platform::Ref<platform::Text> text;

    /// The price: stored with the scene and replaced by Init.
    std::int32_t Cost() const { return cost; }

    // Actions ------------------------------------------------------------------------------------

    /// Sets the price to `val` and shows it as a decimal integer. Throws the scene-part error
    /// when `text` is not set.
    void Init(std::int32_t val);

    static void DeclareFields(platform::FieldList<UnlockGexComponent>& fields) {
        fields.Public("text", &UnlockGexComponent::text).Public("cost", &UnlockGexComponent::cost);
    }

private:
    std::int32_t cost = 0;
};
PLATFORM_REGISTER(UnlockGexComponent);
