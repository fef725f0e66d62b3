#include "platform/render/gl_context.h"

#include <charconv>

#include "platform/render/gl.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {

constexpr std::string_view kEsMark = "OpenGL ES";

constexpr std::string_view kDesktopPreamble = "#version 330 core\n";

// ES fragment shaders have no default float precision, and shadow samplers none in any stage;
// high precision everywhere keeps the depths and the UI's pixel distances as on the desktop.
constexpr std::string_view kEsPreamble =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

/// Reads a number at the start of `text` into `value`, dropping it from `text`.
bool TakeNumber(std::string_view& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

}  // namespace

std::string GlContextVersion::Name() const {
    return std::string(es ? "OpenGL ES " : "OpenGL ") + std::to_string(major) + "." +
           std::to_string(minor);
}

GlContextVersion ParseGlVersion(std::string_view text) {
    GlContextVersion version;
    if (text.starts_with(kEsMark)) {
        version.es = true;
        text.remove_prefix(kEsMark.size());
        // "OpenGL ES-CM 1.1" and the like: a profile name may follow the mark.
        const std::size_t space = text.find(' ');
        if (space == std::string_view::npos) return version;
        text.remove_prefix(space + 1);
    }
    int major = 0, minor = 0;
    if (!TakeNumber(text, major) || !text.starts_with('.')) return version;
    text.remove_prefix(1);
    if (!TakeNumber(text, minor)) return version;
    version.major = major;
    version.minor = minor;
    return version;
}

GlContextVersion CurrentGlVersion() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return ParseGlVersion(text ? std::string_view(text) : std::string_view());
}

void RequireGlVersion(std::string_view user) {
    const GlContextVersion version = CurrentGlVersion();
    const bool enough = version.es ? version.AtLeast(3, 0) : version.AtLeast(3, 3);
    if (!enough)
        throw RenderError(std::string(user) + " needs OpenGL 3.3 or OpenGL ES 3.0, the context " +
                          "offers " + version.Name());
}

std::string_view ShaderPreamble(const GlContextVersion& version) {
    return version.es ? kEsPreamble : kDesktopPreamble;
}

}  // namespace platform
