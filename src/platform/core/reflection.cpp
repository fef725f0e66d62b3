/*
 * Walks class declarations at run time to find classes and fields by name and to copy, remap or
 * load an object's fields. The field operations start from the object's GetClass(), follow the
 * base links, and use the declaring class's `cast` to get the address its FieldType works on. The
 * name registry is the only shared state, and PLATFORM_REGISTER constants fill it during static
 * initialisation.
 */
#include "platform/core/reflection.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/printable_text.h"

namespace platform {

namespace {
// A function-local static is built on first call, so registration constants in any translation
// unit can use it whatever their initialisation order.
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
    static std::map<std::string, const ClassInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
    // Derived classes come first, so a redeclared name hides the base's field.
    for (const ClassInfo* c = this; c; c = c->base)
        for (const FieldInfo& field : c->fields)
            if (field.name == fieldName) return &field;
    return nullptr;
}

bool ClassRegistry::Add(const ClassInfo& info) {
    // Only the address is kept, so `info` must outlive the registry; a repeated name replaces the
    // earlier entry.
    Registry()[std::string(info.name)] = &info;
    return true;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    auto& registry = Registry();
    auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second;
}

std::vector<std::pair<const ClassInfo*, const FieldInfo*>> AllFields(const ClassInfo& info) {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = &info; c; c = c->base) chain.push_back(c);
    std::vector<std::pair<const ClassInfo*, const FieldInfo*>> result;
    // The chain runs from derived to base: for C deriving from B deriving from A it holds C, B, A,
    // and reversing it puts A's fields first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& field : (*it)->fields) result.emplace_back(*it, &field);
    return result;
}

void CopyFields(Object& target, const Object& source) {
    for (auto [owner, field] : AllFields(source.GetClass())) {
        // The field's member pointer needs the declaring class's subobject, whose address may
        // differ from the Object's.
        void* to = owner->cast(&target);
        const void* from = owner->cast(const_cast<Object*>(&source));
        field->type->Copy(field->In(to), field->In(from));
    }
}

void RemapFields(Object& target, const ReferenceMap& map) {
    for (auto [owner, field] : AllFields(target.GetClass()))
        field->type->Remap(field->In(owner->cast(&target)), map);
}

void ReadFields(Object& target, const nlohmann::json& fields, FieldReader& reader) {
    if (!fields.is_object())
        throw FieldError("expected an object of field values, got " +
                         std::string(fields.type_name()) + " " + Excerpt(fields.dump()));
    const ClassInfo& info = target.GetClass();
    // Fields without a key keep their current values, and a throw leaves those already read in
    // place.
    for (const auto& [key, value] : fields.items()) {
        const ClassInfo* owner = nullptr;
        const FieldInfo* field = nullptr;
        // FindField would not return the declaring class, which `cast` needs below.
        for (const ClassInfo* c = &info; c && !field; c = c->base)
            for (const FieldInfo& candidate : c->fields)
                if (candidate.name == key) {
                    owner = c;
                    field = &candidate;
                    break;
                }
        if (!field) {
            // Name what the class does declare: the usual cause is a misspelt name.
            std::string known;
            for (auto [_, declared] : AllFields(info))
                known += (known.empty() ? "" : ", ") + declared->name;
            throw FieldError("field \"" + key + "\": " + std::string(info.name) +
                             " has no such field (" +
                             (known.empty() ? "it declares none" : "it declares " + known) + ")");
        }
        try {
            field->type->Read(field->In(owner->cast(&target)), value, reader);
        } catch (const FieldError& error) {
            throw FieldError("field \"" + key + "\": " + error.what());
        }
    }
}

}  // namespace platform
