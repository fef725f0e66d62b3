/*
 * Drives component life, object destruction, scene replacement and the frame loop. A component
 * goes live through ComponentLive, waits in a queue for its Start, and then enters the hook lists
 * that RunFrame walks. Destroy takes it out of those places again and hands its object to the
 * graveyard, where the memory stays readable until FreeGraveyard runs. Callbacks may enable,
 * disable or destroy things while a container is being walked, which is why several loops use
 * copies, swapped-out batches or entries nulled in place. Guarded catches what a component
 * callback throws, so the walk goes on with the next component.
 */
#include "platform/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/tween/tween_engine.h"

namespace platform {

namespace {
// Head of a chain that runs through each engine's previous_; null when no engine exists.
Engine* gCurrent = nullptr;
/// Fixed steps run per frame at most; a longer frame drops the rest rather than spiralling.
constexpr int kMaxFixedStepsPerFrame = 8;
/// Passes over the main-thread queue at a scene load; work that keeps queueing more is dropped.
constexpr int kMaxDeferredPasses = 16;
}  // namespace

namespace detail {
double GameTimeNow() {
    return Engine::Current().GetTime().time;
}
double RealTimeNow() {
    return Engine::Current().GetTime().realTime;
}
}  // namespace detail

Engine::Engine()
    : scheduler_(time_),
      tweens_(std::make_unique<TweenEngine>()),
      scene_(std::make_unique<Scene>(*this)) {
    // Engines nest like a stack: the destructor puts previous_ back, so they must be destroyed in
    // the reverse order of their construction.
    previous_ = gCurrent;
    gCurrent = this;
}

Engine::~Engine() {
    // Destroy the scene while the engine is still whole: components may call back into it.
    std::vector<GameObject*> roots;
    // Destroy takes each root out of roots_, so the walk needs its own list. A root already
    // destroyed by an earlier one's callback is still in the graveyard, and Destroy returns at
    // once for it.
    for (auto& root : scene_->roots_) roots.push_back(root.get());
    for (GameObject* root : roots) Destroy(*root);
    FreeGraveyard();
    scene_.reset();
    gCurrent = previous_;
}

Engine& Engine::Current() {
    if (!gCurrent) throw std::logic_error("no engine is running");
    return *gCurrent;
}

bool Engine::HasCurrent() {
    return gCurrent != nullptr;
}

void Engine::AddModule(EngineModule& module) {
    modules_.push_back(&module);
}

// Modules are called in list order, so one inserted here gets BeginFrame, FixedStep, EndFrame and
// SceneUnloading ahead of those already added.
void Engine::AddModuleFirst(EngineModule& module) {
    modules_.insert(modules_.begin(), &module);
}

void Engine::RemoveModule(EngineModule& module) {
    std::erase(modules_, &module);
}

// Component life ---------------------------------------------------------------------------------

void Engine::ComponentAwake(Component& component) {
    // Set before the call so that switching the component on from inside Awake cannot run Awake
    // again. It stays set when Awake throws, so OnDestroy still follows later.
    component.awoken_ = true;
    Guarded(component, "Awake", [&] { component.Awake(); });
}

void Engine::ComponentLive(Component& component, bool live) {
    if (!component.IsAlive() || component.live_ == live) return;
    if (live) {
        if (!component.awoken_) {
            ComponentAwake(component);
            // Awake may have switched the component or its object off, or destroyed it.
            if (!component.IsAlive() || !component.IsActiveAndEnabled()) return;
        }
        component.live_ = true;
        Guarded(component, "OnEnable", [&] { component.OnEnable(); });
        // OnEnable may have switched the component off again; that nested call has already done
        // its removals, so adding it to a list now would leave it running while disabled.
        if (!component.live_) return;
        // A component that has had its Start rejoins the hook lists directly. A new one goes
        // through the queue, so its Start comes before its first Update.
        if (component.started_) {
            const std::uint8_t hooks = component.GetClass().engineHooks;
            if (hooks & kHookUpdate) updates_.Add(&component);
            if (hooks & kHookLateUpdate) lateUpdates_.Add(&component);
            if (hooks & kHookFixedUpdate) fixedUpdates_.Add(&component);
        } else {
            QueueStart(component);
        }
    } else {
        // Cleared first, so a nested request to switch off returns at the top, and the hook lists
        // are left before OnDisable runs.
        component.live_ = false;
        updates_.Remove(&component);
        lateUpdates_.Remove(&component);
        fixedUpdates_.Remove(&component);
        Guarded(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

void Engine::QueueStart(Component& component) {
    // The flag keeps a component in the queue at most once, even if it is switched off and on
    // again before its Start.
    if (component.startQueued_) return;
    component.startQueued_ = true;
    pendingStarts_.push_back(&component);
}

void Engine::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        // Start may enable further components. They land in the emptied queue and form the next
        // batch, so startOrder sorts within a batch and not across batches.
        batch.swap(pendingStarts_);
        std::erase(batch, nullptr);  // destroyed before their start-up step
        // Stable, so equal orders keep the order of queueing: A, B, C with orders 0, -5, 0 start
        // as B, A, C.
        std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
            return a->GetClass().startOrder < b->GetClass().startOrder;
        });
        for (Component* component : batch) {
            component->startQueued_ = false;
            // An earlier Start in the batch may have destroyed or disabled this one. A disabled
            // component loses its place here and is queued again by ComponentLive when it is next
            // enabled.
            if (!component->IsAlive() || !component->live_ || component->started_) continue;
            component->started_ = true;
            Guarded(*component, "Start", [&] { component->Start(); });
            if (!component->IsAlive() || !component->live_) continue;
            const std::uint8_t hooks = component->GetClass().engineHooks;
            if (hooks & kHookUpdate) updates_.Add(component);
            if (hooks & kHookLateUpdate) lateUpdates_.Add(component);
            if (hooks & kHookFixedUpdate) fixedUpdates_.Add(component);
        }
    }
}

