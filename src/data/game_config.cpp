/*
 * Checks the world list and collects every broken rule instead of stopping at the first.
 */
#include "data/game_config.h"

#include <string>

namespace Vennor {

std::vector<ConfigFault> GameConfig::Faults() const {
    std::vector<ConfigFault> faults;
    if (config.empty()) faults.push_back({"config", "names no world"});
    // Entries {set, null} give one fault, for config[1].
    for (std::size_t i = 0; i < config.size(); ++i)
        if (!config[i])
            faults.push_back({"config[" + std::to_string(i) + "]",
                              "is null; every world needs its gate prices"});
    return faults;
}

}  // namespace Vennor
