/*
 * Passes messages to spdlog as an argument of "{}", so braces inside them print unchanged.
 */
#include "platform/log.h"

#include <spdlog/spdlog.h>

namespace platform::Log {

void Info(std::string_view message) {
    spdlog::info("{}", message);
}

void Warning(std::string_view message) {
    spdlog::warn("{}", message);
}

void Error(std::string_view message) {
    spdlog::error("{}", message);
}

}  // namespace platform::Log
