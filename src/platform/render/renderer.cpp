/*
 * Draws a scene's instanced meshes with one directional light and shadows. Each Draw gathers
 * instance lists into drawList_, brings the shadow maps up to date, splits the visible instances
 * by whether moving shadows can reach them, and then shades each group with its own program.
 * Shadows come from two depth maps: a large one for casters standing still, kept from frame to
 * frame, and a small one for moving casters, rasterised in memory and uploaded. The steps depend
 * on each other's results, so shadows must precede the split, and the split must precede shading.
 * GL calls go to the current context, so that context must be current for every method, the
 * destructor included.
 */
#include "platform/render/renderer.h"

#include "platform/render/gl_context.h"
#include "platform/render/gl_program.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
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
// The model matrix fills slots 2 to 5, so the colour starts at 6. These numbers must match the
// layout locations written in the shaders.
constexpr GLuint kColorSlot = 6;

// Works out all lighting but the shadow. The sky's share follows the normal's height: 1.0 facing
// up, 0.8 facing sideways, 0.6 facing down. With uEmissive at 1, vBase becomes the plain colour
// and vDirect becomes zero, so neither light nor shadow changes the result. The flat outputs take
// one corner's value for the whole triangle, which is exact as long as its corners share a normal.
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

// Yields two programs from one source: with MOVING_SHADOWS defined, a second map is looked up and
// the darker answer wins, so a point is lit only where both maps let light through. A shadow
// scales vDirect alone; vBase, the sky's share or a glowing colour, stays whole.
constexpr const char* kSceneFragment = R"(flat in vec3 vBase;
flat in vec3 vDirect;
in vec3 vShadowCoord;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
#ifdef MOVING_SHADOWS
uniform sampler2DShadow uMovingMap;
uniform vec4 uMovingRect;
#endif
out vec4 fragColor;
float Lit() {
    // Outside the map everything is lit: past its far plane, and beside it (the texture clamps
    // to its edge, whose depths would otherwise stretch out over the world).
    if (uShadows == 0 || vShadowCoord.z > 1.0 || any(lessThan(vShadowCoord.xy, vec2(0.0))) ||
        any(greaterThan(vShadowCoord.xy, vec2(1.0))))
        return 1.0;
    // One filtered lookup compares the four nearest texels, which softens the edges enough.
    float lit = texture(uShadowMap, vShadowCoord);
#ifdef MOVING_SHADOWS
    // The moving casters' map covers a rectangle of the standing one, texel for texel, and is
    // lit all round its edge, which it clamps to.
    vec3 moving = vec3((vShadowCoord.xy - uMovingRect.xy) * uMovingRect.zw, vShadowCoord.z);
    lit = min(lit, texture(uMovingMap, moving));
#endif
    return lit;
}
void main() {
    fragColor = vec4(vBase + vDirect * Lit(), 1.0);
}
)";

// Reads the same position and model slots as the scene shader, so both programs can draw from
// vertex arrays laid out by CreateStream.
constexpr const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Depth is written without any shader output, but OpenGL ES still needs a fragment shader to link
// a program.
constexpr const char* kDepthFragment = R"(void main() {}
)";

/// Takes clip space to shadow-map texture space: [-1, 1] to [0, 1] on every axis.
const Mat4 kClipToTexture(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f,
                          0.5f, 0.5f, 0.5f, 1.0f);

/// Shadow lookups step off the surface by this share of a shadow texel.
constexpr float kNormalOffsetTexels = 1.5f;

/// How far beyond its own outline, in shadow texels, a surface may read the shadow map: the
/// normal offset, and the texel on each side that a filtered lookup compares.
constexpr float kLookupReachTexels = kNormalOffsetTexels + 1.5f;

