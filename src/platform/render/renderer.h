// The 3D renderer: draws what a scene shows, flat-shaded under one sun, with instancing and a
// shadow map.
#pragma once

#include <array>
#include <stdexcept>
#include <vector>

#include "platform/graphics/meshes.h"
#include "platform/render/depth_raster.h"
#include "platform/render/draw_list.h"
#include "platform/render/frame_image.h"
#include "platform/render/gl.h"
#include "platform/render/shadow_fit.h"

namespace platform {

class Scene;

/// The renderer cannot do what was asked: a shader that does not compile, a framebuffer the
/// driver refuses, a frame of no size, a screenshot with no frame to read.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How the renderer draws.
struct RenderSettings {
    /// Whether shadows are drawn at all (a DirectionalLight can also switch its own off).
    bool shadows = true;
    /// Where the shadow map goes and how fine it is.
    ShadowFitSettings shadowFit;
    /// Light of scenes that have no DirectionalLight.
    LightData defaultLight;
    /// Background of scenes that have no active camera.
    Color noCameraColor{0.0f, 0.0f, 0.0f, 1.0f};
};

/// What the last frame cost.
struct RenderStats {
    /// Draw calls of the frame, shadow pass included.
    int drawCalls = 0;
    /// Shapes and particles drawn.
    std::size_t instances = 0;
    /// Whether the frame's view was shaded with a shadow map.
    bool shadowPass = false;
    /// Whether the frame drew any casters into a shadow map; false when the map of an earlier
    /// frame still held (same fit, every caster where it was).
    bool shadowRedrawn = false;
    /// Whether the frame drew the standing casters' map again (the fit moved a step, or a
    /// standing caster moved, came or went).
    bool standingRedrawn = false;
};

/// Draws a scene into the framebuffer bound for drawing (the window's, normally). Each frame it
/// gathers the scene (DrawList), draws the shadow casters into the shadow map, then every shape
/// with one instanced draw call per shape and one for all particles. On a software rasteriser
/// the shadow pass is most of a frame, and the sun and most casters stand still: the casters
/// that stand are kept in a map of their own, drawn again only when the fit moves a step or one
/// of them moves, appears or goes. The few that move are drawn each frame on the CPU
/// (DepthRaster) into a small map over the rectangle they cover, which the instances within
/// their shadows' reach read beside the standing one, with a program of their own. Needs a
/// current OpenGL 3.3 core or OpenGL ES 3.0 context for its whole life.
class Renderer {
public:
    /// Compiles the shaders and uploads the shapes; throws RenderError when the driver refuses.
    explicit Renderer(const RenderSettings& settings = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The settings, which may change between frames.
    RenderSettings& Settings() { return settings_; }

    /// Draws `scene` at `width` by `height` pixels into the framebuffer bound for drawing, and
    /// leaves it bound with the viewport over the frame and depth test, face culling and
    /// blending off, for what is drawn over the scene.
    void Draw(const Scene& scene, int width, int height);
    /// The pixels of the bottom-left `width` by `height` pixels of the framebuffer bound for
    /// reading.
    static FrameImage ReadPixels(int width, int height);

    /// What the last frame drew.
    const DrawList& Frame() const { return drawList_; }
    /// What the last frame cost.
    const RenderStats& Stats() const { return stats_; }

private:
    /// Instances of one shape for one pass, with the vertex array that reads them.
    struct InstanceStream {
        GLuint vertexArray = 0;
        GLuint buffer = 0;
        std::size_t capacity = 0;
        GLsizei count = 0;
    };
    /// One shape on the GPU: its corners, its triangles as indices, and its instances for the
    /// view and for the shadow map.
    struct GpuMesh {
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
        /// The instances the moving casters' shadows cannot reach, and those they may reach.
        InstanceStream view;
        InstanceStream movingShadowView;
        InstanceStream shadow;
    };

    /// A shape's corners and triangles as the CPU draws them into the moving casters' map.
    struct CasterOutline {
        std::vector<Vec3> corners;
        std::vector<std::uint16_t> triangles;
    };

    /// Uploads `data`; a shape that casts shadows also gets a stream for the standing map and
    /// its outline kept in `outline`.
    void CreateMesh(GpuMesh& mesh, const MeshData& data, CasterOutline* outline);
    void CreateStream(const GpuMesh& mesh, InstanceStream& stream);
    void DestroyMesh(GpuMesh& mesh);
    /// Puts `instances` into the stream's buffer, growing it when they do not fit.
    void Upload(InstanceStream& stream, std::span<const InstanceData> instances);
    /// One instanced draw call of the stream, when it has instances.
    void DrawStream(const GpuMesh& mesh, const InstanceStream& stream);
    /// A depth texture and the framebuffer that draws into it.
    struct ShadowMap {
        GLuint buffer = 0;
        GLuint texture = 0;
    };
    /// One shape's casters as the standing map knows them.
    struct CasterCache {
        /// The casters of the frame that sorted them last.
        std::vector<InstanceData> last;
        /// Whether each of `last` is in the standing map.
        std::vector<bool> standing;
        /// This frame's casters that are not in the standing map.
        std::vector<InstanceData> moving;
        /// The standing casters, gathered for upload.
        std::vector<InstanceData> scratch;
    };

    void CreateShadowMap(ShadowMap& map, int size);
    /// Makes the standing map `size` texels square (a new size empties it).
    void CreateStandingMap(int size);
    /// A new depth texture holding `depths`, `rect`'s texels row by row from the bottom.
    static GLuint CreateMovingMap(const TexelRect& rect, std::span<const float> depths);
    /// Draws the view of a scene that has a camera into `target`.
    void DrawView(GLuint target, int width, int height);
    /// Whether the standing map still shows this frame's fit and standing casters (and no caster
    /// has come to rest that it could take in).
    bool StandingCastersHold();
    /// Lists this frame's moving casters; with `regroup`, first tells anew which casters stand
    /// (those that did not move since the last frame).
    void SortCasters(bool regroup);
    /// The uniforms of a scene program.
    struct SceneUniforms {
        GLint viewProjection, shadowMatrix, normalOffset, lightDirection, lightColor, ambient,
            emissive, shadows, shadowMap, movingMap, movingRect;
    };
    /// A program that shades the view, with the moving casters' map or without it.
    struct SceneProgram {
        GLuint program = 0;
        SceneUniforms uniforms{};
    };
    /// What every scene program reads in a frame.
    struct SceneFrame {
        Mat4 viewProjection{1.0f};
        Mat4 shadowMatrix{1.0f};
        float normalOffset = 0.0f;
        const LightData* light = nullptr;
        bool shadows = false;
    };
    /// Links the program that shades the view; with `movingShadows`, it reads the moving
    /// casters' map too.
    static SceneProgram LinkSceneProgram(bool movingShadows);
    /// Makes `scene` current with this frame's uniforms (and nothing glowing).
    void UseSceneProgram(const SceneProgram& scene, const SceneFrame& frame);
    /// Uploads the visible instances, those that the moving casters' shadows may reach apart
    /// from the rest.
    void SortReceivers();
    /// Takes world space to the standing map's texels: x and y in texels, z the depth.
    Mat4 WorldToTexels() const;
    /// Shadow-map texels along one unit of the world.
    float TexelsPerUnit() const;
    /// Clears the standing map and draws the standing casters into it.
    void DrawStandingCasters();
    /// The texels this frame's moving casters may cover, with a texel to spare all round.
    TexelRect MovingCastersRect() const;
    /// Deletes the moving casters' map of the frame before, and takes the one that is lit
    /// everywhere in its place.
    void DropMovingMap();
    /// Draws this frame's moving casters into a new moving casters' map, or takes the one that
    /// is lit everywhere when none move.
    void DrawMovingCasters();
    /// Brings both shadow maps up to date and binds `target` again.
    void DrawShadowMaps(GLuint target);

    RenderSettings settings_;
    DrawList drawList_;
    RenderStats stats_;
    SceneProgram standingScene_;
    /// Linked when a frame first has moving casters' shadows to show.
    SceneProgram movingScene_;
    GLuint depthProgram_ = 0;
    std::array<GpuMesh, kMeshShapeCount> meshes_;
    GpuMesh particleMesh_;
    /// The standing casters' depths, kept while they hold.
    ShadowMap standingMap_;
    /// The moving casters' depths over `movingRect_` of the standing map, drawn this frame.
    GLuint movingMap_ = 0;
    TexelRect movingRect_{0, 0, 1, 1};
    /// A moving casters' map of one texel, as far as can be: lit wherever it is read.
    GLuint noMovingMap_ = 0;
    DepthRaster movingRaster_;
    /// Each shape's outline, for the moving casters' map.
    std::array<CasterOutline, kMeshShapeCount> outlines_;
    int shadowSize_ = 0;
    bool standingValid_ = false;
    Mat4 standingMatrix_{1.0f};
    std::array<CasterCache, kMeshShapeCount> casters_;

    GLint depthViewProjection_ = -1;
    /// One shape's visible instances, beyond the moving casters' reach and within it.
    struct Receivers {
        std::vector<InstanceData> beyond;
        std::vector<InstanceData> within;
    };
    std::array<Receivers, kMeshShapeCount> receivers_;
};

}  // namespace platform
