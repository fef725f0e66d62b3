// Values to and from the key-value storage: value -> binary form -> Base64 text -> storage.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/save/base64.h"
#include "framework/save/binary_serializer.h"
#include "platform/storage/key_value_store.h"

namespace Vennor {

/// A class whose objects can be stored: reflected, default-constructible, naming its qualified
/// type (`static constexpr std::string_view kQualifiedName = "Vennor.PlayerData"`).
template <typename T>
concept Storable =
    std::is_base_of_v<platform::Object, T> && std::is_default_constructible_v<T> && requires {
    T::kQualifiedName;
};

/// Stores values under keys and reads them back. The overloads without a store use the running
/// engine's storage service; the others serve tools that open a store themselves.
class SaveExtension {
public:
    /// The suffix of the key that a stored text which cannot be read is moved to.
    static constexpr std::string_view kDamagedSuffix = ".damaged";

    /// Stores `value` under `key`, replacing any earlier entry.
    template <Storable T>
    static void Save(const T& value, std::string_view key) {
        Save(Storage(), value, key);
    }
    template <Storable T>
    static void Save(platform::KeyValueStore& store, const T& value, std::string_view key) {
        store.Set(key, Encode(value));
    }

    /// The value stored under `key`, or `defaultValue` when there is no entry. A stored text
    /// that cannot be read throws SaveFormatError and leaves the entry as it is.
    template <Storable T>
    static std::unique_ptr<T> Load(std::string_view key, std::unique_ptr<T> defaultValue) {
        return Load(Storage(), key, std::move(defaultValue));
    }
    template <Storable T>
    static std::unique_ptr<T> Load(const platform::KeyValueStore& store, std::string_view key,
                                   std::unique_ptr<T> defaultValue) {
        if (!store.HasKey(key)) return defaultValue;
        return Decode<T>(store.Get(key));
    }

    /// The stored text of `value`.
    template <Storable T>
    static std::string Encode(const T& value) {
        return Base64::Encode(BinarySerializer::Serialize(value, TypeName<T>()));
    }
    /// A new `T` read from the stored text `text`; throws SaveFormatError.
    template <Storable T>
    static std::unique_ptr<T> Decode(std::string_view text) {
        auto value = std::make_unique<T>();
        BinarySerializer::Deserialize(Base64::Decode(text), TypeName<T>(), *value);
        return value;
    }

    /// The type name a `T` is stored under.
    template <Storable T>
    static std::string TypeName() {
        return BinarySerializer::TypeName(T::kQualifiedName);
    }

    /// Moves the text stored under `key` to `key`.damaged, first moving an earlier copy found
    /// there to the first free `key`.damaged.N (N from 1), so no copy is ever overwritten; then
    /// removes `key`. Returns the key the text now lives under.
    static std::string KeepDamaged(platform::KeyValueStore& store, std::string_view key);

    /// The running engine's storage service; throws when there is none.
    static platform::KeyValueStore& Storage();
};

}  // namespace Vennor