/// How the shadow maps bound to GL_TEXTURE_2D are read: one filtered lookup compares the four
/// nearest depths with the surface's. What lies beside a map is lit by the scene shader's own
/// test: OpenGL ES has no border colour.
void SetShadowSampling() {
    // The default minifying filter reads mipmap levels. These maps have level 0 alone, so with the
    // default the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow lookup is undefined without comparison turned on, and OpenGL ES allows
    // linear filtering of depth formats only with it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A surface counts as lit where its depth is at most the stored one: 0.4 against 0.5 gives 1,
    // 0.6 against 0.5 gives 0. Filtering averages the answers, not the depths, so midway between
    // four texels with one in shadow the result is 0.75.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// With a buffer bound, glVertexAttribPointer takes a byte offset into it, but its parameter is
// still typed as a pointer.
const void* BufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace

// Links the standing program and the depth program and builds the meshes. The program for moving
// shadows waits until DrawView first needs it, and the standing shadow map until a frame has
// shadows.
Renderer::Renderer(const RenderSettings& settings) : settings_(settings) {
    RequireGlVersion("the renderer");
    try {
        standingScene_ = LinkSceneProgram(false);
        depthProgram_ = LinkProgram(kDepthVertex, kDepthFragment, "renderer's shadow depth");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the first program has to be
        // deleted here if the second fails to link.
        if (standingScene_.program) glDeleteProgram(standingScene_.program);
        throw;
    }
    depthViewProjection_ = glGetUniformLocation(depthProgram_, "uLightViewProjection");

    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        const auto index = static_cast<std::size_t>(shape);
        // The outline is a copy of the mesh kept in memory: DrawMovingCasters rasterises from it,
        // without reading GL buffers back.
        CreateMesh(meshes_[index], BuildMesh(static_cast<MeshShape>(shape)), &outlines_[index]);
    }
    // Lit wherever it is read: the moving casters' map of a frame in which none move.
    noMovingMap_ = CreateMovingMap(TexelRect{0, 0, 1, 1}, std::array{1.0f});
    // movingMap_ equal to noMovingMap_ is the sign, used throughout, that no moving caster has a
    // map this frame.
    movingMap_ = noMovingMap_;
    // Particles are tiny: the plainest sphere reads as one. They cast no shadows.
    CreateMesh(particleMesh_, BuildIcosphere(0.5f, 0), nullptr);
}

// Names that were never generated are still 0, which the glDelete calls ignore. That covers a
// standing map no frame asked for and the particle mesh's unused streams.
Renderer::~Renderer() {
    for (GpuMesh& mesh : meshes_) DestroyMesh(mesh);
    DestroyMesh(particleMesh_);
    glDeleteProgram(standingScene_.program);
    if (movingScene_.program) glDeleteProgram(movingScene_.program);
    glDeleteProgram(depthProgram_);
    glDeleteFramebuffers(1, &standingMap_.buffer);
    glDeleteTextures(1, &standingMap_.texture);
    // Has to come before noMovingMap_ is deleted: it compares the two names to tell whether there
    // is a separate texture to free.
    DropMovingMap();
    glDeleteTextures(1, &noMovingMap_);
}

Renderer::SceneProgram Renderer::LinkSceneProgram(bool movingShadows) {
    SceneProgram scene;
    if (movingShadows) {
        // The define has to stand ahead of the shader's first #ifdef. The string must also outlive
        // the LinkProgram call, which receives a bare pointer into it.
        const std::string fragment = std::string("#define MOVING_SHADOWS\n") + kSceneFragment;
        scene.program = LinkProgram(kSceneVertex, fragment.c_str(), "renderer's moving shadows");
    } else {
        scene.program = LinkProgram(kSceneVertex, kSceneFragment, "renderer's scene");
    }
    const GLuint program = scene.program;
    // The values follow the order of SceneUniforms' fields. A uniform the program lacks, such as
    // uMovingMap without MOVING_SHADOWS, gets location -1, and glUniform calls ignore that, so
    // UseSceneProgram can set the same list for both programs.
    scene.uniforms = SceneUniforms{glGetUniformLocation(program, "uViewProjection"),
                                   glGetUniformLocation(program, "uShadowMatrix"),
                                   glGetUniformLocation(program, "uNormalOffset"),
                                   glGetUniformLocation(program, "uLightDirection"),
                                   glGetUniformLocation(program, "uLightColor"),
                                   glGetUniformLocation(program, "uAmbient"),
                                   glGetUniformLocation(program, "uEmissive"),
                                   glGetUniformLocation(program, "uShadows"),
                                   glGetUniformLocation(program, "uShadowMap"),
                                   glGetUniformLocation(program, "uMovingMap"),
                                   glGetUniformLocation(program, "uMovingRect")};
    return scene;
}

