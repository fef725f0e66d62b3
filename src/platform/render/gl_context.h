// What the current OpenGL context is, and what that means for the shaders: the renderer and the
// UI pass are written once, in the common part of GLSL 3.30 and GLSL ES 3.00, and each shader is
// given the version line (and precisions) of the context it is compiled in.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The kind and version of an OpenGL context.
struct GlContextVersion {
    /// Whether it is OpenGL ES (WebGL 2 reports itself as OpenGL ES 3.0).
    bool es = false;
    /// The version, 3 and 3 for OpenGL 3.3.
    int major = 0;
    int minor = 0;

    /// Whether the context is at least `wantMajor`.`wantMinor`.
    bool AtLeast(int wantMajor, int wantMinor) const {
        return major > wantMajor || (major == wantMajor && minor >= wantMinor);
    }
    /// "OpenGL 3.3" or "OpenGL ES 3.0", for messages.
    std::string Name() const;
};

/// Reads a GL_VERSION string: "4.5 (Core Profile) Mesa 22.3.6", "OpenGL ES 3.2 Mesa 22.3.6",
/// "OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))". A string it cannot read gives version
/// 0.0, which every version check refuses.
GlContextVersion ParseGlVersion(std::string_view text);

/// The current context's kind and version.
GlContextVersion CurrentGlVersion();

/// Throws RenderError naming `user` when the current context is older than the engine draws
/// with: OpenGL 3.3 on the desktop, OpenGL ES 3.0 otherwise.
void RequireGlVersion(std::string_view user);

/// The lines that go before every shader's text in a context of `version`: the desktop's
/// `#version 330 core`, or ES's `#version 300 es` with the precisions ES asks shaders to state.
std::string_view ShaderPreamble(const GlContextVersion& version);

}  // namespace platform
