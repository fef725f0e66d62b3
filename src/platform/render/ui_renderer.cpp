/*
 * Turns the UI layout into one indexed, blended draw. Draw has the builder lay out the engine's UI
 * on every call, uploads its vertices and stretches the screen's units over the framebuffer. The
 * GL objects come from CreateResources the first time there is something to draw, and a nonzero
 * program_ marks that they exist. Both buffers grow and never shrink, and the index buffer is
 * rewritten only when it grows, because its pattern does not depend on the content.
 */
#include "platform/render/ui_renderer.h"

#include "platform/render/gl.h"
#include "platform/render/gl_program.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

// Maps positions from 0..uScreen to clip space -1..1 with y pointing up: on a 1280 unit wide
// screen x = 640 gives 640 / 1280 * 2 - 1 = 0, the centre. The half size and shape are flat, so
// each triangle takes them from a single vertex instead of blending between corners.
constexpr const char* kVertexShader = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalfSize;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vHalfSize;
out vec4 vColor;
flat out vec4 vShape;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vColor = aColor;
    vShape = aShape;
}
)";

// Shapes are signed distances in screen units, turned into the framebuffer's pixels, so their
// edges are smooth over one pixel at any size and density; glyphs read their distance from the
// atlas, where 0.5 is the edge.
constexpr const char* kFragmentShader = R"(uniform sampler2D uAtlas;
uniform float uDensity;
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vHalfSize;
in vec4 vColor;
flat in vec4 vShape;
out vec4 fragColor;
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
float Ellipse(vec2 p, vec2 halfSize) {
    // Exact for circles, close enough for the mildly stretched ones the UI uses.
    return (length(p / max(halfSize, vec2(1e-3))) - 1.0) * min(halfSize.x, halfSize.y);
}
void main() {
    int kind = int(vShape.x + 0.5);
    float coverage = 1.0;
    if (kind == 1) {
        coverage = clamp(0.5 - RoundedBox(vLocal, vHalfSize, vShape.y) * uDensity, 0.0, 1.0);
    } else if (kind == 2) {
        coverage = clamp(0.5 - Ellipse(vLocal, vHalfSize) * uDensity, 0.0, 1.0);
    } else if (kind == 3) {
        float centerLine = Ellipse(vLocal, vHalfSize - 0.5 * vShape.y);
        coverage = clamp(0.5 - (abs(centerLine) - 0.5 * vShape.y) * uDensity, 0.0, 1.0);
    } else if (kind == 4) {
        float distance = texture(uAtlas, vUv).r;
        float width = max(fwidth(distance) * 0.75, 1e-4);
        coverage = smoothstep(0.5 - width, 0.5 + width, distance);
    } else if (kind == 5) {
        float inside = -RoundedBox(vLocal, vHalfSize, 0.0);
        coverage = 1.0 - smoothstep(0.0, max(vShape.y, 1.0), inside);
    }
    if (vShape.z < 1.0) {
        float turn = atan(vLocal.x, vLocal.y) / 6.28318531;
        if (turn < 0.0) turn += 1.0;
        if (turn > vShape.z) discard;
    }
    vec3 rgb = vColor.rgb;
    if (vShape.w > 0.0) {
        float grey = dot(rgb, vec3(0.299, 0.587, 0.114)) * 0.6;
        rgb = mix(rgb, vec3(grey), vShape.w);
    }
    float alpha = vColor.a * coverage;
    if (alpha <= 0.0) discard;
    fragColor = vec4(rgb, alpha);
}
)";

/// A byte offset into the vertex buffer, as the attribute calls take it.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// The engine and the fonts are held by reference, so both must outlive the renderer.
UiRenderer::UiRenderer(const Engine& engine, const FontAtlas& fonts)
    : engine_(engine), fonts_(fonts), builder_(fonts) {}

UiRenderer::~UiRenderer() {
    // With program_ still 0 nothing was created, so a renderer that never drew makes no GL call
    // here.
    if (!program_) return;
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteTextures(1, &atlasTexture_);
}