// Turns a plain triangle list into indexed GL buffers, with one instance stream for the view and,
// when an outline is asked for, two more for shadows. A null outline marks a mesh that casts none.
void Renderer::CreateMesh(GpuMesh& mesh, const MeshData& data, CasterOutline* outline) {
    // Corners that faces share with the same normal (the corners of one flat face) are stored
    // once: the vertex shader then runs once per corner of a face instead of once per triangle.
    std::vector<MeshVertex> corners;
    std::vector<GLushort> indices;
    std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, GLushort> known;
    for (const MeshVertex& vertex : data.vertices) {
        const auto key = std::make_pair(
            std::array<float, 3>{vertex.position.x, vertex.position.y, vertex.position.z},
            std::array<float, 3>{vertex.normal.x, vertex.normal.y, vertex.normal.z});
        // emplace leaves an existing entry alone and returns it, so a repeated corner gets its
        // first index. A flat quad given as six vertices stores four corners, with indices such as
        // 0, 1, 2, 0, 2, 3. The match is exact: corners that differ by a rounding error stay
        // apart.
        const auto [at, added] = known.emplace(key, static_cast<GLushort>(corners.size()));
        if (added) corners.push_back(vertex);
        indices.push_back(at->second);
    }
    // Past this count the casts above may have wrapped, so the indices cannot be used. The check
    // comes before this mesh has any GL buffer.
    if (corners.size() > 65535)
        throw RenderError("a built-in mesh has more corners than 16-bit indices reach");
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(MeshVertex)),
                 corners.data(), GL_STATIC_DRAW);
    CreateStream(mesh, mesh.view);
    // movingShadowView takes the instances that moving shadows may reach, and shadow takes the
    // standing casters. They share the mesh's vertex and index buffers and differ in instance
    // data.
    if (outline) {
        CreateStream(mesh, mesh.movingShadowView);
        CreateStream(mesh, mesh.shadow);
        outline->corners.clear();
        for (const MeshVertex& corner : corners) outline->corners.push_back(corner.position);
        outline->triangles = indices;
    }
    // The index buffer is bound through a vertex array, which holds that binding.
    glBindVertexArray(mesh.view.vertexArray);
    // One upload serves every stream of the mesh, because each vertex array refers to the same
    // index buffer by name.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// Records in one vertex array where a draw finds everything: corners and indices from the mesh,
// model matrix and colour from the stream's own buffer. That buffer has no storage yet; Upload
// gives it some.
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
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the switch to
    // the instance buffer has to fall between the corner attributes and the instance ones.
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    // A mat4 attribute occupies four vec4 slots, and each column has to be enabled and described
    // by itself. The columns start 16 bytes apart: 0, 16, 32 and 48 past the start of the model.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kModelSlot + column);
        glVertexAttribPointer(kModelSlot + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              BufferOffset(offsetof(InstanceData, model) + column * sizeof(Vec4)));
        // Moves on once per instance instead of once per corner, so all corners of an instance see
        // the same matrix.
        glVertexAttribDivisor(kModelSlot + column, 1);
    }
    glEnableVertexAttribArray(kColorSlot);
    glVertexAttribPointer(kColorSlot, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          BufferOffset(offsetof(InstanceData, color)));
    glVertexAttribDivisor(kColorSlot, 1);
}

void Renderer::DestroyMesh(GpuMesh& mesh) {
    for (InstanceStream* stream : {&mesh.view, &mesh.movingShadowView, &mesh.shadow}) {
        glDeleteVertexArrays(1, &stream->vertexArray);
        glDeleteBuffers(1, &stream->buffer);
    }
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    // Back to zero names and counts, so destroying the mesh again would do nothing.
    mesh = GpuMesh{};
}

