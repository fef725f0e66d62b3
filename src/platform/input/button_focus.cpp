/*
 * Keeps a gamepad focus on one button and moves it by direction. Move rebuilds the candidate list
 * from the UI tree, scores the candidates against the focused one and passes the winner to Set,
 * which tells the old and the new button. Move and Press both read the focus through Focused, so a
 * button that can't be pressed now counts as no focus.
 */
#include "platform/input/button_focus.h"

#include <cmath>
#include <limits>

#include "platform/ui/ui_tree.h"

namespace platform {

namespace {
/// cos 60 degrees: how far off the asked direction a button may lie and still be reached.
constexpr float kMinCosine = 0.5f;

bool Pressable(const Button& button) {
    return button.Interactable() && button.IsActiveAndEnabled();
}
}  // namespace

void ButtonFocus::Collect() {
    candidates_.clear();
    UiTree::Walk(engine_, engine_.Screen(), canvases_,
                 [&](GameObject& object, const UiGeometry& geometry) {
                     for (const auto& component : object.Components())
                         if (auto* button = dynamic_cast<Button*>(component.get());
                             button && button->IsAlive() && Pressable(*button))
                             candidates_.push_back({button, geometry.ScreenRect().Center()});
                 });
}

Button* ButtonFocus::Move(const Vec2& direction) {
    Collect();
    Button* current = Focused();
    const Candidate* from = nullptr;
    for (const Candidate& candidate : candidates_)
        if (candidate.button == current) from = &candidate;
    // Also taken when the focused button is no longer drawn on screen; the focus then starts again
    // at the first candidate, whatever the direction.
    if (!from) {
        Set(candidates_.empty() ? nullptr : candidates_.front().button);
        return Focused();
    }
    const float length = glm::length(direction);
    if (!(length > 0.0f)) return current;
    const Vec2 unit = direction / length;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const Candidate& candidate : candidates_) {
        if (&candidate == from) continue;
        const Vec2 offset = candidate.center - from->center;
        const float distance = glm::length(offset);
        const float along = glm::dot(offset, unit);
        // along / distance is the cosine of the angle off the direction. Going right, an offset of
        // (3, 4) passes (3 >= 2.5) and scores 3 + 2 * 4 = 11, so (10, 0) wins with 10.
        if (!(distance > 0.0f) || along < kMinCosine * distance) continue;
        // Sideways offset counts double, so the button in line wins over a nearer one off to
        // the side.
        const float score = along + 2.0f * std::abs(offset.x * unit.y - offset.y * unit.x);
        if (score < bestScore) {
            bestScore = score;
            best = candidate.button;
        }
    }
    if (best) Set(best);
    return Focused();
}

bool ButtonFocus::Press() {
    Button* button = Focused();
    return button && button->Click();
}

void ButtonFocus::Clear() {
    Set(nullptr);
}

Button* ButtonFocus::Focused() const {
    Button* button = focused_.Get();
    return button && Pressable(*button) ? button : nullptr;
}

// The old button is told first, so setting the same button again leaves it focused.
void ButtonFocus::Set(Button* button) {
    if (Button* old = focused_.Get()) old->Focused(false);
    focused_ = button;
    if (button) button->Focused(true);
}

}  // namespace platform
