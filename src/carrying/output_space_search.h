// The search of a factory's output area for a free spot: ray casts straight down from above each
// socket, layer by layer, with a bound on the layers.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

/// Finds where a factory puts its next product. A spot is free when the ray straight down from it
/// meets a collider farther below than the clearance; cubes thus fill the sockets at their own
/// height first, in socket order, then the spots one layer higher, and so on.
class OutputSpaceSearch {
public:
    /// Height between two layers of spots.
    static constexpr float kLayerHeight = 0.4f;
    /// How far down each ray looks.
    static constexpr float kRayLength = 1000.0f;

    /// A search in which a spot is free when the ground or a product lies more than `clearance`
    /// below it.
    explicit OutputSpaceSearch(float clearance) : clearance_(clearance) {}

    /// The first free spot above `sockets`, searching at most `maxLayers` layers. An area that is
    /// full to the last layer (or stands over nothing) would otherwise be searched for ever: past
    /// the bound the product goes on the first socket's spot of the last layer searched, and the
    /// first time that happens an error naming `owner` is logged. Throws std::logic_error naming
    /// `owner` when no socket is set, `maxLayers` is below 1 or the engine has no physics.
    platform::Vec3 Find(const platform::Component& owner,
                        const std::vector<platform::Ref<platform::GameObject>>& sockets,
                        int maxLayers);

private:
    float clearance_;
    /// Whether the full area has been reported already.
    bool overflowReported_ = false;
};
