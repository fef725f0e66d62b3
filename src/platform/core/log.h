// The engine's information, warning and error log: one line per message.
#pragma once

#include <string_view>

namespace platform::Log {

/// Writes an information line.
void Info(std::string_view message);
/// Writes a warning line: something outside the program is not as expected, nothing is lost.
void Warning(std::string_view message);
/// Writes an error line.
void Error(std::string_view message);

}  // namespace platform::Log
