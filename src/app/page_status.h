// What the browser page may read of a running game, so a script (and the page's test) can
// follow a session from outside without reaching into it.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace app {

/// A read-only look at the game now, as one JSON object:
///   "time"         game seconds
///   "frames"       frames run so far
///   "screen"       [width, height] of the screen in pixels
///   "position"     [x, y, z] of the character
///   "money"        the money of the player record
///   "moneyText"    what the money counter of the game screen shows
///   "moneyButton"  [x, y], the middle of the +100 money button in screen pixels from the top
///                  left, while it is shown
///   "tutorialCompleted"  from the player record
/// A part the scene lacks reads as null.
class PageStatus {
public:
    /// The status of `engine`'s scene now.
    static nlohmann::json Describe(platform::Engine& engine);
};

}  // namespace app
