#include "platform/render/renderer.h"

#include "platform/render/gl_context.h"
#include "platform/render/gl_program.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <string>

#include "platform/scene/scene.h"

namespace platform {

namespace {

// Attribute slots shared by both programs.
constexpr GLuint kPositionSlot = 0;
constexpr GLuint kNormalSlot = 1;
constexpr GLuint kModelSlot = 2;  // four slots, one per column
constexpr GLuint kColorSlot = 6;

constexpr const char* kSceneVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uEmissive;
flat out vec3 vBase;
flat out vec3 vDirect;
out vec3 vShadowCoord;
void main() {
    mat3 m = mat3(aModel);
    // The cofactor matrix is the inverse transpose times the determinant: it carries normals
    // through any positive scale.
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 normal = normalize(cofactor * aNormal);
    vec4 world = aModel * vec4(aPosition, 1.0);
    // Faces are flat, so their light is worked out once per corner here and the fragments only
    // add the sun's share where the shadow map lets it through: on a software rasteriser every
    // instruction per pixel counts.
    float direct = max(dot(normal, -uLightDirection), 0.0);
    // Sky light: full on tops, a little less on sides, least underneath.
    vec3 ambient = uAmbient * (0.8 + 0.2 * normal.y);
    vBase = mix(aColor.rgb * ambient, aColor.rgb, uEmissive);
    vDirect = aColor.rgb * uLightColor * (direct * (1.0 - uEmissive));
    // Looking the shadow up a little off the surface keeps faces from shadowing themselves.
    vShadowCoord = (uShadowMatrix * vec4(world.xyz + normal * uNormalOffset, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kSceneFragment = R"(flat in vec3 vBase;
flat in vec3 vDirect;
in vec3 vShadowCoord;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
float Lit() {
    // Outside the map everything is lit: past its far plane, and beside it (the texture clamps
    // to its edge, whose depths would otherwise stretch out over the world).
    if (uShadows == 0 || vShadowCoord.z > 1.0 || any(lessThan(vShadowCoord.xy, vec2(0.0))) ||
        any(greaterThan(vShadowCoord.xy, vec2(1.0))))
        return 1.0;
    // One filtered lookup compares the four nearest texels, which softens the edges enough.
    return texture(uShadowMap, vShadowCoord);
}
void main() {
    fragColor = vec4(vBase + vDirect * Lit(), 1.0);
}
)";

constexpr const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(void main() {}
)";

/// Takes clip space to shadow-map texture space: [-1, 1] to [0, 1] on every axis.
const Mat4 kClipToTexture(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f,
                          0.5f, 0.5f, 0.5f, 1.0f);

/// Shadow lookups step off the surface by this share of a shadow texel.
constexpr float kNormalOffsetTexels = 1.5f;

const void* BufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace

Renderer::Renderer(const RenderSettings& settings) : settings_(settings) {
    RequireGlVersion("the renderer");
    try {
        sceneProgram_ = LinkProgram(kSceneVertex, kSceneFragment, "renderer's scene");
        depthProgram_ = LinkProgram(kDepthVertex, kDepthFragment, "renderer's shadow depth");
    } catch (...) {
        if (sceneProgram_) glDeleteProgram(sceneProgram_);
        throw;
    }
    scene_ = SceneUniforms{glGetUniformLocation(sceneProgram_, "uViewProjection"),
                           glGetUniformLocation(sceneProgram_, "uShadowMatrix"),
                           glGetUniformLocation(sceneProgram_, "uNormalOffset"),
                           glGetUniformLocation(sceneProgram_, "uLightDirection"),
                           glGetUniformLocation(sceneProgram_, "uLightColor"),
                           glGetUniformLocation(sceneProgram_, "uAmbient"),
                           glGetUniformLocation(sceneProgram_, "uEmissive"),
                           glGetUniformLocation(sceneProgram_, "uShadows"),
                           glGetUniformLocation(sceneProgram_, "uShadowMap")};
    depthViewProjection_ = glGetUniformLocation(depthProgram_, "uLightViewProjection");

    for (int shape = 0; shape < kMeshShapeCount; ++shape)
        CreateMesh(meshes_[static_cast<std::size_t>(shape)],
                   BuildMesh(static_cast<MeshShape>(shape)), true);
    // Particles are tiny: the plainest sphere reads as one. They cast no shadows.
    CreateMesh(particleMesh_, BuildIcosphere(0.5f, 0), false);
}

Renderer::~Renderer() {
    for (GpuMesh& mesh : meshes_) DestroyMesh(mesh);
    DestroyMesh(particleMesh_);
    glDeleteProgram(sceneProgram_);
    glDeleteProgram(depthProgram_);
    for (ShadowMap* map : {&standingMap_, &frameMaps_[0].map, &frameMaps_[1].map}) {
        glDeleteFramebuffers(1, &map->buffer);
        glDeleteTextures(1, &map->texture);
    }
}

void Renderer::CreateMesh(GpuMesh& mesh, const MeshData& data, bool castsShadows) {
    // Corners that faces share with the same normal (the corners of one flat face) are stored
    // once: the vertex shader then runs once per corner of a face instead of once per triangle.
    std::vector<MeshVertex> corners;
    std::vector<GLushort> indices;
    std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, GLushort> known;
    for (const MeshVertex& vertex : data.vertices) {
        const auto key = std::make_pair(
            std::array<float, 3>{vertex.position.x, vertex.position.y, vertex.position.z},
            std::array<float, 3>{vertex.normal.x, vertex.normal.y, vertex.normal.z});
        const auto [at, added] = known.emplace(key, static_cast<GLushort>(corners.size()));
        if (added) corners.push_back(vertex);
        indices.push_back(at->second);
    }
    if (corners.size() > 65535)
        throw RenderError("a built-in mesh has more corners than 16-bit indices reach");
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(MeshVertex)),
                 corners.data(), GL_STATIC_DRAW);
    CreateStream(mesh, mesh.view);
    if (castsShadows) CreateStream(mesh, mesh.shadow);
    // The index buffer is bound through a vertex array, which holds that binding.
    glBindVertexArray(mesh.view.vertexArray);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void Renderer::CreateStream(const GpuMesh& mesh, InstanceStream& stream) {
    glGenVertexArrays(1, &stream.vertexArray);
    glGenBuffers(1, &stream.buffer);
    glBindVertexArray(stream.vertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glEnableVertexAttribArray(kPositionSlot);
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          BufferOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormalSlot);
    glVertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          BufferOffset(offsetof(MeshVertex, normal)));
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kModelSlot + column);
        glVertexAttribPointer(kModelSlot + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              BufferOffset(offsetof(InstanceData, model) + column * sizeof(Vec4)));
        glVertexAttribDivisor(kModelSlot + column, 1);
    }
    glEnableVertexAttribArray(kColorSlot);
    glVertexAttribPointer(kColorSlot, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          BufferOffset(offsetof(InstanceData, color)));
    glVertexAttribDivisor(kColorSlot, 1);
}

