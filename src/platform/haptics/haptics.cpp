#include "platform/haptics/haptics.h"

#include <SDL.h>

namespace platform {

namespace {
/// Strength (of 0xFFFF) and length of the default pulse: a short, light tap.
constexpr Uint16 kPulseStrength = 0x6000;
constexpr Uint32 kPulseMilliseconds = 40;
}  // namespace

void GamepadHaptics::Pulse() {
    if ((SDL_WasInit(SDL_INIT_GAMECONTROLLER) & SDL_INIT_GAMECONTROLLER) == 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Controllers opened by the input module stay open; this returns the same handle.
        SDL_GameController* controller =
            SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (!controller) continue;
        SDL_GameControllerRumble(controller, kPulseStrength, kPulseStrength, kPulseMilliseconds);
        return;
    }
}

}  // namespace platform
