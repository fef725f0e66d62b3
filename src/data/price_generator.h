// The authoring-time price rule shared by the upgrade lines and the gate prices of a world.
#pragma once

#include <cstdint>
#include <vector>

namespace Vennor {

/// Generates price lists from a base price and a growth factor.
class PriceGenerator {
public:
    /// `count` prices: 0 first, then `baseCost`, then each price the single-precision product of
    /// the previous one and `multiplier`, truncated toward zero before the next step (so the
    /// error accumulates downward): base 10, multiplier 1.5, six entries give 0 10 15 22 33 49.
    /// Throws std::out_of_range naming the entry whose product leaves the 32-bit range (or is
    /// not a number), rather than wrapping it into a nonsense price.
    static std::vector<std::int32_t> Generate(std::int32_t baseCost, float multiplier,
                                              std::size_t count);
};

}  // namespace Vennor