void Renderer::DestroyMesh(GpuMesh& mesh) {
    for (InstanceStream* stream : {&mesh.view, &mesh.shadow}) {
        glDeleteVertexArrays(1, &stream->vertexArray);
        glDeleteBuffers(1, &stream->buffer);
    }
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    mesh = GpuMesh{};
}

void Renderer::Upload(InstanceStream& stream, std::span<const InstanceData> instances) {
    stream.count = static_cast<GLsizei>(instances.size());
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    if (instances.size() > stream.capacity) {
        // Grow by doubling, so a scene that fills up settles on one size.
        stream.capacity = std::max({instances.size(), stream.capacity * 2, std::size_t{64}});
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(stream.capacity * sizeof(InstanceData)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size_bytes()),
                    instances.data());
}

void Renderer::DrawStream(const GpuMesh& mesh, const InstanceStream& stream) {
    if (stream.count == 0) return;
    glBindVertexArray(stream.vertexArray);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            stream.count);
    ++stats_.drawCalls;
}

void Renderer::CreateShadowMap(ShadowMap& map, int size) {
    if (!map.buffer) {
        glGenFramebuffers(1, &map.buffer);
        glGenTextures(1, &map.texture);
    }
    glBindTexture(GL_TEXTURE_2D, map.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // What lies beside the map is lit by the scene shader's own test: OpenGL ES has no border
    // colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, map.buffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw RenderError("the driver refuses a " + std::to_string(size) + "x" +
                          std::to_string(size) + " shadow map");
}

