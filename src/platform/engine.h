// The engine: owns the scene, the clocks, the scheduler and the services, and runs frames.
//
// One frame, in this order (the only place it is stated):
//   1. clocks advance; pending start-up steps run
//   2. modules' BeginFrame (input)
//   3. fixed steps, as many as the accumulated game time asks: modules' FixedStep (physics and
//      trigger reports), then every FixedUpdate
//   4. every Update
//   5. routines and delayed calls, then tweens
//   6. every LateUpdate
//   7. deferred work posted to the main-thread queue
//   8. objects whose destruction is due are freed
//   9. modules' EndFrame (drawing)
//  10. a requested scene load (work still queued runs first, before the old scene goes)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/scene.h"
#include "platform/time/scheduler.h"
#include "platform/time/time.h"

namespace platform {

class TweenEngine;

/// A part of the engine with work at fixed points of the frame: input, physics, drawing.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Before any callback of the frame.
    virtual void BeginFrame() {}
    /// One fixed step of `step` game seconds, before the components' FixedUpdate.
    virtual void FixedStep(float /*step*/) {}
    /// After all of the frame's work.
    virtual void EndFrame() {}
    /// The scene is about to be replaced.
    virtual void SceneUnloading() {}
};

/// Size of the screen in pixels, as the window (or a test) reports it.
struct ScreenSize {
    int width = 1280;
    int height = 720;
};

/// Builds the objects of one scene into an empty scene.
using SceneSource = std::function<void(Scene&)>;

