// A field reader for scene data without references: every reference reads as none.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/reflection.h"

namespace test_support {

/// Reads plain values; an object, component or asset reference resolves to null.
struct NoReferences final : platform::FieldReader {
    platform::GameObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
    platform::Component* ResolveComponent(const nlohmann::json&,
                                          const platform::ClassInfo&) override {
        return nullptr;
    }
    platform::Object* ResolveAsset(const nlohmann::json&, const platform::ClassInfo&) override {
        return nullptr;
    }
};

}  // namespace test_support