// Replaces the stream's contents and sets how many instances DrawStream will draw. An empty list
// sets the count to 0 and keeps the buffer for later frames; old data past the count is not drawn.
void Renderer::Upload(InstanceStream& stream, std::span<const InstanceData> instances) {
    stream.count = static_cast<GLsizei>(instances.size());
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    if (instances.size() > stream.capacity) {
        // Grow by doubling, so a scene that fills up settles on one size.
        stream.capacity = std::max({instances.size(), stream.capacity * 2, std::size_t{64}});
        // From an empty stream, 10 instances reserve room for 64; 65 then reserve 128, and a jump
        // to 300 reserves exactly 300, being more than twice 128. The vertex array names the
        // buffer, not its storage, so it stays valid.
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

// Makes the map's objects on first use, and on later calls only gives the texture new storage at
// the new size. The map's framebuffer is left bound, so the caller has to bind its own target
// again before drawing the view.
void Renderer::CreateShadowMap(ShadowMap& map, int size) {
    if (!map.buffer) {
        glGenFramebuffers(1, &map.buffer);
        glGenTextures(1, &map.texture);
    }
    glBindTexture(GL_TEXTURE_2D, map.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    SetShadowSampling();
    glBindFramebuffer(GL_FRAMEBUFFER, map.buffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    const GLenum noColour = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are both switched off; some
    // desktop drivers would otherwise call the framebuffer incomplete.
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw RenderError("the driver refuses a " + std::to_string(size) + "x" +
                          std::to_string(size) + " shadow map");
}

void Renderer::CreateStandingMap(int size) {
    if (size == shadowSize_) return;
    CreateShadowMap(standingMap_, size);
    // Set after the map was accepted, so a new size the driver refuses is not recorded as the
    // current one.
    shadowSize_ = size;
    // New storage holds no depths. Clearing the flag also makes DrawShadowMaps take the path that
    // binds the frame's target again, which CreateShadowMap has just replaced.
    standingValid_ = false;
}

// Uploads finished depths as a texture the caller then owns. The span must hold Width() times
// Height() floats, row by row from the rectangle's low y edge, since GL reads that many without
// checking.
GLuint Renderer::CreateMovingMap(const TexelRect& rect, std::span<const float> depths) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, rect.Width(), rect.Height(), 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    SetShadowSampling();
    return texture;
}

// Tells whether the standing map can be used again. It cannot once the light's matrix, the number
// of casters of a shape or any standing caster has changed. It compares with the last frame's
// data, so it has to run before SortCasters overwrites that.
bool Renderer::StandingCastersHold() {
    if (!standingValid_ || standingMatrix_ != drawList_.ShadowMatrix()) return false;
    // With two moving casters, one stopping changes nothing: the other still moved, and the map
    // holds. When both match their last data, anyMoving is true and anyMoved false, so the answer
    // is no, and the regrouping that follows counts both as standing.
    bool anyMoving = false, anyMoved = false;
    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        const auto index = static_cast<std::size_t>(shape);
        const std::span<const InstanceData> casters =
            drawList_.Casters(static_cast<MeshShape>(shape));
        const CasterCache& cache = casters_[index];
        // This also guards the loop below: SortCasters gives standing and last the same length, so
        // equal sizes keep both lookups in range.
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
    // scene that comes to rest needs no moving casters' map.
    return !anyMoving || anyMoved;
}

// Brings each shape's caster cache up to this frame. With regroup, every caster is judged anew as
// standing or moving; without it the old split stays and only the moving casters' data is
// refreshed. Regrouping requires the standing map to be redrawn, since casters may have joined or
// left it.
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
            // Has to follow the comparison above, which needs the previous frame's data.
            cache.last.assign(casters.begin(), casters.end());
        }
        cache.moving.clear();
        for (std::size_t i = 0; i < casters.size(); ++i)
            if (!cache.standing[i]) {
                cache.moving.push_back(casters[i]);
                // Gives the next frame something current to compare with. Standing entries need no
                // refresh here, as they already match byte for byte.
                cache.last[i] = casters[i];
            }
    }
}

