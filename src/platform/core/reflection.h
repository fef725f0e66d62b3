// Field declarations: each reflected class states its fields once, and the scene loader, template
// copies, injection by type, the development views and by-name lookups all read that statement.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class GameObject;
class Component;
struct ClassInfo;

/// Who may see a declared field: inherited code sees public and protected fields only.
enum class Visibility { Public, Protected, Private };

/// Thrown when a field value cannot be read; the scene loader adds the file, object and field.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What reading a field needs from whoever reads the scene: references and assets by their text.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    /// The scene object that `value` names; throws FieldError when it names nothing.
    virtual GameObject* ResolveObject(const nlohmann::json& value) = 0;
    /// The component of class `type` (or derived) that `value` names.
    virtual Component* ResolveComponent(const nlohmann::json& value, const ClassInfo& type) = 0;
    /// The asset of class `type` (or derived) that `value` names: configuration, template.
    virtual Object* ResolveAsset(const nlohmann::json& value, const ClassInfo& type) = 0;
};

/// Where a copy of an object tree sends references that pointed into the original.
class ReferenceMap {
public:
    virtual ~ReferenceMap() = default;
    /// The copy of `original` when it lies in the copied tree, otherwise `original` itself.
    virtual Object* Map(Object* original) const = 0;
};

/// Type-erased operations on one kind of field value.
class FieldType {
public:
    virtual ~FieldType() = default;
    /// Readable name of the value type, used in error messages.
    virtual std::string TypeName() const = 0;
    /// Assigns the value at `source` to the value at `target`.
    virtual void Copy(void* target, const void* source) const = 0;
    /// Points references into a copied tree.
    virtual void Remap(void* /*value*/, const ReferenceMap& /*map*/) const {}
    /// Sets the field to `item` when the field's type can hold it; returns whether it did.
    virtual bool Inject(void* /*value*/, Object& /*item*/) const { return false; }
    /// Reads the value from scene or asset data; throws FieldError on a mismatch.
    virtual void Read(void* value, const nlohmann::json& data, FieldReader& reader) const = 0;
    /// Writes the value as data (references as names).
    virtual nlohmann::json Write(const void* value) const = 0;
};

/// One declared field.
struct FieldInfo {
    std::string name;
    Visibility visibility = Visibility::Public;
    const FieldType* type = nullptr;
    /// Address of the field inside an owner of the declaring class.
    void* (*address)(void* owner, const void* member) = nullptr;
    /// Storage for the member pointer that `address` reads.
    std::shared_ptr<const void> member;

    void* In(void* owner) const { return address(owner, member.get()); }
    const void* In(const void* owner) const {
        return address(const_cast<void*>(owner), member.get());
    }
};

/// The declaration of one class: its name, its reflected base, its own fields and a factory.
struct ClassInfo {
    std::string_view name;
    const ClassInfo* base = nullptr;
    std::vector<FieldInfo> fields;
    /// Creates a default instance; null for abstract classes and plain records.
    Object* (*create)() = nullptr;
    /// Converts an object of this class (or derived) to a pointer to this class's subobject.
    void* (*cast)(Object*) = nullptr;
    /// Engine callbacks the class implements (components only), a mask of EngineHook bits.
    std::uint8_t engineHooks = 0;
    /// Rank of the class's start-up step among the start-up steps of one frame (lower first).
    int startOrder = 0;
    /// Callbacks of a layer above the engine that the class implements, as a mask that layer
    /// defines; read at declaration from `T::template DeclaredHooks<T>()` when the class has it.
    std::uint32_t layerHooks = 0;

    /// True when this class is `other` or derives from it.
    bool IsA(const ClassInfo& other) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == &other) return true;
        return false;
    }
    /// The field named `name` declared by this class or the nearest base; null if none.
    const FieldInfo* FindField(std::string_view fieldName) const;
};

/// Builds the field list of class `T`; handed to `T::DeclareFields`.
template <typename T>
class FieldList {
public:
    explicit FieldList(std::vector<FieldInfo>& fields) : fields_(fields) {}

    template <typename V>
    FieldList& Public(std::string name, V T::*member) {
        return Add(std::move(name), member, Visibility::Public);
    }
    template <typename V>
    FieldList& Protected(std::string name, V T::*member) {
        return Add(std::move(name), member, Visibility::Protected);
    }
    template <typename V>
    FieldList& Private(std::string name, V T::*member) {
        return Add(std::move(name), member, Visibility::Private);
    }

private:
    template <typename V>
    FieldList& Add(std::string name, V T::*member, Visibility visibility);

    std::vector<FieldInfo>& fields_;
};

/// The operations for field values of type `V`; specialised in field_types.h.
template <typename V, typename Enable = void>
struct FieldTypeOf;

