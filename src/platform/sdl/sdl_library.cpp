/*
 * Defines the SDL functions the program calls as its own C functions, each passing its arguments
 * to a pointer of the same name looked up in the shared library. One macro list is expanded into
 * the pointer fields, the lookups and the forwarders, so the three stay in step. The first
 * forwarded call goes through Sdl() to LoadSdl, which fills the table under a mutex and then sets
 * a flag; later calls only read that flag. Under Emscripten just the two trivial functions at the
 * top are compiled.
 */
#include "platform/sdl/sdl_library.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#endif

// Every SDL function the engine, the game and the tests call: return type, name, parameters,
// arguments. A call to one that is missing here does not link.
#define PROSPECTOR_SDL_FUNCTIONS(X)                                                              \
    X(SDL_Window*, SDL_CreateWindow,                                                             \
      (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags)) \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                  \
    X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                               \
    X(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))                                  \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))            \
    X(void, SDL_HideWindow, (SDL_Window * window), (window))                                     \
    X(void, SDL_ShowWindow, (SDL_Window * window), (window))                                     \
    X(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))                     \
    X(void, SDL_GL_ResetAttributes, (void), ())                                                  \
    X(int, SDL_GL_LoadLibrary, (const char* path), (path))                                       \
    X(void, SDL_GL_UnloadLibrary, (void), ())                                                    \
    X(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))                      \
    X(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())                                       \
    X(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))                            \
    X(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))       \
    X(int, SDL_GL_SetSwapInterval, (int interval), (interval))                                   \
    X(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))                                  \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags))                                           \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                          \
    X(const char*, SDL_GetError, (void), ())                                                     \
    X(const char*, SDL_GetHint, (const char* name), (name))                                      \
    X(const char*, SDL_GetCurrentVideoDriver, (void), ())                                        \
    X(int, SDL_strncasecmp, (const char* str1, const char* str2, size_t len), (str1, str2, len)) \
    X(int, SDL_PollEvent, (SDL_Event * event), (event))                                          \
    X(int, SDL_PushEvent, (SDL_Event * event), (event))                                          \
    X(const char*, SDL_GetScancodeName, (SDL_Scancode scancode), (scancode))                     \
    X(SDL_Scancode, SDL_GetScancodeFromName, (const char* name), (name))                         \
    X(SDL_Keycode, SDL_GetKeyFromScancode, (SDL_Scancode scancode), (scancode))                  \
    X(int, SDL_NumJoysticks, (void), ())                                                         \
    X(SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int device_index), (device_index))       \
    X(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))                    \
    X(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))       \
    X(SDL_GameController*, SDL_GameControllerFromInstanceID, (SDL_JoystickID joyid), (joyid))    \
    X(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))    \
    X(int, SDL_GameControllerRumble,                                                             \
      (SDL_GameController * gamecontroller, Uint16 low, Uint16 high, Uint32 duration_ms),        \
      (gamecontroller, low, high, duration_ms))

#ifdef __EMSCRIPTEN__

namespace platform {

void LoadSdl() {}

bool SdlLoaded() {
    return true;
}

}  // namespace platform

#else

namespace platform {

namespace {

// A bare name without a slash, so dlopen looks for it along the loader's usual search path.
constexpr const char* kSdlFile = "libSDL2-2.0.so.0";

/// The library's functions, filled in when it loads.
struct SdlFunctions {
// The type comes from SDL's own declaration, so a pointer cannot disagree with the header:
// SDL_NumJoysticks becomes an int (*)(void) field. The leading :: is needed because the field has
// the function's name.
#define PROSPECTOR_SDL_POINTER(ret, name, params, args) decltype(&::name) name = nullptr;
    PROSPECTOR_SDL_FUNCTIONS(PROSPECTOR_SDL_POINTER)
#undef PROSPECTOR_SDL_POINTER
    decltype(&::SDL_WasInit) SDL_WasInit = nullptr;
};

// Not atomic itself: it is written once, under the mutex and before `loaded` turns true, so read
// it only after seeing that flag set.
SdlFunctions sdl;
std::atomic<bool> loaded{false};
// Not recursive: code that runs under this lock must not call a forwarded SDL function, which
// would enter LoadSdl again while `loaded` is still false.
std::mutex loading;

void* Find(void* library, const char* name) {
    void* function = dlsym(library, name);
    // A null result counts as missing, so a pointer in a filled table is never null.
    if (!function)
        throw std::runtime_error(std::string("cannot use SDL: ") + kSdlFile + " has no " + name);
    return function;
}

}  // namespace

namespace {

/// SDL's functions, loading the library at the first call.
const SdlFunctions& Sdl() {
    // The acquire pairs with the release in LoadSdl, making the filled table visible to this
    // thread. When loading fails, the exception passes through the forwarder to whoever called the
    // SDL function.
    if (!loaded.load(std::memory_order_acquire)) LoadSdl();
    return sdl;
}

}  // namespace

void LoadSdl() {
    const std::lock_guard<std::mutex> lock(loading);
    // A thread that waited for the lock while another one loaded stops here. Relaxed is enough
    // because the mutex already orders the two.
    if (loaded.load(std::memory_order_relaxed)) return;
    // RTLD_NOW resolves the library's symbols here, so a broken installation fails with a reason
    // instead of during a later call. RTLD_LOCAL keeps its symbols out of the global scope.
    void* library = dlopen(kSdlFile, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message when read, so it is called once and the result kept; it may
        // be null.
        const char* reason = dlerror();
        throw std::runtime_error(std::string("cannot load SDL (") + kSdlFile +
                                 "): " + (reason ? reason : "no reason given"));
    }
    try {
        // Filled on the side, so a lookup that throws halfway leaves `sdl` untouched.
        SdlFunctions found;
#define PROSPECTOR_SDL_FIND(ret, name, params, args) \
    found.name = reinterpret_cast<decltype(&::name)>(Find(library, #name));
        // SDL_WasInit is looked up separately because it is not in the list: its forwarder below
        // differs from the generated ones.
        PROSPECTOR_SDL_FUNCTIONS(PROSPECTOR_SDL_FIND)
        PROSPECTOR_SDL_FIND(Uint32, SDL_WasInit, (Uint32 flags), (flags))
#undef PROSPECTOR_SDL_FIND
        sdl = found;
    } catch (...) {
        // Drops the handle of the failed attempt; `loaded` is still false, so the next call tries
        // again from the start.
        dlclose(library);
        throw;
    }
    // The library stays loaded for the rest of the process, as a linked one would.
    loaded.store(true, std::memory_order_release);
}

bool SdlLoaded() {
    return loaded.load(std::memory_order_acquire);
}

}  // namespace platform

extern "C" {

// Returning a void expression is legal C++, so one body serves functions with and without a
// result.
#define PROSPECTOR_SDL_FORWARD(ret, name, params, args) \
    ret SDLCALL name params {                           \
        return platform::Sdl().name args;               \
    }
PROSPECTOR_SDL_FUNCTIONS(PROSPECTOR_SDL_FORWARD)
#undef PROSPECTOR_SDL_FORWARD

// Which subsystems are started is known without loading the library: none, until it is loaded.
Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
    // The flag is tested first because Sdl() would load the library. It never goes back to false,
    // so the second read cannot trigger a load.
    return platform::SdlLoaded() ? platform::Sdl().SDL_WasInit(flags) : 0;
}

}  // extern "C"

#endif