// Redraws the whole standing map from the casters SortCasters marked as standing. It leaves the
// map's framebuffer and viewport in place; DrawShadowMaps restores the first and DrawView the
// second.
void Renderer::DrawStandingCasters() {
    glBindFramebuffer(GL_FRAMEBUFFER, standingMap_.buffer);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only back faces go into the map: a lit face then never meets its own depth.
    glCullFace(GL_FRONT);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(drawList_.ShadowMatrix()));
    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        const auto index = static_cast<std::size_t>(shape);
        CasterCache& cache = casters_[index];
        cache.scratch.clear();
        for (std::size_t i = 0; i < cache.last.size(); ++i)
            if (cache.standing[i]) cache.scratch.push_back(cache.last[i]);
        Upload(meshes_[index].shadow, cache.scratch);
        DrawStream(meshes_[index], meshes_[index].shadow);
    }
    // The view is drawn next and relies on the back-face culling that Draw set up.
    glCullFace(GL_BACK);
}

// Read from right to left: world to the light's clip space, then to 0 to 1, then x and y to
// texels. On a map of 2048 texels, clip x of 0 becomes 0.5 and then 1024. Depth stays between 0
// and 1, as the depth maps store it.
Mat4 Renderer::WorldToTexels() const {
    const auto size = static_cast<float>(shadowSize_);
    return glm::scale(Mat4(1.0f), Vec3(size, size, 1.0f)) * kClipToTexture *
           drawList_.ShadowMatrix();
}

float Renderer::TexelsPerUnit() const {
    // The matrix's first row is the light's right axis divided by half the width of the map in
    // the world.
    const Mat4& shadowMatrix = drawList_.ShadowMatrix();
    // For a map 100 units wide the row's length is 1/50, so with 2048 texels this gives 0.5 * 2048
    // * 0.02 = 20.48 texels per unit, the same as 2048 / 100.
    return 0.5f * static_cast<float>(shadowSize_) *
           glm::length(Vec3(shadowMatrix[0][0], shadowMatrix[1][0], shadowMatrix[2][0]));
}

// Finds the part of the standing map that the moving casters can cover, from a circle around each
// one. Keeping the small map to this rectangle saves both rasterising and uploading the rest.
TexelRect Renderer::MovingCastersRect() const {
    const Mat4 toTexels = WorldToTexels();
    const float texelsPerUnit = TexelsPerUnit();
    // Starts inside out, so the first caster sets both corners. With no moving caster it stays
    // that way and the low edge ends up beyond the high one.
    Vec2 low(static_cast<float>(shadowSize_)), high(0.0f);
    for (int shape = 0; shape < kMeshShapeCount; ++shape)
        for (const InstanceData& caster : casters_[static_cast<std::size_t>(shape)].moving) {
            // The fourth column is the instance's position in the world. The light's projection is
            // parallel, so no division by w is needed.
            const Vec2 centre(toTexels * caster.model[3]);
            // One texel more on each side takes in every texel a triangle edge touches.
            const float radius =
                InstanceRadius(caster, static_cast<MeshShape>(shape)) * texelsPerUnit + 1.0f;
            low = glm::min(low, centre - radius);
            high = glm::max(high, centre + radius);
        }
    TexelRect rect;
    // Rounding outwards keeps partly covered texels: a centre of 100.3 with a radius of 5 spans
    // 95.3 to 105.3 and gives 95 to 106. Clamping squeezes a caster wholly beside the map to zero
    // width at the edge.
    rect.x0 = std::clamp(static_cast<int>(std::floor(low.x)), 0, shadowSize_);
    rect.y0 = std::clamp(static_cast<int>(std::floor(low.y)), 0, shadowSize_);
    rect.x1 = std::clamp(static_cast<int>(std::ceil(high.x)), 0, shadowSize_);
    rect.y1 = std::clamp(static_cast<int>(std::ceil(high.y)), 0, shadowSize_);
    return rect;
}

// Returns to the state in which no caster moves. The shared 1x1 texture is not deleted, and the
// rectangle stays one texel wide because UseSceneProgram divides by its size.
void Renderer::DropMovingMap() {
    if (movingMap_ != noMovingMap_) glDeleteTextures(1, &movingMap_);
    movingMap_ = noMovingMap_;
    movingRect_ = TexelRect{0, 0, 1, 1};
}

