// Frame time, game time and real time, and the shared random generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace platform {

/// The engine's clocks. Game time stops while paused and follows the time scale; real time
/// always runs.
struct Time {
    /// Game seconds of the current frame.
    float deltaTime = 0.0f;
    /// Real seconds of the current frame.
    float realDeltaTime = 0.0f;
    /// Game seconds since the engine started.
    double time = 0.0;
    /// Real seconds since the engine started.
    double realTime = 0.0;
    /// Factor from real to game time.
    float timeScale = 1.0f;
    /// Game time stands still while set (a minimised window).
    bool paused = false;
    /// Length of one fixed step in game seconds.
    float fixedDeltaTime = 0.02f;
    /// Frames run so far.
    std::uint64_t frameCount = 0;
};

/// The engine's shared random generator. A seed gives the same numbers on every platform: the
/// generator is std::mt19937, whose output the standard fixes, and the numbers are made from it
/// here rather than by the library's distributions, whose results each library chooses (the
/// browser build's libc++ would deal a game of the same seed other deposits). The steps are
/// those of libstdc++'s uniform_int_distribution and uniform_real_distribution, so the desktop
/// game plays as it always has.
class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    /// An integer in [min, max) (max excluded), every one as likely; min when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        // The draw times the count of values, in 64 bits: the high half is the value. Draws
        // whose low half falls below 2^32 mod count are drawn again, so none is favoured.
        const auto count = static_cast<std::uint32_t>(std::int64_t{max} - min);
        std::uint64_t product = Draw() * count;
        auto low = static_cast<std::uint32_t>(product);
        if (low < count) {
            const std::uint32_t threshold = (0u - count) % count;
            while (low < threshold) {
                product = Draw() * count;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
    }
    /// A float in [min, max], both ends included.
    float Range(float min, float max) {
        if (max <= min) return min;
        const float top = std::nextafter(max, max + 1.0f);
        // A draw over 2^32, in [0, 1): the rounding to float can reach 1, which is kept below.
        float unit = static_cast<float>(Draw()) / 4294967296.0f;
        if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);
        return unit * (top - min) + min;
    }
    /// A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    /// The generator's next 32 bits.
    std::uint64_t Draw() { return static_cast<std::uint32_t>(engine_()); }

    std::mt19937 engine_;
};

}  // namespace platform