void Renderer::CreateShadowMaps(int size) {
    if (size == shadowSize_) return;
    CreateShadowMap(standingMap_, size);
    shadowSize_ = size;
    standingValid_ = false;
    for (FrameMap& frame : frameMaps_) frame.copied = false;
}

bool Renderer::StandingCastersHold() {
    if (!standingValid_ || standingMatrix_ != drawList_.ShadowMatrix()) return false;
    bool anyMoving = false, anyMoved = false;
    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        const auto index = static_cast<std::size_t>(shape);
        const std::span<const InstanceData> casters =
            drawList_.Casters(static_cast<MeshShape>(shape));
        const CasterCache& cache = casters_[index];
        if (casters.size() != cache.standing.size()) return false;
        for (std::size_t i = 0; i < casters.size(); ++i) {
            // Byte for byte: a standing caster that moved by any amount changes the map.
            const bool moved = std::memcmp(&casters[i], &cache.last[i], sizeof(InstanceData)) != 0;
            if (cache.standing[i] && moved) return false;
            if (!cache.standing[i]) {
                anyMoving = true;
                anyMoved = anyMoved || moved;
            }
        }
    }
    // Casters that moved once and have stood still since join the standing map again, so a
    // scene that comes to rest needs no frame map.
    return !anyMoving || anyMoved;
}

void Renderer::SortCasters(bool regroup) {
    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        const auto index = static_cast<std::size_t>(shape);
        const std::span<const InstanceData> casters =
            drawList_.Casters(static_cast<MeshShape>(shape));
        CasterCache& cache = casters_[index];
        if (regroup) {
            // A caster that stood still since the last frame counts as standing; when the list
            // itself changed nothing can be told, and all stand until they move.
            const bool comparable = cache.last.size() == casters.size();
            cache.standing.resize(casters.size());
            for (std::size_t i = 0; i < casters.size(); ++i)
                cache.standing[i] = !comparable || std::memcmp(&casters[i], &cache.last[i],
                                                               sizeof(InstanceData)) == 0;
            cache.last.assign(casters.begin(), casters.end());
        }
        cache.moving.clear();
        for (std::size_t i = 0; i < casters.size(); ++i)
            if (!cache.standing[i]) {
                cache.moving.push_back(casters[i]);
                cache.last[i] = casters[i];
            }
    }
}

void Renderer::DrawCasters(GLuint map, bool standing) {
    glBindFramebuffer(GL_FRAMEBUFFER, map);
    glViewport(0, 0, shadowSize_, shadowSize_);
    if (standing) glClear(GL_DEPTH_BUFFER_BIT);
    // Only back faces go into the map: a lit face then never meets its own depth.
    glCullFace(GL_FRONT);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(drawList_.ShadowMatrix()));
    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        const auto index = static_cast<std::size_t>(shape);
        CasterCache& cache = casters_[index];
        if (standing) {
            cache.scratch.clear();
            for (std::size_t i = 0; i < cache.last.size(); ++i)
                if (cache.standing[i]) cache.scratch.push_back(cache.last[i]);
            Upload(meshes_[index].shadow, cache.scratch);
        } else {
            Upload(meshes_[index].shadow, cache.moving);
        }
        DrawStream(meshes_[index], meshes_[index].shadow);
    }
    glCullFace(GL_BACK);
}

