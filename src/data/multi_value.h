// One level of an upgrade line.
#pragma once

#include <cstdint>

#include "platform/core/field_types.h"

/// The price and the effect of one level of an upgrade line, stored inline in its `values`.
struct MultiValue {
    PLATFORM_RECORD(MultiValue)
public:
    /// Money paid to rise from the level below to this one; 0 for the starting level.
    std::int32_t cost = 0;
    /// The line's effect at this level (scan size, maximum radiation or backpack capacity).
    float value = 0.0f;

    static void DeclareFields(platform::FieldList<MultiValue>& fields) {
        fields.Public("cost", &MultiValue::cost).Public("value", &MultiValue::value);
    }
};
