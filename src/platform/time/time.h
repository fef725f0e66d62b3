// Frame time, game time and real time, and the shared random generator.
#pragma once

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

/// The engine's shared random generator.
class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    /// An integer in [min, max) (max excluded); min when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(engine_);
    }
    /// A float in [min, max], both ends included.
    float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(engine_);
    }
    /// A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 engine_;
};

}  // namespace platform