void Renderer::DrawMovingCasters() {
    DropMovingMap();
    const TexelRect rect = MovingCastersRect();
    // Nothing moves, or what moves lies beside the map. movingMap_ then stays at the shared lit
    // texture, which sends every receiver to the cheaper program.
    if (rect.Empty()) return;
    movingRaster_.Clear(rect);
    const Mat4 toMap = WorldToTexels();
    for (std::size_t shape = 0; shape < casters_.size(); ++shape) {
        const CasterOutline& outline = outlines_[shape];
        // Back faces again, as in the standing map, so both maps treat a lit face alike. The
        // rectangle's depths are in whole-map texels, so the matrix needs no shift for its corner.
        for (const InstanceData& caster : casters_[shape].moving)
            movingRaster_.DrawBackFaces(toMap * caster.model, outline.corners, outline.triangles);
    }
    // A new texture every frame: one the previous frame's view still reads would make the
    // upload wait until that view is drawn.
    movingMap_ = CreateMovingMap(rect, movingRaster_.Depths());
    movingRect_ = rect;
    stats_.shadowRedrawn = true;
}

// Brings both maps up to date for this frame. The standing map is redrawn only if it no longer
// holds; the moving casters' map is made anew each time. `target` is the framebuffer the view goes
// to.
void Renderer::DrawShadowMaps(GLuint target) {
    const bool holds = StandingCastersHold();
    SortCasters(!holds);
    if (!holds) {
        DrawStandingCasters();
        // The standing pass left its own framebuffer bound, and the view would otherwise be drawn
        // into the shadow map. The moving pass binds no framebuffer, so nothing needs restoring
        // after it.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        standingMatrix_ = drawList_.ShadowMatrix();
        standingValid_ = true;
        stats_.shadowRedrawn = true;
        stats_.standingRedrawn = true;
    }
    DrawMovingCasters();
}

