// Test fixture for the UI layer: a scene with a canvas, an input module, and helpers that add
// laid-out widgets in one line.
#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene_fixture.h"

/// Where a widget goes: anchors, pivot, offset and size, as on a RectTransform.
struct Placement {
    platform::Vec2 anchorMin{0.5f};
    platform::Vec2 anchorMax{0.5f};
    platform::Vec2 pivot{0.5f};
    platform::Vec2 position{0.0f};
    platform::Vec2 size{100.0f};
};

class UiFixture : public SceneFixture {
protected:
    platform::Input input{engine};
    platform::GameObject* canvas = nullptr;

    /// Builds a scene holding one canvas at the default reference resolution (1280 x 720) on a
    /// screen of `width` x `height`, then `build` under it.
    void BuildUi(const std::function<void(platform::GameObject& canvas)>& build, int width = 1280,
                 int height = 720) {
        engine.Screen() = {width, height};
        Build([&](platform::Scene& scene) {
            canvas = &scene.CreateObject("Canvas");
            canvas->AddComponent<platform::Canvas>();
            build(*canvas);
        });
    }

    /// Adds a child of `parent` with a RectTransform at `placement`.
    static platform::GameObject& AddWidget(platform::GameObject& parent, std::string name,
                                           const Placement& placement) {
        platform::GameObject& object = parent.CreateChild(std::move(name));
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.anchorMin = placement.anchorMin;
        rect.anchorMax = placement.anchorMax;
        rect.pivot = placement.pivot;
        rect.anchoredPosition = placement.position;
        rect.sizeDelta = placement.size;
        return object;
    }

    /// Adds a button with an image, clicks counted into `clicks`.
    platform::Button& AddButton(platform::GameObject& parent, std::string name,
                                const Placement& placement, int* clicks) {
        platform::GameObject& object = AddWidget(parent, std::move(name), placement);
        object.AddComponent<platform::Image>();
        auto& button = object.AddComponent<platform::Button>();
        if (clicks) Keep(button.onClick.Add([clicks] { ++*clicks; }));
        return button;
    }

    /// Adds a floating joystick over the lower half of `parent`, with a base of 180 and a knob of
    /// 80 reference pixels and a radius of 90.
    static platform::Joystick& AddJoystick(platform::GameObject& parent) {
        platform::GameObject& zone =
            AddWidget(parent, "Joystick",
                      {{0.0f, 0.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
        auto& joystick = zone.AddComponent<platform::Joystick>();
        platform::GameObject& base = AddWidget(
            zone, "Base", {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {}, {180.0f, 180.0f}});
        auto& baseImage = base.AddComponent<platform::Image>();
        baseImage.sprite = "ring";
        platform::GameObject& knob =
            AddWidget(base, "Knob", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {80.0f, 80.0f}});
        knob.AddComponent<platform::Image>().sprite = "circle";
        joystick.background = base.GetComponent<platform::RectTransform>();
        joystick.handle = knob.GetComponent<platform::RectTransform>();
        joystick.radius = 90.0f;
        joystick.deadZone = 0.1f;
        return joystick;
    }

    /// Presses at `from`, drags to `to`, keeps holding.
    void Drag(const platform::Vec2& from, const platform::Vec2& to) {
        input.PointerDown(from);
        input.PointerMove(to);
    }
    /// Presses and releases at `at`.
    void Tap(const platform::Vec2& at) {
        input.PointerDown(at);
        input.PointerUp();
    }
};

/// Collects the log's lines while it lives.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        spdlog::default_logger()->sinks().push_back(sink_);
    }
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        std::erase(sinks, sink_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines logged so far.
    std::vector<std::string> Lines() const { return sink_->last_formatted(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};
