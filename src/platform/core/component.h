// Components: the behaviour attached to scene objects, with the engine's callbacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflection.h"
#include "platform/time/routine.h"

namespace platform {

class GameObject;
class Engine;

/// Base of every component. The engine calls the virtual callbacks below; the per-frame ones
/// (Update, LateUpdate, FixedUpdate) are called only for classes that implement them, which is
/// read from the class when it is declared, so an unimplemented callback costs nothing.
class Component : public Object {
    PLATFORM_CLASS(Component, void)
public:
    ~Component() override;

    /// The object this component is attached to.
    GameObject& Owner() const { return *owner_; }
    /// The engine running the owner's scene.
    Engine& GetEngine() const;

    /// The component's own switch.
    bool Enabled() const { return enabled_; }
    void Enabled(bool value);
    /// Enabled, and the owner is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Callbacks ----------------------------------------------------------------------------------

    /// Creation step: once, when the owner first becomes active.
    virtual void Awake() {}
    /// The component became enabled and its owner active.
    virtual void OnEnable() {}
    /// The component became disabled or its owner inactive, or it is being destroyed.
    virtual void OnDisable() {}
    /// Start-up step: once, after the scene's objects are created, before the first frame
    /// callback; order among classes by `kStartOrder`.
    virtual void Start() {}
    /// Once per frame.
    virtual void Update() {}
    /// Once per frame, after every Update, routine and tween.
    virtual void LateUpdate() {}
    /// Once per fixed step, after physics.
    virtual void FixedUpdate() {}
    /// The component is being destroyed.
    virtual void OnDestroy() {}
    /// The application is quitting.
    virtual void OnApplicationQuit() {}

    // Routines and delayed calls ------------------------------------------------------------------

    /// Starts a timed routine under `name`; it runs at once up to its first wait.
    RoutineHandle StartRoutine(std::string name, Routine routine);
    /// Stops every routine of this component started under `name`.
    void StopRoutine(std::string_view name);
    /// Stops every routine of this component.
    void StopAllRoutines();
    /// Calls `call` after `delay` seconds of game time, under `name`.
    void Invoke(std::string name, float delay, std::function<void()> call);
    /// Cancels the pending delayed calls named `name`.
    void CancelInvoke(std::string_view name);
    /// Whether a delayed call named `name` is pending.
    bool IsInvoking(std::string_view name) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    /// Whether the engine currently counts this component as enabled (OnEnable was called).
    bool live_ = false;
    /// The engine's list of this component's class while it is in a scene, and its place there.
    std::vector<Component*>* classList_ = nullptr;
    std::size_t classListIndex_ = 0;
};

}  // namespace platform
