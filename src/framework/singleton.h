// Single-instance base for scene components: the newest instance in the scene wins.
#pragma once

#include <string>

#include "framework/extensions/reflection_extensions.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "platform/scene/scene.h"

namespace Vennor {

/// Base of a component of which one instance at a time is live. On creation it destroys every
/// other active instance of `T` in the scene (logging each) and becomes `Instance()`.
template <typename T>
class Singleton : public platform::Component {
    PLATFORM_CLASS(Singleton, platform::Component)
public:
    /// The live instance, or null when there is none (before creation, after quit or once the
    /// instance has been destroyed).
    static T* Instance() { return instance_.Get(); }

    /// Creation step: destroys the other active instances, then takes the instance slot.
    void Awake() override {
        T* self = static_cast<T*>(this);
        platform::Engine& engine = GetEngine();
        for (T* other : engine.GetScene().template FindAll<T>()) {
            if (other == self) continue;
            platform::Log::Error("Found duplicate Singleton in scene hierarchy. Type of: " +
                                 ReflectionExtensions::TypeName<T>() +
                                 " and GO name: " + other->Owner().Name() + "!");
            engine.Destroy(other->Owner());
        }
        instance_ = self;
    }

    /// Clears the instance slot when the application quits.
    void OnApplicationQuit() override { instance_ = nullptr; }

protected:
    Singleton() = default;
    /// Sets the instance slot; for variants with their own creation rule.
    static void SetInstance(T* instance) { instance_ = instance; }

private:
    static inline platform::Ref<T> instance_;
};

}  // namespace Vennor
