// Values to and from the key-value storage: value -> binary form -> Base64 text -> storage.
#pragma once

#include <memory>
#include <optional>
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

/// A value read back from storage, with its stored text and how that text differs from what
/// this version writes for the value.
template <typename T>
struct StoredValue {
    /// The value, read by name.
    std::unique_ptr<T> value;
    /// The text as stored.
    std::string text;
    /// The member-by-member differences between the stored entries and the value's fields.
    RecordDifferences differences;
    /// Whether this version would write exactly `text` for `value`: nothing of the stored text
    /// is lost when it is overwritten.
    bool exact = false;

    /// How the stored text differs from what this version writes, for a message about a text
    /// that is not exact.
    std::string HowItDiffers() const {
        return differences.Empty() ? "its entries are not in the order or form this version writes"
                                   : differences.Describe();
    }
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
        std::optional<StoredValue<T>> stored = Read<T>(store, key);
        if (!stored) return defaultValue;
        return std::move(stored->value);
    }

    /// The value stored under `key` with its text and how the text differs from what this
    /// version writes, or nothing when there is no entry. A stored text that cannot be read
    /// throws SaveFormatError and leaves the entry as it is.
    template <Storable T>
    static std::optional<StoredValue<T>> Read(const platform::KeyValueStore& store,
                                              std::string_view key) {
        if (!store.HasKey(key)) return std::nullopt;
        StoredValue<T> stored;
        stored.text = store.Get(key);
        stored.value = std::make_unique<T>();
        stored.differences = BinarySerializer::Deserialize(Base64::Decode(stored.text),
                                                           TypeName<T>(), *stored.value);
        stored.exact = stored.differences.Empty() && Encode(*stored.value) == stored.text;
        return stored;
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

    /// Copies the text stored under `key` to `key`.damaged, first moving an earlier copy found
    /// there to the first free `key`.damaged.N (N from 1), so no copy is ever overwritten; when
    /// `key`.damaged already holds the same text, nothing is copied again. The entry `key`
    /// stays. Returns the key the copy lives under.
    static std::string KeepCopy(platform::KeyValueStore& store, std::string_view key);
    /// KeepCopy, then removes `key`: for a text that cannot be read. Returns the key the text
    /// now lives under.
    static std::string KeepDamaged(platform::KeyValueStore& store, std::string_view key);

    /// The running engine's storage service; throws when there is none.
    static platform::KeyValueStore& Storage();
};

}  // namespace Vennor
