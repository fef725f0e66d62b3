// Checks of the command line's numbers, with the bounds written as a person writes them.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace app {

/// `value` as a person writes it: the shortest decimal text that reads back as it ("0.0001",
/// "1", "8192", "2.5"); "nan" and "inf" for what is not finite.
std::string FormatNumber(double value);

/// A finite number from `min` to `max`, both included: "--dt: "5" is not a number from 0.0001
/// to 1". NaN and infinities are refused.
CLI::Validator NumberFrom(double min, double max);

/// A finite number above 0: "--seconds: "nan" is not a positive number".
CLI::Validator PositiveNumber();

}  // namespace app
