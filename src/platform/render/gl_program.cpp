/*
 * Builds a GL program from two shader texts, and needs a current context. CompileShader puts the
 * context's preamble before each text; LinkProgram joins the two shaders and hands the program to
 * the caller, who must delete it. Failures throw RenderError with the driver's log, after the GL
 * objects made so far are deleted.
 */
#include "platform/render/gl_program.h"

#include <string>

#include "platform/render/gl_context.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {

GLuint CompileShader(GLenum kind, const char* source, const std::string& name) {
    const GLuint shader = glCreateShader(kind);
    // The texts are written without a version line; the context's own goes first.
    const std::string_view preamble = ShaderPreamble(CurrentGlVersion());
    const char* parts[] = {preamble.data(), source};
    // The preamble is a string_view, so its length is given; -1 tells GL that the source ends at
    // its null character.
    const GLint lengths[] = {static_cast<GLint>(preamble.size()), -1};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // The log has to be read before the shader is deleted.
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw RenderError("the " + name + " shader does not compile: " + log);
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string_view name) {
    const GLuint vertex =
        CompileShader(GL_VERTEX_SHADER, vertexSource, std::string(name) + " vertex");
    GLuint fragment = 0;
    // If the fragment shader fails, the vertex shader would otherwise leak.
    try {
        fragment =
            CompileShader(GL_FRAGMENT_SHADER, fragmentSource, std::string(name) + " fragment");
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw RenderError("the " + std::string(name) + " program does not link: " + log);
    }
    return program;
}

}  // namespace platform
