/*
 * Writes and checks the level prices of an upgrade line. Both methods derive the expected prices
 * from the same generator call, so a list just written by ApplyAuthoringRules passes the
 * comparison in Faults until an input or a cost changes. Faults modifies nothing and keeps
 * checking after a fault is found.
 */
#include "data/upgrade_config.h"

#include <stdexcept>
#include <string>

#include "data/price_generator.h"

void UpgradeConfig::ApplyAuthoringRules() {
    if (!autoInject) return;
    // The whole list is generated before the first cost is overwritten, so an out_of_range leaves
    // the old costs intact.
    const std::vector<std::int32_t> prices =
        Vennor::PriceGenerator::Generate(baseCost, multiplier, values.size());
    for (std::size_t i = 0; i < values.size(); ++i) values[i].cost = prices[i];
}

std::vector<Vennor::ConfigFault> UpgradeConfig::Faults() const {
    std::vector<Vennor::ConfigFault> faults;
    const auto cost = [](std::size_t i) { return "values[" + std::to_string(i) + "].cost"; };
    if (values.size() < 2)
        faults.push_back({"values", "has " + std::to_string(values.size()) +
                                        " entries; a line needs the starting level and at "
                                        "least one level to buy"});
    if (!values.empty() && values[0].cost != 0)
        faults.push_back({cost(0), "is " + std::to_string(values[0].cost) +
                                       "; the starting level costs nothing (0)"});
    // Starts at 1 because a negative starting cost is already reported above as nonzero.
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i].cost < 0)
            faults.push_back({cost(i), "is negative (" + std::to_string(values[i].cost) + ")"});
    if (autoInject) {
        try {
            const auto prices =
                Vennor::PriceGenerator::Generate(baseCost, multiplier, values.size());
            for (std::size_t i = 0; i < values.size(); ++i)
                if (values[i].cost != prices[i])
                    faults.push_back({cost(i), "is " + std::to_string(values[i].cost) +
                                                   " but autoInject generates " +
                                                   std::to_string(prices[i]) +
                                                   " (run `prospector assets regen`)"});
        } catch (const std::out_of_range& error) {
            // The generator throws before the comparison loop starts, so this one fault replaces
            // the entry-by-entry price mismatches.
            faults.push_back({"multiplier", error.what()});
        }
    }
    return faults;
}
