// Building GL shader programs from source, for the renderer and the UI pass.
#pragma once

#include <string_view>

#include "platform/render/gl.h"

namespace platform {

/// Compiles and links a vertex and a fragment shader, written without a version line (the
/// context's preamble goes before each), into a program. Throws RenderError naming
/// `name` and quoting the driver's log when either does not compile or they do not link; nothing
/// is left behind then.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view name);

}  // namespace platform
