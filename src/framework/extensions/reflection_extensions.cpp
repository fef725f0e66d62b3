/*
 * Finds declared fields, properties, methods and constructors by name or signature and acts on
 * them through the function pointers and type descriptors kept in ClassInfo. A member request
 * first searches from the starting class up its bases, then checks the types held in std::any, and
 * only then calls the getter, setter or method, so a rejected request changes nothing. Instance
 * access needs both halves of the search result: the member itself and the declaring class, whose
 * cast turns the object into the pointer that member expects. Constructors are matched on the
 * given class alone, by exact parameter types. There is no state here beyond the class
 * declarations, and lookup results point into them without owning anything.
 */
#include "framework/extensions/reflection_extensions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace Vennor {

namespace {

using platform::ClassInfo;
using platform::ConstructorInfo;
using platform::MethodInfo;
using platform::PropertyInfo;

/// Starting at `type`, the first class declaring a member named `name` in its list `members`.
template <typename Member>
std::optional<std::pair<const ClassInfo*, const Member*>> FindMember(
    const ClassInfo& type, std::string_view name, std::vector<Member> ClassInfo::*members) {
    // The nearest class wins: a name declared in both a class and its base gives the class's own
    // entry. The member pointer chooses which list is read, so a static member is not found by an
    // instance lookup, nor the reverse. The returned address points into that list and holds only
    // while the list is not changed.
    for (const ClassInfo* c = &type; c; c = c->base)
        for (const Member& member : c->*members)
            if (member.name == name) return std::pair{c, &member};
    return std::nullopt;
}

// Returns the exception instead of throwing it, so the throw stays visible at the call. The
// message names the class where the search began, although its bases were searched too.
std::out_of_range NotDeclared(const ClassInfo& type, std::string_view kind, std::string_view name) {
    return std::out_of_range(std::string(type.name) + " declares no " + std::string(kind) + " \"" +
                             std::string(name) + "\"");
}

/// "(int, std::string)".
std::string ParameterList(const std::vector<const std::type_info*>& types) {
    std::string result = "(";
    for (std::size_t i = 0; i < types.size(); ++i)
        result += (i ? ", " : "") + ReflectionExtensions::TypeName(*types[i]);
    return result + ")";
}

/// The type `value` holds, for messages: its name, or "nothing" when it is empty.
std::string HeldType(const std::any& value) {
    // An empty std::any reports the type void, which would be misleading in a message, hence the
    // separate word.
    return value.has_value() ? ReflectionExtensions::TypeName(value.type()) : "nothing";
}

/// Throws std::invalid_argument naming `member` and the first argument that differs from
/// `parameters` in number or type.
void CheckArguments(std::string_view member, const std::vector<const std::type_info*>& parameters,
                    const std::vector<std::any>& arguments) {
    // The count is compared first because the loop below indexes arguments by parameter position.
    if (arguments.size() != parameters.size())
        throw std::invalid_argument(
            std::string(member) + " takes " + std::to_string(parameters.size()) + " argument" +
            (parameters.size() == 1 ? "" : "s") + ", got " + std::to_string(arguments.size()));
    // Types must be identical, with no conversion: an int given for a double parameter is refused,
    // and so is an empty std::any. Positions in the message count from 1.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (arguments[i].type() != *parameters[i])
            throw std::invalid_argument("argument " + std::to_string(i + 1) + " of " +
                                        std::string(member) + " is " + HeldType(arguments[i]) +
                                        ", expected " +
                                        ReflectionExtensions::TypeName(*parameters[i]));
}

// Callers pass the class the search started from, so an inherited member is reported under the
// derived class's name.
std::string Qualified(const ClassInfo& type, std::string_view member) {
    return std::string(type.name) + "::" + std::string(member);
}

std::pair<const ClassInfo*, const PropertyInfo*> RequireProperty(const ClassInfo& type,
                                                                 std::string_view name,
                                                                 bool isStatic) {
    const auto found =
        FindMember(type, name, isStatic ? &ClassInfo::staticProperties : &ClassInfo::properties);
    if (!found) throw NotDeclared(type, isStatic ? "static property" : "property", name);
    return *found;
}

void Assign(const ClassInfo& type, const PropertyInfo& property, void* owner,
            const std::any& value) {
    const std::string member = Qualified(type, property.name);
    // Tested before the value's type, so a read-only property is reported as such whatever value
    // is offered.
    if (!property.set) throw std::invalid_argument("property " + member + " is read-only");
    // The held type must be exact: a string literal stored in std::any is a const char*, and does
    // not match a std::string property.
    if (value.type() != *property.type)
        throw std::invalid_argument("value for property " + member + " is " + HeldType(value) +
                                    ", expected " + ReflectionExtensions::TypeName(*property.type));
    property.set(owner, value);
}

// The flag and the pointer go together: static calls pass true and null, instance calls pass false
// and the object.
std::any Call(const ClassInfo& type, std::string_view name, bool isStatic, platform::Object* object,
              const std::vector<std::any>& arguments) {
    const auto found =
        FindMember(type, name, isStatic ? &ClassInfo::staticMethods : &ClassInfo::methods);
    if (!found) throw NotDeclared(type, isStatic ? "static method" : "method", name);
    const auto [owner, method] = *found;
    CheckArguments(Qualified(type, name), method->parameters, arguments);
    // The cast belongs to the class that declares the method, which may be a base of the object's
    // class. Static methods receive null.
    return method->invoke(object ? owner->cast(object) : nullptr, arguments);
}

}  // namespace

