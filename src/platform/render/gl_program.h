// Building GL shader programs from source, for the renderer and the UI pass.
#pragma once

#include <epoxy/gl.h>

#include <string_view>

namespace platform {

/// Compiles and links a vertex and a fragment shader into a program. Throws RenderError naming
/// `name` and quoting the driver's log when either does not compile or they do not link; nothing
/// is left behind then.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view name);

}  // namespace platform
