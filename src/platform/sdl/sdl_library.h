// SDL, loaded when it is first needed. SDL's shared library pulls in 46 others (sound
// servers, X11, Wayland, codecs) that take milliseconds to map and link; a headless run, a test or
// a benchmark that opens no window should not pay for them at every start. On the desktop the
// program links none of them: the SDL functions it calls are its own, and each forwards to the
// library, loaded at the first call. The browser links SDL into the program as usual.
#pragma once

namespace platform {

/// Loads SDL's shared library if it is not loaded yet. Throws std::runtime_error, naming the
/// library and the loader's reason, when it cannot be loaded or lacks a function the engine calls.
void LoadSdl();

/// Whether this process has loaded SDL's library (always true in the browser).
bool SdlLoaded();

}  // namespace platform
