// The configuration asset of one upgrade line: the price and effect of every level.
#pragma once

#include <cstdint>
#include <vector>

#include "data/config_fault.h"
#include "data/multi_value.h"
#include "platform/core/field_types.h"

/// One upgrade line (scanner, costume or storage). Level L is an index into `values`; the
/// running game only reads it.
class UpgradeConfig : public platform::Object {
    PLATFORM_CLASS(UpgradeConfig, void)
public:
    /// When set, editing the asset regenerates the price of every level.
    bool AutoInject() const { return autoInject; }
    /// Price of level 1.
    std::int32_t BaseCost() const { return baseCost; }
    /// Growth factor of the price from one level to the next.
    float Multiplier() const { return multiplier; }
    /// One entry per level; entry 0 is the starting level.
    const std::vector<MultiValue>& Values() const { return values; }

    /// The rules run whenever the asset is edited (authoring time only): with `autoInject`, every
    /// `cost` is regenerated from `baseCost` and `multiplier` (PriceGenerator); values are never
    /// generated. Throws std::out_of_range when a price would leave the 32-bit range.
    void ApplyAuthoringRules();

    /// The invariants the game relies on that this asset breaks: at least two levels, a free
    /// starting level, no negative price, prices up to date when they are generated.
    std::vector<Vennor::ConfigFault> Faults() const;

    static void DeclareFields(platform::FieldList<UpgradeConfig>& fields) {
        fields.Private("autoInject", &UpgradeConfig::autoInject)
            .Private("baseCost", &UpgradeConfig::baseCost)
            .Private("multiplier", &UpgradeConfig::multiplier)
            .Private("values", &UpgradeConfig::values);
    }

private:
    bool autoInject = false;
    std::int32_t baseCost = 0;
    float multiplier = 1.0f;
    std::vector<MultiValue> values;
};
PLATFORM_REGISTER(UpgradeConfig);