// Drops the plain pointers held by the hook lists and the start queue, and stops the component's
// scheduled work. The class list is handled apart, by UnlistComponent, once the component is
// marked dead.
void Engine::ForgetComponent(Component& component) {
    updates_.Remove(&component);
    lateUpdates_.Remove(&component);
    fixedUpdates_.Remove(&component);
    std::replace(pendingStarts_.begin(), pendingStarts_.end(), &component,
                 static_cast<Component*>(nullptr));
    scheduler_.StopAll(component);
}

void Engine::ListComponent(Component& component) {
    if (component.classList_) return;
    std::vector<Component*>& list = classLists_[&component.GetClass()];
    // Rehashing an unordered_map does not move its values, so the component can keep this pointer.
    // The stored index spares UnlistComponent a search.
    component.classList_ = &list;
    component.classListIndex_ = list.size();
    list.push_back(&component);
}

void Engine::UnlistComponent(Component& component) {
    if (!component.classList_) return;
    std::vector<Component*>& list = *component.classList_;
    // The last entry fills the gap, so removal takes constant time but changes the order. From A,
    // B, C, D, removing B at index 1 leaves A, D, C with D's index now 1. The last entry itself is
    // just popped.
    Component* last = list.back();
    list[component.classListIndex_] = last;
    last->classListIndex_ = component.classListIndex_;
    list.pop_back();
    component.classList_ = nullptr;
}

// Compares addresses along the chain of bases, so each class must have a single ClassInfo. A class
// counts as derived from itself.
bool Engine::DerivesFrom(const ClassInfo& type, const ClassInfo& base) {
    for (const ClassInfo* info = &type; info; info = info->base)
        if (info == &base) return true;
    return false;
}

void Engine::HookList::Remove(Component* component) {
    for (Component*& item : items)
        if (item == component) {
            // RunHooks may be walking this list by index; erasing here would shift the later
            // entries and make it skip one. Compact removes the nulls after the walk.
            item = nullptr;
            dirty = true;
        }
}

void Engine::HookList::Compact() {
    if (!dirty) return;
    std::erase(items, nullptr);
    dirty = false;
}

void Engine::RunHooks(HookList& list, void (Component::*hook)(), const char* name) {
    // Components enabled during the walk join at the end and run from the next walk on.
    const std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index on each step, since a callback may add a component and make the vector
        // reallocate, or null an entry further on.
        Component* component = list.items[i];
        if (component) Guarded(*component, name, [&] { (component->*hook)(); });
    }
    list.Compact();
}

// Destruction ------------------------------------------------------------------------------------