Renderer::TexelRect Renderer::MovingCastersRect() const {
    const Mat4& shadowMatrix = drawList_.ShadowMatrix();
    const float size = static_cast<float>(shadowSize_);
    // Texels per world unit: the matrix's first row is the light's right axis divided by half
    // the width of the map in the world.
    const float texelsPerUnit =
        0.5f * size * glm::length(Vec3(shadowMatrix[0][0], shadowMatrix[1][0], shadowMatrix[2][0]));
    Vec2 low(size), high(0.0f);
    for (int shape = 0; shape < kMeshShapeCount; ++shape)
        for (const InstanceData& caster : casters_[static_cast<std::size_t>(shape)].moving) {
            const Vec4 clip = shadowMatrix * caster.model[3];
            const Vec2 centre = (Vec2(clip) * 0.5f + 0.5f) * size;
            // One texel more on each side takes in every texel a triangle edge touches.
            const float radius =
                InstanceRadius(caster, static_cast<MeshShape>(shape)) * texelsPerUnit + 1.0f;
            low = glm::min(low, centre - radius);
            high = glm::max(high, centre + radius);
        }
    TexelRect rect;
    rect.x0 = std::clamp(static_cast<int>(std::floor(low.x)), 0, shadowSize_);
    rect.y0 = std::clamp(static_cast<int>(std::floor(low.y)), 0, shadowSize_);
    rect.x1 = std::clamp(static_cast<int>(std::ceil(high.x)), 0, shadowSize_);
    rect.y1 = std::clamp(static_cast<int>(std::ceil(high.y)), 0, shadowSize_);
    return rect;
}

GLuint Renderer::DrawShadowMaps(GLuint target) {
    const bool holds = StandingCastersHold();
    SortCasters(!holds);
    if (!holds) {
        DrawCasters(standingMap_.buffer, true);
        standingMatrix_ = drawList_.ShadowMatrix();
        standingValid_ = true;
        for (FrameMap& frame : frameMaps_) frame.copied = false;
        stats_.shadowRedrawn = true;
        stats_.standingRedrawn = true;
    }
    bool anyMoving = false;
    for (const CasterCache& cache : casters_) anyMoving = anyMoving || !cache.moving.empty();
    GLuint texture = standingMap_.texture;
    if (anyMoving) {
        // Made when first needed: the first frame, where nothing has moved yet, goes to the
        // screen sooner without it.
        FrameMap& frame = frameMaps_[nextFrameMap_];
        nextFrameMap_ = 1 - nextFrameMap_;
        if (frame.size != shadowSize_) {
            CreateShadowMap(frame.map, shadowSize_);
            frame.size = shadowSize_;
            frame.copied = false;
        }
        // The frame's map: the standing casters' depths, with the moving ones drawn over it.
        // Only where the moving casters were drawn when this map was last used and are drawn now
        // does it differ from the standing map, so only that is copied again: a whole map's copy
        // costs as much as shading the view on a software rasteriser.
        const TexelRect moving = MovingCastersRect();
        TexelRect copy{0, 0, shadowSize_, shadowSize_};
        if (frame.copied)
            copy =
                TexelRect{std::min(moving.x0, frame.drawn.x0), std::min(moving.y0, frame.drawn.y0),
                          std::max(moving.x1, frame.drawn.x1), std::max(moving.y1, frame.drawn.y1)};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, standingMap_.buffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.map.buffer);
        if (copy.x1 > copy.x0 && copy.y1 > copy.y0)
            glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1,
                              copy.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        DrawCasters(frame.map.buffer, false);
        frame.copied = true;
        frame.drawn = moving;
        texture = frame.map.texture;
        stats_.shadowRedrawn = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    return texture;
}

