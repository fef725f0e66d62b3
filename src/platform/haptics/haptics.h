// Haptic feedback: one default vibration pulse.
#pragma once

namespace platform {

/// The haptics service through which game code asks for a vibration pulse.
class Haptics {
public:
    virtual ~Haptics() = default;
    /// Plays the default pulse: short and light.
    virtual void Pulse() = 0;
};

/// Rumbles the first connected game controller; does nothing when none is connected.
class GamepadHaptics final : public Haptics {
public:
    void Pulse() override;
};

/// Counts pulses: tests, headless runs.
class CountingHaptics final : public Haptics {
public:
    void Pulse() override { ++pulses_; }
    /// Pulses asked for so far.
    int Pulses() const { return pulses_; }

private:
    int pulses_ = 0;
};

}  // namespace platform
