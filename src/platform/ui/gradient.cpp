/*
 * Checks colour keys once, in the constructor, so that evaluation can walk them in order without
 * testing them again. Reading JSON fills a vector of keys through the float and colour field types
 * and passes it to that same constructor, so keys from files and from code obey one rule.
 */
#include "platform/ui/gradient.h"

#include <algorithm>

namespace platform {

Gradient::Gradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const float time = keys_[i].time;
        const std::string where = "key [" + std::to_string(i) + "]: time " + std::to_string(time);
        // Written as a negated range test so that a NaN time, which fails both comparisons, is
        // rejected as well.
        if (!(time >= 0.0f && time <= 1.0f)) throw FieldError(where + " is outside 0..1");
        if (i > 0 && time < keys_[i - 1].time)
            throw FieldError(where + " comes before the key above it");
    }
}

Color Gradient::Evaluate(float t) const {
    if (keys_.empty()) return Color{1.0f};
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= keys_.front().time) return keys_.front().color;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const GradientKey& next = keys_[i];
        // Stops at the first key at or after `t`: with keys at 0.2 and 0.6, a `t` of 0.3 blends a
        // quarter of the way. Two keys sharing a time make a hard step, the earlier one's colour
        // applying at exactly that time.
        if (t > next.time) continue;
        const GradientKey& previous = keys_[i - 1];
        const float span = next.time - previous.time;
        const float blend = span > 0.0f ? (t - previous.time) / span : 1.0f;
        return glm::mix(previous.color, next.color, blend);
    }
    return keys_.back().color;
}

void FieldTypeOf<Gradient>::Read(void* value, const nlohmann::json& data,
                                 FieldReader& reader) const {
    if (!data.is_array()) detail::WrongType("an array of gradient keys", data);
    std::vector<GradientKey> keys(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const nlohmann::json& item = data[i];
        const std::string where = "key [" + std::to_string(i) + "]: ";
        try {
            if (!item.is_object() || !item.contains("time") || !item.contains("color") ||
                item.size() != 2)
                detail::WrongType("an object of \"time\" and \"color\"", item);
            FieldTypeOf<float>::Get().Read(&keys[i].time, item["time"], reader);
            FieldTypeOf<Color>::Get().Read(&keys[i].color, item["color"], reader);
        } catch (const FieldError& error) {
            // Puts the key's index before the field's own message. The gradient is assigned only
            // after the loop, so a bad key leaves the old one untouched.
            throw FieldError(where + error.what());
        }
    }
    *static_cast<Gradient*>(value) = Gradient(std::move(keys));
}

nlohmann::json FieldTypeOf<Gradient>::Write(const void* value) const {
    nlohmann::json result = nlohmann::json::array();
    for (const GradientKey& key : static_cast<const Gradient*>(value)->Keys())
        result.push_back(
            {{"time", key.time}, {"color", FieldTypeOf<Color>::Get().Write(&key.color)}});
    return result;
}

}  // namespace platform
