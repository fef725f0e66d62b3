// The configuration asset of one world's gate prices.
#pragma once

#include <cstdint>
#include <vector>

#include "data/config_fault.h"
#include "platform/core/field_types.h"

/// What the gates of one world cost: segment i before `bridge` has an ordinary gate priced
/// `costs[i + 1]`, the bridge segment carries the new-world gate priced `newWorldUnlock`, and
/// segments after it have none.
class ZoneUnlockConfig : public platform::Object {
    PLATFORM_CLASS(ZoneUnlockConfig, void)
public:
    /// When set, editing the asset regenerates `costs`.
    bool AutoInject() const { return autoInject; }
    /// Price of the world's first gate.
    std::int32_t BaseCost() const { return baseCost; }
    /// Growth factor from one gate price to the next.
    float Multiplier() const { return multiplier; }
    /// Price of the gate on the bridge segment, which opens the next world.
    std::int32_t NewWorldUnlock() const { return newWorldUnlock; }
    /// Gate prices: entry k (k >= 1) opens segment k; entry 0 is 0 and read by no gate.
    const std::vector<std::int32_t>& Costs() const { return costs; }
    /// Index of the bridge segment in the world's segment list.
    std::int32_t Bridge() const { return bridge; }

    /// The rules run whenever the asset is edited (authoring time only): with `autoInject`,
    /// `costs` is regenerated (PriceGenerator); always, a `bridge` outside 0 .. costs.size() - 1
    /// is reset to 0. Throws std::out_of_range when a price would leave the 32-bit range.
    void ApplyAuthoringRules();

    /// The invariants the game relies on that this asset breaks: a bridge inside `costs`, a free
    /// entry 0, no negative price, prices up to date when they are generated.
    std::vector<Vennor::ConfigFault> Faults() const;

    static void DeclareFields(platform::FieldList<ZoneUnlockConfig>& fields) {
        fields.Private("autoInject", &ZoneUnlockConfig::autoInject)
            .Private("baseCost", &ZoneUnlockConfig::baseCost)
            .Private("multiplier", &ZoneUnlockConfig::multiplier)
            .Private("newWorldUnlock", &ZoneUnlockConfig::newWorldUnlock)
            .Private("costs", &ZoneUnlockConfig::costs)
            .Private("bridge", &ZoneUnlockConfig::bridge);
    }

private:
    bool autoInject = false;
    std::int32_t baseCost = 0;
    float multiplier = 1.0f;
    std::int32_t newWorldUnlock = 0;
    std::vector<std::int32_t> costs;
    std::int32_t bridge = 0;
};
PLATFORM_REGISTER(ZoneUnlockConfig);