/// The engine instance. There is one per program run (tests make one per test).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine constructed last and still alive.
    static Engine& Current();
    static bool HasCurrent();

    Scene& GetScene() { return *scene_; }
    const Scene& GetScene() const { return *scene_; }
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Random& GetRandom() { return random_; }
    Scheduler& GetScheduler() { return scheduler_; }
    TweenEngine& Tweens() { return *tweens_; }
    ScreenSize& Screen() { return screen_; }
    /// The screen's size in the window's own units, which the UI, input and cameras use.
    const ScreenSize& Screen() const { return screen_; }

    // Services -----------------------------------------------------------------------------------

    /// Makes `service` the provider of `T` (storage, analytics, haptics...); not owned.
    template <typename T>
    void Provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    /// The provider of `T`; throws when there is none.
    template <typename T>
    T& Service() const {
        auto found = services_.find(std::type_index(typeid(T)));
        if (found == services_.end() || !found->second)
            throw std::out_of_range(std::string("no service provides ") + typeid(T).name());
        return *static_cast<T*>(found->second);
    }
    template <typename T>
    bool HasService() const {
        auto found = services_.find(std::type_index(typeid(T)));
        return found != services_.end() && found->second;
    }

    // Modules ------------------------------------------------------------------------------------

    /// Adds a module; not owned, must outlive the engine's frames.
    void AddModule(EngineModule& module);
    void RemoveModule(EngineModule& module);

    // Scenes -------------------------------------------------------------------------------------

    /// Sets the scenes by build index.
    void SetScenes(std::vector<SceneSource> scenes) { sceneSources_ = std::move(scenes); }
    std::size_t SceneCount() const { return sceneSources_.size(); }
    /// Replaces the loaded scene by scene `index`. Inside a frame the load happens at the end of
    /// the frame; outside one it happens at once. Throws for an unknown index.
    void LoadScene(int index);
    /// Replaces the loaded scene by the objects `source` builds (tests, headless tools).
    void LoadScene(const SceneSource& source);
    /// Build index of the loaded scene, -1 for a scene built from a source.
    int LoadedSceneIndex() const { return loadedIndex_; }

    // Frames -------------------------------------------------------------------------------------

    /// Runs one frame of `realSeconds` real time.
    void RunFrame(float realSeconds);
    /// Runs the start-up steps that are pending (also done at the start of every frame).
    void RunPendingStarts();
    /// Posts work to the main-thread queue, drained once per frame. A scene load runs the work
    /// queued before it, while the old scene is still there, so no work outlives its scene.
    void Post(std::function<void()> work);
    /// Destroys `object` and its subtree now (it reads as gone at once and is freed at the end
    /// of the frame), or after `delay` seconds of game time.
    void Destroy(GameObject& object, float delay = 0.0f);
    /// Raised for every component as it is destroyed, after its OnDestroy and while it is still
    /// in memory: whoever keeps plain pointers to components lets go of it here.
    Event<Component&> ComponentDestroyed;
    /// Marks `object` (a root) to survive scene loads.
    void DontDestroyOnLoad(GameObject& object);
    /// Calls every component's OnApplicationQuit.
    void Quit();
    /// Whether Quit has been called.
    bool QuitRequested() const { return quit_; }

    // Components by class ------------------------------------------------------------------------

    /// Calls `visit(Component&)` for every component of class `type` or a class derived from
    /// it that sits on an object of this engine's scene and is not destroyed, in no set order.
    template <typename Visit>
    void ForEachOfClass(const ClassInfo& type, Visit&& visit) const {
        for (const auto& [listed, components] : classLists_)
            if (!components.empty() && DerivesFrom(*listed, type))
                for (Component* component : components) visit(*component);
    }

    /// Calls `callback` on `component`, logging an escaping exception with the object's name and
    /// the callback's name.
    template <typename Call>
    static void Guarded(Component& component, const char* callbackName, Call&& call);

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;

    struct HookList {
        std::vector<Component*> items;
        bool dirty = false;
        void Add(Component* component) { items.push_back(component); }
        void Remove(Component* component);
        void Compact();
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };

    void ComponentLive(Component& component, bool live);
    void ComponentAwake(Component& component);
    void QueueStart(Component& component);
    void ForgetComponent(Component& component);
    /// Adds `component` to the list of its class (once); it sits on an object of the scene.
    void ListComponent(Component& component);
    /// Takes `component` out of the list of its class, if it is in one.
    static void UnlistComponent(Component& component);
    /// Whether `type` is `base` or has it among its bases.
    static bool DerivesFrom(const ClassInfo& type, const ClassInfo& base);
    void RunHooks(HookList& list, void (Component::*hook)(), const char* name);
    void FreeGraveyard();
    void ReplaceScene(const SceneSource& source, int index);
    /// Runs one piece of deferred work, logging an escaping exception.
    static void RunDeferred(const std::function<void()>& work);
    /// Runs what is left of the frame's batch of deferred work.
    void RunFrameBatch();
    /// Runs the main-thread queue until it is empty, work queued meanwhile included.
    void DrainDeferred();

    Time time_;
    Random random_;
    Scheduler scheduler_;
    std::unique_ptr<TweenEngine> tweens_;
    ScreenSize screen_;
    /// The components of the scene by their exact class. Declared before the scene, so it outlives
    /// every component that is in it.
    std::unordered_map<const ClassInfo*, std::vector<Component*>> classLists_;
    std::unique_ptr<Scene> scene_;
    std::vector<EngineModule*> modules_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<SceneSource> sceneSources_;
    int loadedIndex_ = -1;
    int pendingSceneIndex_ = -1;
    bool inFrame_ = false;
    bool quit_ = false;
    double fixedAccumulator_ = 0.0;

    HookList updates_;
    HookList lateUpdates_;
    HookList fixedUpdates_;
    std::vector<Component*> pendingStarts_;
    std::vector<std::function<void()>> deferred_;
    /// The frame's batch of deferred work, and the next of it to run.
    std::vector<std::function<void()>> deferredRunning_;
    std::size_t deferredNext_ = 0;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    Engine* previous_ = nullptr;
};

template <typename Call>
void Engine::Guarded(Component& component, const char* callbackName, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in ") + callbackName + " of " +
                   std::string(component.GetClass().name) + " on \"" + component.Owner().Path() +
                   "\": " + error.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + callbackName + " of " +
                   std::string(component.GetClass().name) + " on \"" + component.Owner().Path() +
                   "\"");
    }
}

}  // namespace platform
