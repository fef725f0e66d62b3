// By-name lookups over the classes' declarations, and readable type names.
//
// What can be found by name is what a class declares in its DeclareFields: instance fields,
// and, where something looks them up, static fields, properties, methods and constructors with
// arguments. Values, arguments and results pass as std::any holding the exact declared type;
// a member that is not declared, or an argument of another type, is an error naming the class
// and the member.
#pragma once

#include <any>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/field_types.h"
#include "platform/core/reflection.h"

namespace Vennor {

/// Lookups of declared members by name, and type names for messages. Every lookup starts at
/// the given class (or the object's class) and walks up its bases; the first class that
/// declares a member of that name and kind wins, whatever its visibility.
class ReflectionExtensions {
public:
    /// A declared field and the class that declares it.
    struct FoundField {
        /// The class whose declaration holds the field.
        const platform::ClassInfo* owner = nullptr;
        /// The field.
        const platform::FieldInfo* field = nullptr;
    };
    /// A declared property and the class that declares it.
    struct FoundProperty {
        /// The class whose declaration holds the property.
        const platform::ClassInfo* owner = nullptr;
        /// The property.
        const platform::PropertyInfo* property = nullptr;
    };

    /// The name of `T` for messages: its declared class name, or its demangled C++ name.
    template <typename T>
    static std::string TypeName() {
        if constexpr (requires { T::kClassName; })
            return std::string(T::kClassName);
        else
            return TypeName(typeid(T));
    }
    /// The demangled C++ name of `type` ("std::string" for the standard string).
    static std::string TypeName(const std::type_info& type);

    /// Starting at `type` and walking up its bases, the first static (`isStatic`) or instance
    /// field named `name` that a class declares itself; none when no class declares one.
    static std::optional<FoundField> GetFieldRecursive(const platform::ClassInfo& type,
                                                       std::string_view name, bool isStatic);
    /// The same for properties.
    static std::optional<FoundProperty> GetPropertyRecursive(const platform::ClassInfo& type,
                                                             std::string_view name, bool isStatic);

    /// The static field `name` of `type` (or a base), as a `V`. Throws std::out_of_range when
    /// no class declares it and std::invalid_argument when its declared type is not `V`.
    template <typename V>
    static V& FetchField(const platform::ClassInfo& type, std::string_view name) {
        const FoundField found = RequireField(type, name, true);
        CheckFieldType(type, found, platform::FieldTypeOf<V>::Get(), true);
        return *static_cast<V*>(found.field->Static());
    }
    /// The instance field `name` of `object`'s class (or a base), as a `V`. Throws
    /// std::out_of_range when no class declares it and std::invalid_argument when its declared
    /// type is not `V`.
    template <typename V>
    static V& FetchField(platform::Object& object, std::string_view name) {
        const FoundField found = RequireField(object.GetClass(), name, false);
        CheckFieldType(object.GetClass(), found, platform::FieldTypeOf<V>::Get(), false);
        return *static_cast<V*>(found.field->In(found.owner->cast(&object)));
    }

    /// The static field `name` of `type` written as data, whatever its type; throws
    /// std::out_of_range when no class declares it.
    static nlohmann::json FetchFieldValue(const platform::ClassInfo& type, std::string_view name);
    /// The instance field `name` of `object` written as data, whatever its type; throws
    /// std::out_of_range when no class declares it.
    static nlohmann::json FetchFieldValue(platform::Object& object, std::string_view name);

    /// The value of the static property `name` of `type`; throws std::out_of_range when no
    /// class declares it.
    static std::any FetchProperty(const platform::ClassInfo& type, std::string_view name);
    /// The value of the instance property `name` of `object`; throws std::out_of_range when no
    /// class declares it.
    static std::any FetchProperty(const platform::Object& object, std::string_view name);
    /// Sets the static property `name` of `type` to `value`. Throws std::out_of_range when no
    /// class declares it and std::invalid_argument when it is read-only or `value` does not
    /// hold its type.
    static void SetProperty(const platform::ClassInfo& type, std::string_view name,
                            const std::any& value);
    /// Sets the instance property `name` of `object` to `value`; fails as the static form.
    static void SetProperty(platform::Object& object, std::string_view name, const std::any& value);

    /// Calls the static method `name` of `type` (or a base) with `arguments` and returns its
    /// result (empty for none). Throws std::out_of_range when no class declares it and
    /// std::invalid_argument when the arguments differ from its parameters in number or type.
    static std::any CallMethod(const platform::ClassInfo& type, std::string_view name,
                               const std::vector<std::any>& arguments = {});
    /// Calls the instance method `name` of `object`'s class (or a base); fails as the static
    /// form.
    static std::any CallMethod(platform::Object& object, std::string_view name,
                               const std::vector<std::any>& arguments = {});

    /// A new instance of the registered class named `className`, made as the form taking the
    /// class does; throws std::out_of_range for an unknown name.
    static std::unique_ptr<platform::Object> CreateInstance(
        std::string_view className, const std::vector<std::any>& arguments = {});
    /// A new instance of `type` from the constructor whose parameter types are exactly the
    /// run-time types of `arguments` (the default constructor for none).
    static std::unique_ptr<platform::Object> CreateInstance(
        const platform::ClassInfo& type, const std::vector<std::any>& arguments = {});
    /// A new instance of `type` from the constructor with exactly the parameter types `types`,
    /// given `arguments` of those types. Throws std::out_of_range when `type` declares no such
    /// constructor (or, for none, is abstract or has no default one) and std::invalid_argument
    /// when `arguments` do not hold `types`.
    static std::unique_ptr<platform::Object> CreateInstance(
        const platform::ClassInfo& type, const std::vector<const std::type_info*>& types,
        const std::vector<std::any>& arguments);

private:
    static FoundField RequireField(const platform::ClassInfo& type, std::string_view name,
                                   bool isStatic);
    static void CheckFieldType(const platform::ClassInfo& type, const FoundField& found,
                               const platform::FieldType& wanted, bool isStatic);
};

}  // namespace Vennor
