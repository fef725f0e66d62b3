/*
 * Turns a failed name lookup into an exception whose message is built from the name table, so a
 * shape added there is listed without a change here.
 */
#include "platform/ui/sprite.h"

#include <stdexcept>
#include <string>

namespace platform {

SpriteShape Sprites::Get(std::string_view name) {
    if (const std::optional<SpriteShape> shape = Find(name)) return *shape;
    std::string known;
    for (const auto& [shape, shapeName] : kNames)
        if (!shapeName.empty()) known += (known.empty() ? "" : ", ") + std::string(shapeName);
    throw std::invalid_argument("unknown sprite \"" + std::string(name) + "\" (known: " + known +
                                ", or empty for a plain rectangle)");
}

}  // namespace platform
