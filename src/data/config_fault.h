// A broken rule of an authored configuration asset.
#pragma once

#include <string>

namespace Vennor {

/// One broken invariant of an asset: the field (path within the asset, "values[1].cost") and
/// what is wrong with it.
struct ConfigFault {
    /// The field, with indices for array entries.
    std::string field;
    /// What is wrong, as a sentence fragment that follows the field.
    std::string message;
};

}  // namespace Vennor