void Renderer::Draw(const Scene& scene, int width, int height) {
    if (width <= 0 || height <= 0)
        throw RenderError("cannot draw a frame of " + std::to_string(width) + "x" +
                          std::to_string(height) + " pixels");
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const auto target = static_cast<GLuint>(bound);
    stats_ = RenderStats{};
    drawList_.defaultLight = settings_.defaultLight;
    const bool shadows = settings_.shadows && settings_.shadowFit.mapSize > 0;
    drawList_.Gather(scene, shadows ? &settings_.shadowFit : nullptr);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    if (drawList_.HasCamera()) {
        DrawView(target, width, height);
    } else {
        glViewport(0, 0, width, height);
        const Color& clear = settings_.noCameraColor;
        glClearColor(clear.x, clear.y, clear.z, clear.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    glBindVertexArray(0);
    glUseProgram(0);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void Renderer::DrawView(GLuint target, int width, int height) {
    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        GpuMesh& mesh = meshes_[static_cast<std::size_t>(shape)];
        Upload(mesh.view, drawList_.Visible(static_cast<MeshShape>(shape)));
    }
    Upload(particleMesh_.view, drawList_.Particles());

    const ViewData& view = drawList_.View();
    const LightData& light = drawList_.Light();
    const bool shadows = drawList_.HasShadows();
    Mat4 shadowMatrix(1.0f);
    GLuint shadowTexture = 0;
    float normalOffset = 0.0f;
    if (shadows) {
        CreateShadowMaps(ShadowMapTexels(settings_.shadowFit));
        shadowTexture = DrawShadowMaps(target);
        shadowMatrix = kClipToTexture * drawList_.ShadowMatrix();
        // One shadow texel in world units: the matrix's first row is the light's right axis
        // divided by the width of the map in the world.
        const Vec3 mapRight(shadowMatrix[0][0], shadowMatrix[1][0], shadowMatrix[2][0]);
        normalOffset =
            kNormalOffsetTexels / (static_cast<float>(shadowSize_) * glm::length(mapRight));
        stats_.shadowPass = true;
    }

    glViewport(0, 0, width, height);
    // A view that mirrors the world turns every front face clockwise on the screen.
    glFrontFace(glm::determinant(glm::mat3(view.view)) < 0.0f ? GL_CW : GL_CCW);
    const Color& clear = view.clearColor;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(sceneProgram_);
    glUniformMatrix4fv(scene_.viewProjection, 1, GL_FALSE,
                       glm::value_ptr(view.projection * view.view));
    glUniformMatrix4fv(scene_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1f(scene_.normalOffset, normalOffset);
    glUniform3fv(scene_.lightDirection, 1, glm::value_ptr(light.direction));
    glUniform3fv(scene_.lightColor, 1, glm::value_ptr(light.color));
    glUniform3fv(scene_.ambient, 1, glm::value_ptr(light.ambient));
    glUniform1i(scene_.shadows, shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(scene_.shadowMap, 0);

    // Particles glow: they show their own colour whatever the light.
    glUniform1f(scene_.emissive, 1.0f);
    DrawStream(particleMesh_, particleMesh_.view);
    // The shapes with the fewest instances first: props before the ground they stand on, so the
    // depth test skips the ground where they cover it.
    std::array<const GpuMesh*, kMeshShapeCount> order;
    for (std::size_t shape = 0; shape < order.size(); ++shape) order[shape] = &meshes_[shape];
    std::sort(order.begin(), order.end(),
              [](const GpuMesh* a, const GpuMesh* b) { return a->view.count < b->view.count; });
    glUniform1f(scene_.emissive, 0.0f);
    for (const GpuMesh* mesh : order) DrawStream(*mesh, mesh->view);
    stats_.instances = drawList_.InstanceCount();
}

FrameImage Renderer::ReadPixels(int width, int height) {
    FrameImage image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL counts rows from the bottom; pictures start at the top.
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    return image;
}

}  // namespace platform
