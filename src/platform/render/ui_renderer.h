// Draws the UI trees of a scene over the 3D picture: one batched pass of quads.
#pragma once

#include <cstddef>

#include "platform/engine.h"
#include "platform/render/ui_mesh_builder.h"
#include "platform/ui/font_atlas.h"

namespace platform {

/// The UI pass. Every image and text goes into one vertex buffer and one draw call, in drawing
/// order, alpha blended: the shapes are computed in the fragment shader and the glyphs sampled
/// from the font's distance-field atlas, so one texture and one shader serve everything.
///
/// Hook it into the render module's overlays, which run after the 3D scene with the context
/// current:
///   platform::UiRenderer ui(engine);
///   render.AddOverlay([&](int width, int height) { ui.Draw(width, height); });
/// OpenGL objects are created on the first Draw and deleted by the destructor, so the renderer
/// must be destroyed while its context is still current.
class UiRenderer {
public:
    /// Draws `engine`'s UI with `fonts`; no OpenGL call until the first Draw.
    explicit UiRenderer(const Engine& engine, const FontAtlas& fonts = FontAtlas::Shared());
    /// Deletes the OpenGL objects; the context they were made in must be current.
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Lays out the UI at the engine's screen size (the window's size in its own units, as
    /// input and cameras count) and draws it over a framebuffer of `width` x `height` pixels,
    /// scaled up when a high-density display gives that more pixels. Leaves depth testing, face
    /// culling and blending as it found them. Throws std::runtime_error when the shader does not
    /// build.
    void Draw(int width, int height);

    /// Quads drawn by the last Draw.
    std::size_t LastQuadCount() const { return builder_.QuadCount(); }
    /// Draw calls made by the last Draw.
    int LastDrawCalls() const { return lastDrawCalls_; }

private:
    void CreateResources();
    /// Makes the index buffer hold indices for at least `quads` quads.
    void ReserveQuads(std::size_t quads);

    const Engine& engine_;
    const FontAtlas& fonts_;
    UiMeshBuilder builder_;
    unsigned int program_ = 0;
    unsigned int vertexArray_ = 0;
    unsigned int vertexBuffer_ = 0;
    unsigned int indexBuffer_ = 0;
    unsigned int atlasTexture_ = 0;
    int screenUniform_ = -1;
    int densityUniform_ = -1;
    std::size_t vertexCapacity_ = 0;
    std::size_t quadCapacity_ = 0;
    int lastDrawCalls_ = 0;
};

}  // namespace platform
