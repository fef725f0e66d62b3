// By-name lookups over the classes' field declarations, and readable type names.
//
// C++ has no run-time reflection; what can be found by name is what the classes declare: their
// fields (DeclareFields) and their default factory. Static fields, properties, methods and
// constructors with arguments are not declared anywhere, so they cannot be looked up by name;
// code that needs them calls them directly.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/field_types.h"
#include "platform/core/reflection.h"

namespace Vennor {

/// Lookups of declared members by name, and type names for messages.
class ReflectionExtensions {
public:
    /// A declared field and the class that declares it.
    struct FoundField {
        /// The class whose declaration holds the field.
        const platform::ClassInfo* owner = nullptr;
        /// The field.
        const platform::FieldInfo* field = nullptr;
    };

    /// The name of `T` for messages: its declared class name, or its demangled C++ name.
    template <typename T>
    static std::string TypeName() {
        if constexpr (requires { T::kClassName; })
            return std::string(T::kClassName);
        else
            return TypeName(typeid(T));
    }
    /// The demangled C++ name of `type`.
    static std::string TypeName(const std::type_info& type);

    /// Starting at `type` and walking up its bases, the first field named `name` that a class
    /// declares itself, of any visibility; none when no class declares one.
    static std::optional<FoundField> GetFieldRecursive(const platform::ClassInfo& type,
                                                       std::string_view name);

    /// The field `name` of `object`'s class (or a base), as a `V`. Throws std::out_of_range when
    /// no class declares it and std::invalid_argument when its declared type is not `V`.
    template <typename V>
    static V& FetchField(platform::Object& object, std::string_view name) {
        const FoundField found = Require(object, name);
        if (found.field->type != &platform::FieldTypeOf<V>::Get())
            throw std::invalid_argument("field \"" + std::string(name) + "\" of " +
                                        std::string(object.GetClass().name) + " holds " +
                                        found.field->type->TypeName() + ", not " +
                                        platform::FieldTypeOf<V>::Get().TypeName());
        return *static_cast<V*>(found.field->In(found.owner->cast(&object)));
    }

    /// The field `name` of `object` written as data, whatever its type; throws std::out_of_range
    /// when no class declares it.
    static nlohmann::json FetchFieldValue(platform::Object& object, std::string_view name);

    /// A new default instance of the registered class named `className`. Throws
    /// std::out_of_range for an unknown name and std::invalid_argument for a class that has no
    /// default factory (abstract, or a plain record).
    static std::unique_ptr<platform::Object> CreateInstance(std::string_view className);
    /// A new default instance of `type`; throws std::invalid_argument when it has no factory.
    static std::unique_ptr<platform::Object> CreateInstance(const platform::ClassInfo& type);

private:
    static FoundField Require(platform::Object& object, std::string_view name);
};

}  // namespace Vennor
