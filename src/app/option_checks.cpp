#include "app/option_checks.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/core/compat/to_chars.h"
#include "platform/core/printable_text.h"

namespace app {

namespace {

/// The number `text` reads as, when all of it is one; NaN and infinities included, so that
/// the checks below can refuse them by name.
std::optional<double> ReadNumber(const std::string& text) {
    std::size_t used = 0;
    try {
        const double value = std::stod(text, &used);
        if (used == text.size()) return value;
    } catch (const std::logic_error&) {
        // std::invalid_argument or std::out_of_range: not a number a double holds.
    }
    return std::nullopt;
}

CLI::Validator Check(std::string description, std::function<bool(double)> accepts,
                     std::string expected) {
    return CLI::Validator(
        [accepts, expected](std::string& input) -> std::string {
            const std::optional<double> value = ReadNumber(input);
            if (value && std::isfinite(*value) && accepts(*value)) return "";
            return platform::QuotedExcerpt(input) + " is not " + expected;
        },
        std::move(description));
}

}  // namespace

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Fixed notation for the numbers of everyday options, the shortest form for the others.
    const auto format =
        std::abs(value) < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    char text[64];
    const auto result = platform::compat::ToChars(text, text + sizeof text, value, format);
    return std::string(text, result.ptr);
}

CLI::Validator NumberFrom(double min, double max) {
    const std::string range = "from " + FormatNumber(min) + " to " + FormatNumber(max);
    return Check(
        range, [min, max](double value) { return value >= min && value <= max; },
        "a number " + range);
}

CLI::Validator PositiveNumber() {
    return Check(
        "above 0", [](double value) { return value > 0.0; }, "a positive number");
}

}  // namespace app