std::string ReflectionExtensions::TypeName(const std::type_info& type) {
    // Demangling would spell out the full basic_string template, so the common case is answered
    // first.
    if (type == typeid(std::string)) return "std::string";
    int status = 0;
    // Given no buffer, __cxa_demangle allocates the result with malloc, so it must be released
    // with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // When demangling fails the raw compiler name is returned, so callers still get some text.
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::optional<ReflectionExtensions::FoundField> ReflectionExtensions::GetFieldRecursive(
    const ClassInfo& type, std::string_view name, bool isStatic) {
    const auto found =
        FindMember(type, name, isStatic ? &ClassInfo::staticFields : &ClassInfo::fields);
    if (!found) return std::nullopt;
    return FoundField{found->first, found->second};
}

std::optional<ReflectionExtensions::FoundProperty> ReflectionExtensions::GetPropertyRecursive(
    const ClassInfo& type, std::string_view name, bool isStatic) {
    const auto found =
        FindMember(type, name, isStatic ? &ClassInfo::staticProperties : &ClassInfo::properties);
    if (!found) return std::nullopt;
    return FoundProperty{found->first, found->second};
}

ReflectionExtensions::FoundField ReflectionExtensions::RequireField(const ClassInfo& type,
                                                                    std::string_view name,
                                                                    bool isStatic) {
    if (auto found = GetFieldRecursive(type, name, isStatic)) return *found;
    throw NotDeclared(type, isStatic ? "static field" : "field", name);
}

void ReflectionExtensions::CheckFieldType(const ClassInfo& type, const FoundField& found,
                                          const platform::FieldType& wanted, bool isStatic) {
    // Descriptors are compared by address, which relies on one shared descriptor per type.
    // FetchField casts an untyped pointer right after this check, so skipping it would let a wrong
    // V reinterpret the field's memory.
    if (found.field->type != &wanted)
        throw std::invalid_argument(std::string(isStatic ? "static field \"" : "field \"") +
                                    found.field->name + "\" of " + std::string(type.name) +
                                    " holds " + found.field->type->TypeName() + ", not " +
                                    wanted.TypeName());
}

nlohmann::json ReflectionExtensions::FetchFieldValue(const ClassInfo& type, std::string_view name) {
    const FoundField found = RequireField(type, name, true);
    // No type check is needed, since the field's own descriptor does the writing.
    return found.field->type->Write(found.field->Static());
}

nlohmann::json ReflectionExtensions::FetchFieldValue(platform::Object& object,
                                                     std::string_view name) {
    const FoundField found = RequireField(object.GetClass(), name, false);
    return found.field->type->Write(found.field->In(found.owner->cast(&object)));
}

std::any ReflectionExtensions::FetchProperty(const ClassInfo& type, std::string_view name) {
    return RequireProperty(type, name, true).second->get(nullptr);
}

std::any ReflectionExtensions::FetchProperty(const platform::Object& object,
                                             std::string_view name) {
    const auto [owner, property] = RequireProperty(object.GetClass(), name, false);
    // The const is removed to fit cast, which works on a mutable object pointer.
    return property->get(owner->cast(const_cast<platform::Object*>(&object)));
}

void ReflectionExtensions::SetProperty(const ClassInfo& type, std::string_view name,
                                       const std::any& value) {
    Assign(type, *RequireProperty(type, name, true).second, nullptr, value);
}

void ReflectionExtensions::SetProperty(platform::Object& object, std::string_view name,
                                       const std::any& value) {
    const ClassInfo& type = object.GetClass();
    const auto [owner, property] = RequireProperty(type, name, false);
    // The object's class serves for messages, while the declaring class does the cast.
    Assign(type, *property, owner->cast(&object), value);
}

std::any ReflectionExtensions::CallMethod(const ClassInfo& type, std::string_view name,
                                          const std::vector<std::any>& arguments) {
    return Call(type, name, true, nullptr, arguments);
}

std::any ReflectionExtensions::CallMethod(platform::Object& object, std::string_view name,
                                          const std::vector<std::any>& arguments) {
    return Call(object.GetClass(), name, false, &object, arguments);
}

std::unique_ptr<platform::Object> ReflectionExtensions::CreateInstance(
    std::string_view className, const std::vector<std::any>& arguments) {
    const ClassInfo* type = platform::ClassRegistry::Find(className);
    if (!type)
        throw std::out_of_range("no class named \"" + std::string(className) + "\" is registered");
    return CreateInstance(*type, arguments);
}

std::unique_ptr<platform::Object> ReflectionExtensions::CreateInstance(
    const ClassInfo& type, const std::vector<std::any>& arguments) {
    std::vector<const std::type_info*> types;
    types.reserve(arguments.size());
    // Keeping addresses is fine because type_info objects live until the program ends.
    for (const std::any& argument : arguments) types.push_back(&argument.type());
    // The types come from the arguments themselves, so a mismatch surfaces as a missing
    // constructor (std::out_of_range), not as a bad argument.
    return CreateInstance(type, types, arguments);
}

std::unique_ptr<platform::Object> ReflectionExtensions::CreateInstance(
    const ClassInfo& type, const std::vector<const std::type_info*>& types,
    const std::vector<std::any>& arguments) {
    const std::string member = Qualified(type, type.name);
    // The default constructor is reached through create, not through the constructor list. The
    // check against an empty parameter list refuses arguments passed along with no types.
    if (types.empty() && type.create) {
        CheckArguments(member, {}, arguments);
        return std::unique_ptr<platform::Object>(type.create());
    }
    // The size test comes first so that indexing by the wanted types stays in range.
    const auto same = [&](const ConstructorInfo& constructor) {
        if (constructor.parameters.size() != types.size()) return false;
        for (std::size_t i = 0; i < types.size(); ++i)
            if (*constructor.parameters[i] != *types[i]) return false;
        return true;
    };
    for (const ConstructorInfo& constructor : type.constructors)
        if (same(constructor)) {
            // The caller may state types separately from the arguments: asking for (int) while
            // passing a double finds the constructor, then fails here with std::invalid_argument.
            CheckArguments(member, constructor.parameters, arguments);
            return constructor.create(arguments);
        }
    // Builds the list of alternatives for the message: a class with a default constructor and one
    // taking an int and a string gives "(), (int, std::string)".
    std::string declared = type.create ? "()" : "";
    for (const ConstructorInfo& constructor : type.constructors)
        declared += (declared.empty() ? "" : ", ") + ParameterList(constructor.parameters);
    // The default constructor is missing from abstract classes and from classes without one.
    throw std::out_of_range(std::string(type.name) + " declares no constructor " +
                            ParameterList(types) + " (" +
                            (declared.empty() ? "it has none" : "it has " + declared) + ")");
}

}  // namespace Vennor
