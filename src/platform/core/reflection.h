// Class declarations: each reflected class states its members once. The scene loader, template
// copies, injection by type and the development views read its fields; the by-name lookups also
// read the static fields, properties, methods and constructors it chooses to declare.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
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
    /// Address of the field inside an owner of the declaring class; a static field ignores the
    /// owner.
    void* (*address)(void* owner, const void* member) = nullptr;
    /// Storage for the member pointer (or static field address) that `address` reads.
    std::shared_ptr<const void> member;

    /// The field inside `owner`, an object of the declaring class.
    void* In(void* owner) const { return address(owner, member.get()); }
    const void* In(const void* owner) const {
        return address(const_cast<void*>(owner), member.get());
    }
    /// The static field itself.
    void* Static() const { return address(nullptr, member.get()); }
};

/// One declared property: a getter and, unless it is read-only, a setter of the same name. Values
/// pass as std::any holding exactly `type`.
struct PropertyInfo {
    std::string name;
    /// The value type, without reference or const.
    const std::type_info* type = nullptr;
    /// Reads the value from an owner of the declaring class (ignored for a static property).
    std::function<std::any(const void* owner)> get;
    /// Stores `value`, which must hold `type`; empty for a read-only property.
    std::function<void(void* owner, const std::any& value)> set;
};

/// One declared method with its parameter types.
struct MethodInfo {
    std::string name;
    /// Parameter types in order, without reference or const.
    std::vector<const std::type_info*> parameters;
    /// Calls the method on an owner of the declaring class (ignored for a static method). The
    /// arguments must hold exactly `parameters`, which the caller checks; the result is empty
    /// for a method that returns nothing.
    std::function<std::any(void* owner, const std::vector<std::any>& arguments)> invoke;
};

/// One declared constructor with arguments (the default one is `ClassInfo::create`).
struct ConstructorInfo {
    /// Parameter types in order, without reference or const.
    std::vector<const std::type_info*> parameters;
    /// Creates an instance from arguments holding exactly `parameters`, which the caller checks.
    std::function<std::unique_ptr<Object>(const std::vector<std::any>& arguments)> create;
};

/// The declaration of one class: its name, its reflected base, its own members and a factory.
/// Only `fields` take part in loading, copying and injection; the other members are there for
/// lookups by name.
struct ClassInfo {
    std::string_view name;
    const ClassInfo* base = nullptr;
    /// Instance fields: what scene data sets, copies carry over and injection fills.
    std::vector<FieldInfo> fields;
    /// Static fields; their visibility is not recorded.
    std::vector<FieldInfo> staticFields;
    /// Instance properties.
    std::vector<PropertyInfo> properties;
    /// Static properties.
    std::vector<PropertyInfo> staticProperties;
    /// Instance methods; lookups find the first declared of a name.
    std::vector<MethodInfo> methods;
    /// Static methods; lookups find the first declared of a name.
    std::vector<MethodInfo> staticMethods;
    /// Constructors with arguments.
    std::vector<ConstructorInfo> constructors;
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

/// The operations for field values of type `V`; specialised in field_types.h.
template <typename V, typename Enable = void>
struct FieldTypeOf;

namespace detail {
/// Reads an argument for a parameter of type `A` from `value`, which holds the bare type.
/// Parameters are values or const references: a non-const reference could not reach the caller.
template <typename A>
decltype(auto) Argument(const std::any& value) {
    using Bare = std::remove_cvref_t<A>;
    static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>,
                  "declared members take values or const references");
    if constexpr (std::is_rvalue_reference_v<A>)
        return Bare(std::any_cast<const Bare&>(value));
    else
        return std::any_cast<const Bare&>(value);
}

/// Apply's worker: argument `I` is read as the `I`th of `A...`.
template <typename... A, typename Call, std::size_t... I>
decltype(auto) ApplyAt(const Call& call, const std::vector<std::any>& arguments,
                       std::index_sequence<I...>) {
    return call(Argument<A>(arguments[I])...);
}

/// Calls `call` with `arguments` read as `A...` and returns what it returns.
template <typename... A, typename Call>
decltype(auto) Apply(const Call& call, const std::vector<std::any>& arguments) {
    return ApplyAt<A...>(call, arguments, std::index_sequence_for<A...>{});
}

/// As Apply, with the result as std::any (empty for void).
template <typename... A, typename Call>
std::any CallWith(const Call& call, const std::vector<std::any>& arguments) {
    if constexpr (std::is_void_v<decltype(Apply<A...>(call, arguments))>) {
        Apply<A...>(call, arguments);
        return {};
    } else {
        return std::any(Apply<A...>(call, arguments));
    }
}

template <typename G, typename S>
constexpr bool kSameValue = std::is_same_v<std::remove_cvref_t<G>, std::remove_cvref_t<S>>;
}  // namespace detail

/// Builds the declaration of class `T`; handed to `T::DeclareFields`. Fields take a visibility;
/// static fields, properties, methods and constructors are declared only when something looks
/// them up by name.
template <typename T>
class FieldList {
public:
    explicit FieldList(ClassInfo& info) : info_(info) {}

    /// An instance field that any code may see.
    template <typename V>
    FieldList& Public(std::string name, V T::*member) {
        return Add(std::move(name), member, Visibility::Public);
    }
    /// An instance field that the class and derived classes may see.
    template <typename V>
    FieldList& Protected(std::string name, V T::*member) {
        return Add(std::move(name), member, Visibility::Protected);
    }
    /// An instance field that only the class itself may see.
    template <typename V>
    FieldList& Private(std::string name, V T::*member) {
        return Add(std::move(name), member, Visibility::Private);
    }

