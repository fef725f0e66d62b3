/*
 * Keeps a table of classes by name, and walks a class's chain of bases to find, list or copy its
 * fields.
 */
#include "platform/reflection.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {
// Built on first use, so static initialisers elsewhere can register classes in any order.
// `std::less<>` allows lookup by string_view without making a string.
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
    static std::map<std::string, const ClassInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
    // Starts at the most derived class, so its field hides a base's field of the same name.
    for (const ClassInfo* c = this; c; c = c->base)
        for (const FieldInfo& field : c->fields)
            if (field.name == fieldName) return &field;
    return nullptr;
}

bool ClassRegistry::Add(const ClassInfo& info) {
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
    // The chain runs from derived to base; reading it backwards lists base fields first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& field : (*it)->fields) result.emplace_back(*it, &field);
    return result;
}

void CopyFields(Object& target, const Object& source) {
    for (auto [owner, field] : AllFields(source.GetClass())) {
        // The source's class picks the casts, so `target` must be of that class or derive from it.
        void* to = owner->cast(&target);
        const void* from = owner->cast(const_cast<Object*>(&source));
        field->type->Copy(field->In(to), field->In(from));
    }
}

}  // namespace platform
