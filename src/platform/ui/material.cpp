#include "platform/ui/material.h"

#include <map>
#include <stdexcept>

namespace platform {

namespace {
/// Every property name asked for, and its id: the index it was given.
std::map<std::string, int, std::less<>>& PropertyIds() {
    static std::map<std::string, int, std::less<>> ids;
    return ids;
}
}  // namespace

Material::Material(const Material& other) : Object(), floats(other.floats) {}

int Material::PropertyToID(std::string_view name) {
    auto& ids = PropertyIds();
    if (const auto found = ids.find(name); found != ids.end()) return found->second;
    const int id = static_cast<int>(ids.size());
    ids.emplace(std::string(name), id);
    return id;
}

std::ptrdiff_t Material::IndexOf(int id) const {
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const MaterialFloat& property = floats[i];
        // Ids of properties read from files are found the first time they are looked at; a
        // name is only searched for once.
        if (property.id_ < 0) property.id_ = PropertyToID(property.name);
        if (property.id_ == id) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

float Material::GetFloat(int id) const {
    const std::ptrdiff_t index = IndexOf(id);
    return index < 0 ? 0.0f : floats[static_cast<std::size_t>(index)].value;
}

bool Material::HasFloat(int id) const {
    return IndexOf(id) >= 0;
}

void Material::SetFloat(int id, float value) {
    if (const std::ptrdiff_t index = IndexOf(id); index >= 0) {
        floats[static_cast<std::size_t>(index)].value = value;
        return;
    }
    for (const auto& [name, known] : PropertyIds()) {
        if (known != id) continue;
        MaterialFloat property;
        property.name = name;
        property.value = value;
        property.id_ = id;
        floats.push_back(std::move(property));
        return;
    }
    throw std::invalid_argument("material property id " + std::to_string(id) +
                                " was not given by PropertyToID");
}

}  // namespace platform