    /// A static field, by its address.
    template <typename V>
    FieldList& StaticField(std::string name, V* address) {
        FieldInfo info;
        info.name = std::move(name);
        info.type = &FieldTypeOf<V>::Get();
        info.member = std::make_shared<V*>(address);
        info.address = [](void*, const void* stored) -> void* {
            return *static_cast<V* const*>(stored);
        };
        info_.staticFields.push_back(std::move(info));
        return *this;
    }

    /// An instance property: its getter and setter (usually overloads of one name).
    template <typename G, typename S>
    FieldList& Property(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
        static_assert(detail::kSameValue<G, S>, "a property's getter and setter share a type");
        PropertyInfo info = Getter(std::move(name), getter);
        info.set = [setter](void* owner, const std::any& value) {
            (static_cast<T*>(owner)->*setter)(detail::Argument<S>(value));
        };
        info_.properties.push_back(std::move(info));
        return *this;
    }
    /// A read-only instance property.
    template <typename G>
    FieldList& Property(std::string name, G (T::*getter)() const) {
        info_.properties.push_back(Getter(std::move(name), getter));
        return *this;
    }
    /// A static property: its getter and setter.
    template <typename G, typename S>
    FieldList& Property(std::string name, G (*getter)(), void (*setter)(S)) {
        static_assert(detail::kSameValue<G, S>, "a property's getter and setter share a type");
        PropertyInfo info = StaticGetter(std::move(name), getter);
        info.set = [setter](void*, const std::any& value) { setter(detail::Argument<S>(value)); };
        info_.staticProperties.push_back(std::move(info));
        return *this;
    }
    /// A read-only static property.
    template <typename G>
    FieldList& Property(std::string name, G (*getter)()) {
        info_.staticProperties.push_back(StaticGetter(std::move(name), getter));
        return *this;
    }

    /// An instance method; an overloaded name needs the overload picked with a cast.
    template <typename R, typename... A>
    FieldList& Method(std::string name, R (T::*method)(A...)) {
        return AddMethod<A...>(info_.methods, std::move(name),
                               [method](void* owner, const std::vector<std::any>& arguments) {
                                   return detail::CallWith<A...>(
                                       [&](auto&&... values) -> decltype(auto) {
                                           return (static_cast<T*>(owner)->*method)(
                                               std::forward<decltype(values)>(values)...);
                                       },
                                       arguments);
                               });
    }
    /// A const instance method.
    template <typename R, typename... A>
    FieldList& Method(std::string name, R (T::*method)(A...) const) {
        return AddMethod<A...>(info_.methods, std::move(name),
                               [method](void* owner, const std::vector<std::any>& arguments) {
                                   return detail::CallWith<A...>(
                                       [&](auto&&... values) -> decltype(auto) {
                                           return (static_cast<const T*>(owner)->*method)(
                                               std::forward<decltype(values)>(values)...);
                                       },
                                       arguments);
                               });
    }
    /// A static method.
    template <typename R, typename... A>
    FieldList& Method(std::string name, R (*function)(A...)) {
        return AddMethod<A...>(info_.staticMethods, std::move(name),
                               [function](void*, const std::vector<std::any>& arguments) {
                                   return detail::CallWith<A...>(function, arguments);
                               });
    }

    /// A public constructor taking `A...`; the default constructor needs no declaration.
    template <typename... A>
    FieldList& Constructor() {
        static_assert(sizeof...(A) > 0, "the default constructor is found without a declaration");
        static_assert(std::is_base_of_v<Object, T> && std::is_constructible_v<T, A...>,
                      "only engine objects are created by constructor, with its exact parameters");
        ConstructorInfo info;
        info.parameters = {&typeid(A)...};
        info.create = [](const std::vector<std::any>& arguments) {
            return detail::Apply<A...>(
                [](auto&&... values) {
                    return std::unique_ptr<Object>(
                        new T(std::forward<decltype(values)>(values)...));
                },
                arguments);
        };
        info_.constructors.push_back(std::move(info));
        return *this;
    }

private:
    template <typename V>
    FieldList& Add(std::string name, V T::*member, Visibility visibility);

    template <typename G>
    static PropertyInfo Getter(std::string name, G (T::*getter)() const) {
        PropertyInfo info;
        info.name = std::move(name);
        info.type = &typeid(G);
        info.get = [getter](const void* owner) {
            return std::any((static_cast<const T*>(owner)->*getter)());
        };
        return info;
    }
    template <typename G>
    static PropertyInfo StaticGetter(std::string name, G (*getter)()) {
        PropertyInfo info;
        info.name = std::move(name);
        info.type = &typeid(G);
        info.get = [getter](const void*) { return std::any(getter()); };
        return info;
    }
    template <typename... A, typename Invoke>
    FieldList& AddMethod(std::vector<MethodInfo>& methods, std::string name, Invoke invoke) {
        MethodInfo info;
        info.name = std::move(name);
        info.parameters = {&typeid(A)...};
        info.invoke = std::move(invoke);
        methods.push_back(std::move(info));
        return *this;
    }

    ClassInfo& info_;
};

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
    info_.fields.push_back(std::move(info));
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
            FieldList<T> list(result);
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
