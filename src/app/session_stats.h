// The figures `prospector play --stats-every` prints: how big the scene is and how much memory
// the process holds, so a long run shows whether anything piles up.
#pragma once

#include <cstddef>
#include <string>

namespace platform {
class Scene;
}

namespace app {

/// What a long run is watched by.
struct SessionStats {
    /// Objects in the scene, inactive ones included.
    std::size_t objects = 0;
    /// Components on those objects.
    std::size_t components = 0;
    /// Resident memory of the process in bytes; 0 where the system does not tell.
    std::size_t residentBytes = 0;

    /// The figures of `scene` and of this process now.
    static SessionStats Take(const platform::Scene& scene);
    /// The resident memory of this process in bytes, 0 when /proc does not tell it.
    static std::size_t ResidentBytes();
    /// One line: "stats: t=<seconds> s objects=<n> components=<n> resident=<MB> MB".
    std::string Line(double seconds) const;
};

}  // namespace app
