#include "framework/save/save_extension.h"

#include "platform/engine.h"

namespace Vennor {

std::string SaveExtension::KeepCopy(platform::KeyValueStore& store, std::string_view key) {
    const std::string aside = std::string(key) + std::string(kDamagedSuffix);
    const std::string text = store.Get(key);
    if (store.HasKey(aside)) {
        // A text kept by an earlier run that stopped before it wrote the record again.
        if (store.Get(aside) == text) return aside;
        int number = 1;
        while (store.HasKey(aside + "." + std::to_string(number))) ++number;
        store.Set(aside + "." + std::to_string(number), store.Get(aside));
    }
    // Each step is committed before the next, so a run killed in between leaves a copy too many,
    // never one too few.
    store.Set(aside, text);
    return aside;
}

std::string SaveExtension::KeepDamaged(platform::KeyValueStore& store, std::string_view key) {
    const std::string aside = KeepCopy(store, key);
    store.Delete(key);
    return aside;
}

platform::KeyValueStore& SaveExtension::Storage() {
    return platform::Engine::Current().Service<platform::KeyValueStore>();
}

}  // namespace Vennor
