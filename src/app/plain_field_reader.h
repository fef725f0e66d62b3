// Reading field values typed by a person or a tool, where no reference can be resolved.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/reflection.h"

namespace app {

/// A field reader for values that stand alone (numbers, flags, arrays of them): a value that
/// names an object, a component or an asset is an error.
class PlainFieldReader final : public platform::FieldReader {
public:
    platform::GameObject* ResolveObject(const nlohmann::json& value) override { Refuse(value); }
    platform::Component* ResolveComponent(const nlohmann::json& value,
                                          const platform::ClassInfo&) override {
        Refuse(value);
    }
    platform::Object* ResolveAsset(const nlohmann::json& value,
                                   const platform::ClassInfo&) override {
        Refuse(value);
    }

private:
    [[noreturn]] static void Refuse(const nlohmann::json& value) {
        throw platform::FieldError("cannot resolve the reference " + value.dump() + " here");
    }
};

}  // namespace app