// Draws one frame into whichever framebuffer the caller has bound, and throws when either side is
// not positive. Settings are read anew on each call, so changes take effect with the next frame.
void Renderer::Draw(const Scene& scene, int width, int height) {
    if (width <= 0 || height <= 0)
        throw RenderError("cannot draw a frame of " + std::to_string(width) + "x" +
                          std::to_string(height) + " pixels");
    GLint bound = 0;
    // Shadow passes bind other framebuffers, so the caller's has to be remembered to return to it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const auto target = static_cast<GLuint>(bound);
    stats_ = RenderStats{};
    drawList_.defaultLight = settings_.defaultLight;
    const bool shadows = settings_.shadows && settings_.shadowFit.mapSize > 0;
    // A null fit asks for no shadows; DrawView then follows HasShadows rather than the settings.
    drawList_.Gather(scene, shadows ? &settings_.shadowFit : nullptr);

    // Overlays and other passes may leave any state behind, so nothing is assumed. The depth mask
    // and the scissor test matter to the clears as well: a masked depth buffer would not be
    // cleared, and a scissor would limit the clear to its rectangle.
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
        // Without a camera the frame is just a background colour, and no shadow map is touched.
        glViewport(0, 0, width, height);
        const Color& clear = settings_.noCameraColor;
        glClearColor(clear.x, clear.y, clear.z, clear.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A later pass that binds an index buffer would otherwise change the binding stored in the
    // last mesh's vertex array.
    glBindVertexArray(0);
    glUseProgram(0);
    // A mirrored view may have left this at clockwise. The next frame's standing shadow pass runs
    // before DrawView chooses a winding, and would then put front faces into the map.
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Uploads the visible instances in two groups: those a moving shadow may fall on go to
// movingShadowView, the rest to view. It reads movingMap_ and movingRect_, so it has to run after
// the shadow maps are settled.
void Renderer::SortReceivers() {
    if (movingMap_ == noMovingMap_) {
        for (int shape = 0; shape < kMeshShapeCount; ++shape) {
            GpuMesh& mesh = meshes_[static_cast<std::size_t>(shape)];
            Upload(mesh.view, drawList_.Visible(static_cast<MeshShape>(shape)));
            // Sets the count to zero; last frame's receivers would otherwise be drawn a second
            // time.
            Upload(mesh.movingShadowView, {});
        }
        return;
    }
    const Mat4 toTexels = WorldToTexels();
    const float texelsPerUnit = TexelsPerUnit();
    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        const auto index = static_cast<std::size_t>(shape);
        GpuMesh& mesh = meshes_[index];
        const std::span<const InstanceData> visible =
            drawList_.Visible(static_cast<MeshShape>(shape));
        // Most of the view lies beyond the moving casters' reach and reads the standing map
        // alone: a software rasteriser shades every pixel with every lookup its program has.
        Receivers& receivers = receivers_[index];
        receivers.beyond.clear();
        receivers.within.clear();
        for (const InstanceData& instance : visible) {
            const Vec2 centre(toTexels * instance.model[3]);
            const float radius =
                InstanceRadius(instance, static_cast<MeshShape>(shape)) * texelsPerUnit +
                kLookupReachTexels;
            // Tests the square around the instance against the rectangle, whatever its depth, so
            // it may take in too many but misses none within reach. With x0 at 500 and a radius of
            // 20 + 3 texels, a centre at 480 reaches 503 and counts as within, while one at 470
            // reaches 493 and does not.
            const bool within = centre.x + radius > static_cast<float>(movingRect_.x0) &&
                                centre.x - radius < static_cast<float>(movingRect_.x1) &&
                                centre.y + radius > static_cast<float>(movingRect_.y0) &&
                                centre.y - radius < static_cast<float>(movingRect_.y1);
            (within ? receivers.within : receivers.beyond).push_back(instance);
        }
        Upload(mesh.view, receivers.beyond);
        Upload(mesh.movingShadowView, receivers.within);
    }
}

// Makes a scene program current and sets all its uniforms. Uniform values belong to a program, so
// switching to the other one needs this call again. `frame.light` must be set.
void Renderer::UseSceneProgram(const SceneProgram& scene, const SceneFrame& frame) {
    const SceneUniforms& uniforms = scene.uniforms;
    glUseProgram(scene.program);
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glUniformMatrix4fv(uniforms.shadowMatrix, 1, GL_FALSE, glm::value_ptr(frame.shadowMatrix));
    glUniform1f(uniforms.normalOffset, frame.normalOffset);
    glUniform3fv(uniforms.lightDirection, 1, glm::value_ptr(frame.light->direction));
    glUniform3fv(uniforms.lightColor, 1, glm::value_ptr(frame.light->color));
    glUniform3fv(uniforms.ambient, 1, glm::value_ptr(frame.light->ambient));
    glUniform1i(uniforms.shadows, frame.shadows ? 1 : 0);
    // Texture units, not texture names: the standing map is read from unit 0 and the moving
    // casters' map from unit 1, where DrawView binds them.
    glUniform1i(uniforms.shadowMap, 0);
    glUniform1i(uniforms.movingMap, 1);
    // From the standing map's texture space to the moving casters' map.
    const auto size = static_cast<float>(std::max(shadowSize_, 1));
    // The shader subtracts the first pair and multiplies by the second. On a map of 2048 with x0
    // at 512 and a width of 256, these are 0.25 and 8, so texel 640, at 0.3125, lands on 0.5, the
    // middle of the small map.
    glUniform4f(uniforms.movingRect, static_cast<float>(movingRect_.x0) / size,
                static_cast<float>(movingRect_.y0) / size,
                size / static_cast<float>(movingRect_.Width()),
                size / static_cast<float>(movingRect_.Height()));
    glUniform1f(uniforms.emissive, 0.0f);
}

// Draws the scene through its camera: shadow maps first, then the split of receivers, then the
// shading. `target` must be the bound framebuffer on entry.
void Renderer::DrawView(GLuint target, int width, int height) {
    const ViewData& view = drawList_.View();
    SceneFrame frame;
    frame.viewProjection = view.projection * view.view;
    frame.light = &drawList_.Light();
    frame.shadows = drawList_.HasShadows();
    if (frame.shadows) {
        // Has to come first: the size of the map enters every conversion to texels in the shadow
        // steps.
        CreateStandingMap(ShadowMapTexels(settings_.shadowFit));
        DrawShadowMaps(target);
        frame.shadowMatrix = kClipToTexture * drawList_.ShadowMatrix();
        // One shadow texel in world units: the matrix's first row is the light's right axis
        // divided by the width of the map in the world.
        const Vec3 mapRight(frame.shadowMatrix[0][0], frame.shadowMatrix[1][0],
                            frame.shadowMatrix[2][0]);
        // For a map 100 units wide with 2048 texels the row's length is 0.01, which gives 1.5 /
        // 20.48, or about 0.073 units. The offset grows with the texel, as does the depth error it
        // has to clear.
        frame.normalOffset =
            kNormalOffsetTexels / (static_cast<float>(shadowSize_) * glm::length(mapRight));
        stats_.shadowPass = true;
    } else {
        // A moving map left from a frame with shadows would make SortReceivers split the view by a
        // matrix that no longer applies.
        DropMovingMap();
    }
    SortReceivers();
    Upload(particleMesh_.view, drawList_.Particles());

    // The shadow pass may have set the viewport to the size of its map.
    glViewport(0, 0, width, height);
    // A view that mirrors the world turns every front face clockwise on the screen.
    glFrontFace(glm::determinant(glm::mat3(view.view)) < 0.0f ? GL_CW : GL_CCW);
    const Color& clear = view.clearColor;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Unit 1 first, so that unit 0 is the active one afterwards; shadow textures made in the next
    // frame are bound on the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, movingMap_);
    glActiveTexture(GL_TEXTURE0);
    // With shadows off, the shader returns before it looks anything up, so unit 0 may stay empty.
    glBindTexture(GL_TEXTURE_2D, frame.shadows ? standingMap_.texture : 0);

    // What the moving casters' shadows may reach first: it is near them, in front of the rest
    // as often as not. Made when first needed, so that the first frame goes to the screen
    // sooner.
    bool anyWithin = false;
    for (const GpuMesh& mesh : meshes_) anyWithin = anyWithin || mesh.movingShadowView.count > 0;
    if (anyWithin) {
        if (!movingScene_.program) movingScene_ = LinkSceneProgram(true);
        UseSceneProgram(movingScene_, frame);
        for (const GpuMesh& mesh : meshes_) DrawStream(mesh, mesh.movingShadowView);
    }
    UseSceneProgram(standingScene_, frame);
    // Particles glow: they show their own colour whatever the light.
    glUniform1f(standingScene_.uniforms.emissive, 1.0f);
    DrawStream(particleMesh_, particleMesh_.view);
    // Uniforms keep their value between draws, so without this the meshes below would glow too.
    glUniform1f(standingScene_.uniforms.emissive, 0.0f);
    // The shapes with the fewest instances first: props before the ground they stand on, so the
    // depth test skips the ground where they cover it.
    std::array<const GpuMesh*, kMeshShapeCount> order;
    for (std::size_t shape = 0; shape < order.size(); ++shape) order[shape] = &meshes_[shape];
    // Sorts pointers, so the meshes stay at their shape's index. Shapes with equal counts may come
    // in either order, which changes the cost but not the picture, since the depth test decides
    // what shows.
    std::sort(order.begin(), order.end(),
              [](const GpuMesh* a, const GpuMesh* b) { return a->view.count < b->view.count; });
    for (const GpuMesh* mesh : order) DrawStream(*mesh, mesh->view);
    stats_.instances = drawList_.InstanceCount();
}

// Reads from whatever framebuffer and read buffer are bound, starting at the lower left corner;
// the caller picks them first. The result is four bytes per pixel, rows packed without gaps.
FrameImage Renderer::ReadPixels(int width, int height) {
    FrameImage image;
    image.width = width;
    image.height = height;
    // Widened before multiplying, so the byte counts are not worked out in int.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // Rows are packed back to back, which is how the copy below steps through them, whatever
    // alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL counts rows from the bottom; pictures start at the top.
    image.rgba.resize(bottomUp.size());
    // With a height of 3, picture row 0 comes from GL row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    return image;
}

}  // namespace platform