void Engine::Destroy(GameObject& object, float delay) {
    if (object.destroyed_) return;
    if (delay > 0.0f) {
        // Due in game time, so a pause holds it back: a delay of 2.5 asked at 10.0 falls due at
        // 12.5. The Ref lets RunFrame notice if the object has gone before then.
        delayedDestroys_.push_back({Ref<GameObject>(&object), time_.time + delay});
        return;
    }
    // Depth first: children's components hear OnDisable and OnDestroy before their parent's.
    // Each destroyed child leaves `children_` at once, so walk a copy of the list.
    std::vector<GameObject*> children;
    children.reserve(object.children_.size());
    for (const auto& child : object.children_) children.push_back(child.get());
    for (GameObject* child : children) Destroy(*child);
    for (auto& component : object.components_) {
        if (!component->IsAlive()) continue;
        // OnDisable comes before OnDestroy, and OnDestroy goes only to components whose Awake has
        // been called.
        if (component->live_) ComponentLive(*component, false);
        if (component->awoken_) Guarded(*component, "OnDestroy", [&] { component->OnDestroy(); });
        ForgetComponent(*component);
        tweens_->KillTarget(*component);
        ComponentDestroyed.Raise(*component);
    }
    tweens_->KillTarget(object);
    object.MarkDestroyed();
    // A second pass, so that during any OnDestroy above the other components of the same object do
    // not yet read as dead.
    for (auto& component : object.components_) {
        component->MarkDead();
        UnlistComponent(*component);
    }
    // The memory goes at the end of the frame; until then every reference reads it as gone.
    graveyard_.push_back(nullptr);
    // Ownership moves from the parent or the scene into the graveyard slot just added. If the
    // parent is already destroyed the slot stays null and is dropped below.
    if (object.parent_ && !object.parent_->destroyed_) {
        auto& siblings = object.parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](auto& c) { return c.get() == &object; });
        if (it != siblings.end()) {
            graveyard_.back() = std::move(*it);
            siblings.erase(it);
        }
    } else if (!object.parent_ && scene_) {
        graveyard_.back() = scene_->Detach(object);
    }
    if (!graveyard_.back()) graveyard_.pop_back();  // freed with its destroyed parent
}

void Engine::FreeGraveyard() {
    // Freeing may run destructors that destroy more: loop until nothing is left.
    while (!graveyard_.empty()) {
        std::vector<std::unique_ptr<GameObject>> dead;
        // Swapped out first, so a destructor that calls Destroy adds to the empty graveyard_ and
        // not to the vector being cleared.
        dead.swap(graveyard_);
        dead.clear();
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // ReplaceScene looks at this flag on roots only, so a child has to leave its parent to be
    // kept.
    if (object.parent_) object.SetParent(nullptr, true);
    object.dontDestroyOnLoad_ = true;
}

// Scenes -----------------------------------------------------------------------------------------

void Engine::LoadScene(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= sceneSources_.size())
        throw std::out_of_range("no scene with build index " + std::to_string(index) +
                                " (there are " + std::to_string(sceneSources_.size()) + ")");
    // The index is checked before this, so a bad one throws at the caller and not at the end of
    // the frame. Of several requests in one frame the last wins.
    if (inFrame_) {
        pendingSceneIndex_ = index;
        return;
    }
    ReplaceScene(sceneSources_[static_cast<std::size_t>(index)], index);
}

void Engine::LoadScene(const SceneSource& source) {
    ReplaceScene(source, -1);
}

void Engine::ReplaceScene(const SceneSource& source, int index) {
    // Work the old scene queued runs while that scene is whole, and work its teardown queued runs
    // before its memory goes: none of it may reach the new scene, whose objects it never knew.
    DrainDeferred();
    for (EngineModule* module : modules_) module->SceneUnloading();
    std::vector<GameObject*> doomed;
    for (auto& root : scene_->roots_)
        if (!root->dontDestroyOnLoad_) doomed.push_back(root.get());
    for (GameObject* root : doomed) Destroy(*root);
    DrainDeferred();
    FreeGraveyard();

    // Build the whole scene first: creation steps run once every object exists.
    const std::size_t survivors = scene_->roots_.size();
    scene_->building_ = true;
    try {
        source(*scene_);
    } catch (...) {
        scene_->building_ = false;
        std::vector<GameObject*> partial;
        for (std::size_t i = survivors; i < scene_->roots_.size(); ++i)
            partial.push_back(scene_->roots_[i].get());
        for (GameObject* root : partial) Destroy(*root);
        // A scene that never started runs none of the work its build queued.
        deferred_.clear();
        FreeGraveyard();
        throw;
    }
    scene_->building_ = false;
    loadedIndex_ = index;
    // The size is read again on each pass, so roots added during activation are visited too. Start
    // steps wait until this loop is done.
    for (std::size_t i = survivors; i < scene_->roots_.size(); ++i) {
        GameObject& root = *scene_->roots_[i];
        root.RefreshActive(true);
    }
    RunPendingStarts();
    FreeGraveyard();
}

