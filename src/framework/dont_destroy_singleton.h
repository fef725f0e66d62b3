// A single-instance component that survives scene loads: the first instance wins.
#pragma once

#include "framework/singleton.h"

namespace Vennor {

/// A Singleton kept across scene loads. Unlike Singleton, the first instance stays: a later one
/// (for example the copy in a reloaded scene) destroys its own object at once, silently.
template <typename T>
class DontDestroySingleton : public Singleton<T> {
    PLATFORM_CLASS(DontDestroySingleton, Singleton<T>)
public:
    /// Creation step: gives way to a live instance, or becomes the instance and moves its object
    /// to the scene root, marked to survive scene loads.
    void Awake() override {
        platform::Engine& engine = this->GetEngine();
        T* self = static_cast<T*>(this);
        if (T* existing = Singleton<T>::Instance(); existing && existing != self) {
            engine.Destroy(this->Owner());
            return;
        }
        Singleton<T>::SetInstance(self);
        this->Owner().SetParent(nullptr);
        engine.DontDestroyOnLoad(this->Owner());
    }

protected:
    DontDestroySingleton() = default;
};

}  // namespace Vennor
