// The framework's development log.
#pragma once

#include <string_view>

namespace Vennor::Extensions {

/// Development log of the framework. It writes nothing: its messages (state changes) are there
/// to be routed somewhere while debugging, and cost nothing in the game.
class LogExtensions {
public:
    /// Takes a development message and writes nothing.
    static void Log(std::string_view /*message*/) {}
};

}  // namespace Vennor::Extensions