// Runs from Draw while program_ is 0. If linking throws, program_ stays 0, so the destructor has
// nothing to delete and a later Draw tries again.
void UiRenderer::CreateResources() {
    const GLuint program = LinkProgram(kVertexShader, kFragmentShader, "UI");
    program_ = program;
    screenUniform_ = glGetUniformLocation(program_, "uScreen");
    densityUniform_ = glGetUniformLocation(program_, "uDensity");
    glUseProgram(program_);
    // Sets the sampler to texture unit 0, the unit Draw binds the atlas to. glUniform1i acts on
    // the program in use, hence the glUseProgram before it.
    glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Atlas rows are tightly packed bytes; the alignment goes back to what others expect.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts_.Width(), fonts_.Height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, fonts_.Pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps, without which
    // the texture would be incomplete. Linear filtering also gives the glyph shader a distance
    // that varies smoothly between texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The vertex array records this index buffer binding, so binding the vertex array is enough
    // for Draw to get it back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, local)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, halfSize)));
    glEnableVertexAttribArray(4);
    // Normalized, so each colour byte reaches the shader as 0..1: 255 becomes 1.0 and 51 becomes
    // 0.2.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(5);
    // The fragment shader reads x as the kind of shape and y as its measure: corner radius for
    // kind 1, ring thickness for kind 3, fade width for kind 5. A z below 1 keeps only that part
    // of a turn, starting at local +y and going towards +x, so 0.25 keeps one quarter; w above 0
    // mixes the colour towards a darkened grey.
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, shape)));
    glBindVertexArray(0);
}

// The vertex array must be bound by the caller, since the upload goes to the index buffer bound
// through it.
void UiRenderer::ReserveQuads(std::size_t quads) {
    if (quads <= quadCapacity_) return;
    // Doubling keeps reallocations rare as the UI grows: a first request for 300 quads starts at
    // 256 and ends at 512.
    std::size_t capacity = std::max<std::size_t>(quadCapacity_ * 2, 256);
    while (capacity < quads) capacity *= 2;
    std::vector<GLuint> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        // Four vertices per quad, split into two triangles along the diagonal from the first to
        // the third: quad 2 gets 8, 9, 10 and 8, 10, 11.
        const auto first = static_cast<GLuint>(q * 4);
        const GLuint quad[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    quadCapacity_ = capacity;
}

void UiRenderer::Draw(int width, int height) {
    lastDrawCalls_ = 0;
    const ScreenSize screen = engine_.Screen();
    builder_.Build(engine_, screen);
    const std::size_t quads = builder_.QuadCount();
    // The size checks also keep the density below and the vertex shader from dividing by zero.
    if (quads == 0 || width <= 0 || height <= 0 || screen.width <= 0 || screen.height <= 0) return;
    if (!program_) CreateResources();

    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cullFace = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    // Without the depth test, quads cover each other purely in the order the builder lists them,
    // and the 3D scene's depth cannot hide them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over an opaque pixel gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);

    glUseProgram(program_);
    glUniform2f(screenUniform_, static_cast<float>(screen.width),
                static_cast<float>(screen.height));
    // Framebuffer pixels per screen unit, which scales shape distances to pixels: 2560 pixels over
    // 1280 units give 2, so an edge's one pixel ramp spans half a unit.
    glUniform1f(densityUniform_, static_cast<float>(width) / static_cast<float>(screen.width));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glBindVertexArray(vertexArray_);
    // Unlike the index buffer, this binding is not part of the vertex array, and the uploads below
    // need it.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const std::vector<UiVertex>& vertices = builder_.Vertices();
    if (vertices.size() > vertexCapacity_) {
        // Growing to at least double spares a reallocation for each small increase: from 1000
        // held, a need for 1200 reserves 2000. The buffer keeps its name, so the attribute
        // pointers stay valid.
        vertexCapacity_ = std::max(vertices.size(), vertexCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(UiVertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                    vertices.data());
    ReserveQuads(quads);
    // Six indices per quad; the null pointer is offset 0 into the bound index buffer, which may
    // hold more quads than are drawn.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    lastDrawCalls_ = 1;
    glBindVertexArray(0);
    glUseProgram(0);

    // Depth testing and culling were switched off above and blending on, so only a state that
    // differed before needs to be put back.
    if (depthTest) glEnable(GL_DEPTH_TEST);
    if (cullFace) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
}

}  // namespace platform
