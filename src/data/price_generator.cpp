#include "data/price_generator.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Vennor {

std::vector<std::int32_t> PriceGenerator::Generate(std::int32_t baseCost, float multiplier,
                                                   std::size_t count) {
    std::vector<std::int32_t> prices;
    prices.reserve(count);
    std::int32_t price = baseCost;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 0) {
            prices.push_back(0);
            continue;
        }
        prices.push_back(price);
        if (i + 1 == count) break;
        // float, as the authored multiplier is, so the tools and any re-check agree to the unit.
        const float product = static_cast<float>(price) * multiplier;
        // 2^31 is exactly representable; every float below it and above -2^31 - 1 truncates into
        // the 32-bit range.
        if (!std::isfinite(product) || product >= 2147483648.0f || product < -2147483648.0f)
            throw std::out_of_range("the price of entry " + std::to_string(i + 1) + " (" +
                                    std::to_string(price) + " x " + std::to_string(multiplier) +
                                    ") leaves the 32-bit integer range");
        price = static_cast<std::int32_t>(product);
    }
    return prices;
}

}  // namespace Vennor
