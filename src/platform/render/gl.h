// The OpenGL declarations the engine draws with: libepoxy's loader on the desktop, the OpenGL ES
// 3.0 headers (WebGL 2) in the browser. Engine code includes this, never a GL header itself.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
