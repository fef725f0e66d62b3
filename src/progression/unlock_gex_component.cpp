/*
 * Stores a gate's price and shows it, looking up the label first so that a missing one leaves the
 * old price.
 */
#include "progression/unlock_gex_component.h"

#include <string>

#include "platform/core/scene_part.h"

void UnlockGexComponent::Init(std::int32_t val) {
    platform::Text& label = platform::RequiredPart(text, *this, "text");
    cost = val;
    label.text = std::to_string(val);
}
