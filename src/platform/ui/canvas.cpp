#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace platform {

namespace {
/// Canvases enabled right now. Components of every engine share it; queries filter by engine,
/// which costs nothing in a game with one engine and keeps tests with several engines apart.
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

bool HasCanvasAbove(const GameObject& object) {
    for (const GameObject* above = object.Parent(); above; above = above->Parent())
        if (const Canvas* canvas = above->GetComponent<Canvas>(); canvas && canvas->Enabled())
            return true;
    return false;
}
}  // namespace

float Canvas::ScaleFactor(const ScreenSize& screen) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.width <= 0 ||
        screen.height <= 0)
        return 1.0f;
    const float widthLog = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float heightLog = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(widthLog + (heightLog - widthLog) * match);
}

UiRect Canvas::ScreenRect(const ScreenSize& screen) {
    return {Vec2(0.0f), Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height))};
}

void Canvas::RootsInDrawingOrder(const Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* canvas : EnabledCanvases())
        if (&canvas->GetEngine() == &engine && !HasCanvasAbove(canvas->Owner()))
            out.push_back(canvas);
    // Insertion sort: stable, and unlike std::stable_sort it never asks for a buffer.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j)
            std::swap(out[j - 1], out[j]);
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
}

}  // namespace platform
