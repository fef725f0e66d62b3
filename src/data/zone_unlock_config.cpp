/*
 * Regenerates and checks one world's gate prices, together with the bridge index that must fall
 * inside them. ApplyAuthoringRules rewrites the stored fields, while Faults only reads them. No
 * rule here touches newWorldUnlock, so a negative one is reported until it is edited.
 */
#include "data/zone_unlock_config.h"

#include <stdexcept>
#include <string>

#include "data/price_generator.h"

void ZoneUnlockConfig::ApplyAuthoringRules() {
    // The current size of costs decides how many prices are made, so the list keeps its length; a
    // throw leaves both costs and bridge unchanged.
    if (autoInject) costs = Vennor::PriceGenerator::Generate(baseCost, multiplier, costs.size());
    // With empty costs no index is valid: bridge becomes 0 and Faults still reports it.
    if (bridge < 0 || static_cast<std::size_t>(bridge) >= costs.size()) bridge = 0;
}

std::vector<Vennor::ConfigFault> ZoneUnlockConfig::Faults() const {
    std::vector<Vennor::ConfigFault> faults;
    const auto entry = [](std::size_t i) { return "costs[" + std::to_string(i) + "]"; };
    if (bridge < 0 || static_cast<std::size_t>(bridge) >= costs.size())
        faults.push_back({"bridge", "is " + std::to_string(bridge) + ", outside the " +
                                        std::to_string(costs.size()) + " entries of costs"});
    if (!costs.empty() && costs[0] != 0)
        faults.push_back(
            {entry(0), "is " + std::to_string(costs[0]) + "; no gate reads it and it must be 0"});
    for (std::size_t i = 1; i < costs.size(); ++i)
        if (costs[i] < 0)
            faults.push_back({entry(i), "is negative (" + std::to_string(costs[i]) + ")"});
    if (newWorldUnlock < 0)
        faults.push_back(
            {"newWorldUnlock", "is negative (" + std::to_string(newWorldUnlock) + ")"});
    if (autoInject) {
        try {
            const auto prices =
                Vennor::PriceGenerator::Generate(baseCost, multiplier, costs.size());
            // With baseCost 10, multiplier 1.5 and three entries, the prices are 0, 10, 15, so
            // stored costs of 0, 10, 14 give one fault, for costs[2].
            for (std::size_t i = 0; i < costs.size(); ++i)
                if (costs[i] != prices[i])
                    faults.push_back({entry(i), "is " + std::to_string(costs[i]) +
                                                    " but autoInject generates " +
                                                    std::to_string(prices[i]) +
                                                    " (run `prospector assets regen`)"});
        } catch (const std::out_of_range& error) {
            faults.push_back({"multiplier", error.what()});
        }
    }
    return faults;
}