// Frames -----------------------------------------------------------------------------------------

void Engine::Post(std::function<void()> work) {
    deferred_.push_back(std::move(work));
}

void Engine::RunDeferred(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in deferred work: ") + error.what());
    }
}

// The index is a member and moves on before the call, so a nested drain resumes after the running
// item. If item 1 of 5 loads a scene, items 2 to 4 run inside that load and the outer loop then
// finds nothing left.
void Engine::RunFrameBatch() {
    while (deferredNext_ < deferredRunning_.size()) RunDeferred(deferredRunning_[deferredNext_++]);
}

void Engine::DrainDeferred() {
    // Work may load a scene from a source in the middle of the frame's batch: the rest of that
    // batch belongs to the old scene too. Later passes use batches of their own.
    RunFrameBatch();
    for (int pass = 0; !deferred_.empty(); ++pass) {
        if (pass == kMaxDeferredPasses) {
            Log::Error("Scene load: dropped the deferred work still queued (" +
                       std::to_string(deferred_.size()) + " calls) after " +
                       std::to_string(kMaxDeferredPasses) + " passes that each queued more");
            deferred_.clear();
            return;
        }
        // A local batch, because deferredRunning_ may still hold the function that is executing
        // and led to this load.
        std::vector<std::function<void()>> batch;
        batch.swap(deferred_);
        for (auto& work : batch) RunDeferred(work);
    }
}

void Engine::RunFrame(float realSeconds) {
    inFrame_ = true;
    time_.realDeltaTime = realSeconds;
    // Half a time scale turns a 0.02 s frame into 0.01 s of game time; a pause gives 0, and Update
    // still runs.
    time_.deltaTime = time_.paused ? 0.0f : realSeconds * time_.timeScale;
    time_.realTime += realSeconds;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    scheduler_.BeginFrame(time_.frameCount);

    RunPendingStarts();
    for (EngineModule* module : modules_) module->BeginFrame();

    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // The small tolerance lets a sum that rounding left just under a full step still count. With a
    // step of 0.02, a 0.05 s frame runs two steps and carries about 0.01 over.
    while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-9) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        // The ninth step is not run and the backlog is cleared: a 0.3 s frame at 0.02 asks for 15
        // steps, gets 8 and forgets the rest.
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        for (EngineModule* module : modules_) module->FixedStep(time_.fixedDeltaTime);
        RunHooks(fixedUpdates_, &Component::FixedUpdate, "FixedUpdate");
    }

    RunHooks(updates_, &Component::Update, "Update");
    scheduler_.Advance();
    tweens_->Update(time_.deltaTime, time_.realDeltaTime);
    RunHooks(lateUpdates_, &Component::LateUpdate, "LateUpdate");

    // deferredRunning_ is empty between frames, so the swap also empties the queue. Work posted by
    // this batch waits for the next frame, or for a scene load that drains it sooner.
    deferredRunning_.swap(deferred_);
    RunFrameBatch();
    deferredRunning_.clear();
    deferredNext_ = 0;

    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        if (!delayedDestroys_[i].object) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (time_.time >= delayedDestroys_[i].due) {
            GameObject* object = delayedDestroys_[i].object.Get();
            // Erased before Destroy, whose callbacks may add delayed destructions and reallocate
            // this vector.
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            Destroy(*object);
        } else {
            ++i;
        }
    }
    FreeGraveyard();

    for (EngineModule* module : modules_) module->EndFrame();
    inFrame_ = false;

    if (pendingSceneIndex_ >= 0) {
        // Reset before loading, so a source that throws is not tried again on the next frame.
        const int index = std::exchange(pendingSceneIndex_, -1);
        ReplaceScene(sceneSources_[static_cast<std::size_t>(index)], index);
    }
}

void Engine::Quit() {
    if (quit_) return;  // the window's close and the end of a run may both ask
    quit_ = true;
    // Gathered first because a callback may change the tree. Each component is checked again
    // before its call, since an earlier one may have destroyed it.
    std::vector<Component*> all;
    std::function<void(GameObject&)> collect = [&](GameObject& object) {
        for (auto& component : object.components_)
            if (component->IsAlive()) all.push_back(component.get());
        for (auto& child : object.children_) collect(*child);
    };
    for (auto& root : scene_->roots_) collect(*root);
    for (Component* component : all)
        if (component->IsAlive())
            Guarded(*component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); });
}

}  // namespace platform
