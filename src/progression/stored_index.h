// Stored numbers that index the configuration (upgrade levels, the current world, the section
// counter) come from a record a player can damage or from a configuration that had more entries:
// one outside its range is replaced by the nearest valid value, with one warning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/log.h"

/// `value` when it lies in `low` .. `high`; otherwise the nearest end of that range, after a
/// warning naming the record's `field`, the stored value and `range` (what the range is).
inline std::int32_t NearestStoredIndex(std::string_view field, std::int32_t value, std::int32_t low,
                                       std::int32_t high, std::string_view range) {
    if (value >= low && value <= high) return value;
    const std::int32_t nearest = value < low ? low : high;
    platform::Log::Warning("PlayerData." + std::string(field) + ": the stored value " +
                           std::to_string(value) + " lies outside " + std::to_string(low) + " .. " +
                           std::to_string(high) + " (" + std::string(range) + "); this run uses " +
                           std::to_string(nearest));
    return nearest;
}