template <typename T>
template <typename V>
FieldList<T>& FieldList<T>::Add(std::string name, V T::*member, Visibility visibility) {
    using Member = V T::*;
    FieldInfo info;
    info.name = std::move(name);
    info.visibility = visibility;
    info.type = &FieldTypeOf<V>::Get();
    info.member = std::make_shared<Member>(member);
    info.address = [](void* owner, const void* stored) -> void* {
        return &(static_cast<T*>(owner)->*(*static_cast<const Member*>(stored)));
    };
    fields_.push_back(std::move(info));
    return *this;
}

/// Engine callbacks that cost something only for components that implement them.
enum EngineHook : std::uint8_t {
    kHookUpdate = 1 << 0,
    kHookLateUpdate = 1 << 1,
    kHookFixedUpdate = 1 << 2,
};

namespace detail {
/// Which of the per-frame callbacks `T` (or a base below Component) implements, read from the
/// class at compile time: a callback declared only by Component is not implemented. Callbacks
/// must be public to be seen.
template <typename T>
constexpr std::uint8_t EngineHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (requires { &T::Update; })
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
    if constexpr (requires { &T::LateUpdate; })
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            hooks |= kHookLateUpdate;
    if constexpr (requires { &T::FixedUpdate; })
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            hooks |= kHookFixedUpdate;
    return hooks;
}

template <typename T>
concept DeclaresOwnFields = requires {
    T::DeclareFields;
}
&&std::is_same_v<decltype(&T::DeclareFields), void (*)(FieldList<T>&)>;
template <typename T>
concept HasSuper = !std::is_void_v<typename T::Super>;
}  // namespace detail

/// The declaration of `T`, built on first use.
template <typename T>
const ClassInfo& ClassOf() {
    static const ClassInfo info = [] {
        ClassInfo result;
        result.name = T::kClassName;
        if constexpr (detail::HasSuper<T>) result.base = &ClassOf<typename T::Super>();
        if constexpr (detail::DeclaresOwnFields<T>) {
            FieldList<T> list(result.fields);
            T::DeclareFields(list);
        }
        result.engineHooks = detail::EngineHooksOf<T>();
        if constexpr (requires { T::kStartOrder; }) result.startOrder = T::kStartOrder;
        if constexpr (requires { T::template DeclaredHooks<T>(); })
            result.layerHooks = T::template DeclaredHooks<T>();
        if constexpr (std::is_base_of_v<Object, T>) {
            result.cast = [](Object* object) -> void* { return dynamic_cast<T*>(object); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                result.create = []() -> Object* { return new T(); };
        }
        return result;
    }();
    return info;
}

/// Registry of declared classes by name, for the scene loader.
class ClassRegistry {
public:
    /// Adds a class; returns true so it can initialise a registration constant.
    static bool Add(const ClassInfo& info);
    /// The class named `name`, or null.
    static const ClassInfo* Find(std::string_view name);
};

/// Every declared field of `info` and its bases, base fields first, as (class, field) pairs.
std::vector<std::pair<const ClassInfo*, const FieldInfo*>> AllFields(const ClassInfo& info);

/// Copies every declared field of `source` to `target` (same concrete class).
void CopyFields(Object& target, const Object& source);

/// Points every reference field of `target` that leads into a copied tree at the copy.
void RemapFields(Object& target, const ReferenceMap& map);

/// Sets the declared fields of `target` named by the keys of `fields` (a JSON object) from their
/// values; throws FieldError naming the field that is unknown or cannot be read.
void ReadFields(Object& target, const nlohmann::json& fields, FieldReader& reader);

/// Declares the class name and reflected base inside a class body. Put `PLATFORM_REGISTER(T)`
/// after the class to make it known to the scene loader by name.
#define PLATFORM_CLASS(Type, BaseType)                       \
public:                                                      \
    using Super = BaseType;                                  \
    static constexpr std::string_view kClassName = #Type;    \
    static const ::platform::ClassInfo& StaticClass() {      \
        return ::platform::ClassOf<Type>();                  \
    }                                                        \
    const ::platform::ClassInfo& GetClass() const override { \
        return StaticClass();                                \
    }                                                        \
                                                             \
private:

/// Declares a plain record (not an engine object) with fields, such as an entry of an array.
#define PLATFORM_RECORD(Type)                             \
public:                                                   \
    using Super = void;                                   \
    static constexpr std::string_view kClassName = #Type; \
                                                          \
private:

/// Registers a declared class by name; use at namespace scope, in the class's namespace.
#define PLATFORM_REGISTER(Type) \
    inline const bool kRegistered##Type = ::platform::ClassRegistry::Add(Type::StaticClass())

/// Names of an enumeration's members, for scene data and display; specialise per enumeration
/// with a `static constexpr std::array<std::pair<E, std::string_view>, N> members`.
template <typename E>
struct EnumNames;

/// The name of an enumeration member, or its number when it has no name.
template <typename E>
std::string EnumName(E value) {
    for (const auto& [member, name] : EnumNames<E>::members)
        if (member == value) return std::string(name);
    return std::to_string(static_cast<long long>(value));
}

}  // namespace platform
