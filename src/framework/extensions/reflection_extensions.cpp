#include "framework/extensions/reflection_extensions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace Vennor {

std::string ReflectionExtensions::TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::optional<ReflectionExtensions::FoundField> ReflectionExtensions::GetFieldRecursive(
    const platform::ClassInfo& type, std::string_view name) {
    for (const platform::ClassInfo* c = &type; c; c = c->base)
        for (const platform::FieldInfo& field : c->fields)
            if (field.name == name) return FoundField{c, &field};
    return std::nullopt;
}

ReflectionExtensions::FoundField ReflectionExtensions::Require(platform::Object& object,
                                                               std::string_view name) {
    if (auto found = GetFieldRecursive(object.GetClass(), name)) return *found;
    throw std::out_of_range(std::string(object.GetClass().name) + " declares no field \"" +
                            std::string(name) + "\"");
}

nlohmann::json ReflectionExtensions::FetchFieldValue(platform::Object& object,
                                                     std::string_view name) {
    const FoundField found = Require(object, name);
    return found.field->type->Write(found.field->In(found.owner->cast(&object)));
}

std::unique_ptr<platform::Object> ReflectionExtensions::CreateInstance(std::string_view className) {
    const platform::ClassInfo* type = platform::ClassRegistry::Find(className);
    if (!type)
        throw std::out_of_range("no class named \"" + std::string(className) + "\" is registered");
    return CreateInstance(*type);
}

std::unique_ptr<platform::Object> ReflectionExtensions::CreateInstance(
    const platform::ClassInfo& type) {
    if (!type.create)
        throw std::invalid_argument("class " + std::string(type.name) +
                                    " cannot be created by name: it is abstract or has no default "
                                    "constructor");
    return std::unique_ptr<platform::Object>(type.create());
}

}  // namespace Vennor
