// Field value operations for every kind of value a declared field may hold.
#pragma once

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/printable_text.h"
#include "platform/core/reflection.h"

namespace platform {

namespace detail {

/// Base for value types that copy by assignment and hold no references.
template <typename V>
class PlainFieldType : public FieldType {
public:
    // Both pointers must address live V objects, since the casts are unchecked. For an asset
    // pointer this copies the pointer alone, so the copy shares the asset.
    void Copy(void* target, const void* source) const override {
        *static_cast<V*>(target) = *static_cast<const V*>(source);
    }
};

// Throws in every case, and [[noreturn]] tells the compiler so: a Read that gets past its check
// may rely on the JSON type. The type is named beside the value because 5 and "5" are easily
// confused; one is reported as a number, the other as a string.
[[noreturn]] inline void WrongType(const std::string& expected, const nlohmann::json& data) {
    throw FieldError("expected " + expected + ", got " + std::string(data.type_name()) + " " +
                     Excerpt(data.dump()));
}

/// A number as a 32-bit float; one beyond the float's range would turn infinite, so it is an
/// error.
inline float ReadFloat(const nlohmann::json& number) {
    // The range is tested on the double, before narrowing. 1e39 fits a double but no float and is
    // refused, and taking the magnitude refuses -1e39 as well. A number within range is rounded to
    // a nearby float.
    const auto wide = number.get<double>();
    if (std::abs(wide) > std::numeric_limits<float>::max())
        throw FieldError("number " + number.dump() +
                         " is outside the range of a 32-bit float (about -3.4e38 to 3.4e38)");
    return static_cast<float>(wide);
}

/// An integer literal as a signed 64-bit value, or nothing when it lies above that range (the
/// JSON reader keeps those unsigned, and reading them signed would wrap).
inline std::optional<std::int64_t> ReadWideInteger(const nlohmann::json& integer) {
    // The JSON parser stores a literal without a minus sign as unsigned, so 7 takes this branch
    // while -7 goes to the signed read below.
    if (integer.is_number_unsigned()) {
        const auto value = integer.get<std::uint64_t>();
        // 9223372036854775807 is the largest value let through. One more gives nothing, which the
        // integer and enumeration readers turn into errors of their own.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    return integer.get<std::int64_t>();
}

// Reads exactly N numbers or throws. The result is returned by value, so a caller that stores it
// afterwards leaves its target untouched when any element is bad.
template <int N>
std::array<float, N> ReadFloats(const nlohmann::json& data, const std::string& what) {
    // The array test has to come first because size() answers for other kinds too: an object with
    // three keys also has size 3.
    if (!data.is_array() || data.size() != N) WrongType(what, data);
    std::array<float, N> result{};
    for (int i = 0; i < N; ++i) {
        // The whole array goes into the error, not just the bad element, so the message matches
        // the expectation in `what`, which describes the array.
        if (!data[i].is_number()) WrongType(what, data);
        result[i] = ReadFloat(data[i]);
    }
    return result;
}

}  // namespace detail

template <>
struct FieldTypeOf<bool> : detail::PlainFieldType<bool> {
    // One stateless instance per type, built on first use and shared by every caller. The other
    // types follow the same pattern, so per-read data must travel through arguments and never be
    // kept in members.
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "bool"; }
    void Read(void* value, const nlohmann::json& data, FieldReader&) const override {
        // There is no conversion from numbers or text: 0, 1 and "true" are all refused.
        if (!data.is_boolean()) detail::WrongType("a boolean", data);
        *static_cast<bool*>(value) = data.get<bool>();
    }
    nlohmann::json Write(const void* value) const override {
        return *static_cast<const bool*>(value);
    }
};

template <>
struct FieldTypeOf<std::int32_t> : detail::PlainFieldType<std::int32_t> {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "int"; }
    void Read(void* value, const nlohmann::json& data, FieldReader&) const override {
        // True for signed and unsigned storage but false for floating-point literals, so 3.0 is
        // refused even though it is whole.
        if (!data.is_number_integer()) detail::WrongType("an integer", data);
        const std::optional<std::int64_t> wide = detail::ReadWideInteger(data);
        // The empty case is tested before the value is dereferenced. 2147483648 fits 64 bits and
        // fails the upper bound here, while a literal beyond the signed 64-bit range arrives
        // empty; both give the same message.
        if (!wide || *wide < INT32_MIN || *wide > INT32_MAX)
            throw FieldError("integer " + data.dump() +
                             " is outside the 32-bit range, -2147483648 to 2147483647");
        *static_cast<std::int32_t*>(value) = static_cast<std::int32_t>(*wide);
    }
    nlohmann::json Write(const void* value) const override {
        return *static_cast<const std::int32_t*>(value);
    }
};

template <>
struct FieldTypeOf<float> : detail::PlainFieldType<float> {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "float"; }
    void Read(void* value, const nlohmann::json& data, FieldReader&) const override {
        // Integer literals pass as well, so 2 is read as 2.0.
        if (!data.is_number()) detail::WrongType("a number", data);
        *static_cast<float*>(value) = detail::ReadFloat(data);
    }
    // The float is widened to the double that JSON numbers hold, so 0.1 read into a field is
    // written as about 0.100000001. Reading that back gives the same float.
    nlohmann::json Write(const void* value) const override {
        return *static_cast<const float*>(value);
    }
};

template <>
struct FieldTypeOf<std::string> : detail::PlainFieldType<std::string> {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "string"; }
    void Read(void* value, const nlohmann::json& data, FieldReader&) const override {
        if (!data.is_string()) detail::WrongType("a string", data);
        *static_cast<std::string*>(value) = data.get<std::string>();
    }
    nlohmann::json Write(const void* value) const override {
        return *static_cast<const std::string*>(value);
    }
};

/// Vectors and colours are written as arrays of numbers.
template <typename V>
struct FieldTypeOf<V, std::enable_if_t<std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> ||
                                       std::is_same_v<V, Vec4>>> : detail::PlainFieldType<V> {
    // The component count is a compile-time constant, which lets it serve as the template argument
    // of ReadFloats and lets one specialization cover two, three and four components.
    static constexpr int kSize = V::length();
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "vector of " + std::to_string(kSize); }
    void Read(void* value, const nlohmann::json& data, FieldReader&) const override {
        // All components are read and checked before the first is stored, so a bad array never
        // leaves a half-changed vector.
        const auto floats =
            detail::ReadFloats<kSize>(data, "an array of " + std::to_string(kSize) + " numbers");
        V& target = *static_cast<V*>(value);
        for (int i = 0; i < kSize; ++i) target[i] = floats[i];
    }
    nlohmann::json Write(const void* value) const override {
        const V& source = *static_cast<const V*>(value);
        nlohmann::json result = nlohmann::json::array();
        for (int i = 0; i < kSize; ++i) result.push_back(source[i]);
        return result;
    }
};

/// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldTypeOf<Quat> : detail::PlainFieldType<Quat> {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "rotation"; }
    void Read(void* value, const nlohmann::json& data, FieldReader&) const override {
        const auto f = detail::ReadFloats<3>(data, "an array of 3 angles in degrees");
        *static_cast<Quat*>(value) = EulerDegrees(Vec3(f[0], f[1], f[2]));
    }
    nlohmann::json Write(const void* value) const override {
        // The angles are recovered from the quaternion, which does not remember the ones it was
        // built from: 370 degrees about one axis can come back as 10. Compare rotations, not
        // angles, after a round trip.
        const Vec3 e = glm::degrees(glm::eulerAngles(*static_cast<const Quat*>(value)));
        return nlohmann::json::array({e.x, e.y, e.z});
    }
};

/// Enumerations are written by member name; a member's number is accepted too. Nothing else
/// is: code indexes tables by these values, so a value without a member must not get in.
template <typename E>
struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> : detail::PlainFieldType<E> {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "enumeration"; }
    void Read(void* value, const nlohmann::json& data, FieldReader&) const override {
        // Integers are settled entirely in this branch, by a match or an error, so a number is
        // never looked up as a name.
        if (data.is_number_integer()) {
            const std::optional<std::int64_t> number = detail::ReadWideInteger(data);
            // Compares against the declared members instead of casting the number. With members 0
            // and 1, the number 2 matches nothing and reaches the throw, as does one too large for
            // ReadWideInteger. If two members share a number, the first listed is stored.
            for (const auto& [member, name] : EnumNames<E>::members)
                if (number && *number == static_cast<std::int64_t>(member)) {
                    *static_cast<E*>(value) = member;
                    return;
                }
            throw FieldError(data.dump() + " is not the number of a member of the enumeration " +
                             Members());
        }
        if (!data.is_string()) detail::WrongType("a member name", data);
        const auto text = data.get<std::string>();
        // Names must match exactly, including case.
        for (const auto& [member, name] : EnumNames<E>::members)
            if (name == text) {
                *static_cast<E*>(value) = member;
                return;
            }
        throw FieldError("\"" + text + "\" is not a member of the enumeration " + Members());
    }
    /// "(members: Regular 0, Bold 1)".
    static std::string Members() {
        // Gives both name and number of each member because Read accepts either. The separator is
        // added only once the list has text, so none leads it.
        std::string list;
        for (const auto& [member, name] : EnumNames<E>::members)
            list += (list.empty() ? "" : ", ") + std::string(name) + " " +
                    std::to_string(static_cast<std::int64_t>(member));
        return "(members: " + list + ")";
    }
    nlohmann::json Write(const void* value) const override {
        return EnumName(*static_cast<const E*>(value));
    }
};

/// Weak references to scene objects and components.
template <typename T>
struct FieldTypeOf<Ref<T>> : detail::PlainFieldType<Ref<T>> {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "reference to " + std::string(T::kClassName); }
    void Remap(void* value, const ReferenceMap& map) const override {
        Ref<T>& ref = *static_cast<Ref<T>*>(value);
        // An empty reference is left alone. The mapped object is cast back to T, so a result of
        // another class, or none, leaves the reference null.
        if (T* target = ref.Get()) ref = dynamic_cast<T*>(map.Map(target));
    }
    // Takes the item when it is a T or derives from it. Otherwise it returns false with the value
    // unchanged, so the same item can be offered to another field.
    bool Inject(void* value, Object& item) const override {
        if (T* typed = dynamic_cast<T*>(&item)) {
            *static_cast<Ref<T>*>(value) = typed;
            return true;
        }
        return false;
    }
    void Read(void* value, const nlohmann::json& data, FieldReader& reader) const override {
        Ref<T>& ref = *static_cast<Ref<T>*>(value);
        // JSON null clears the reference, mirroring Write, which gives null for an empty one.
        if (data.is_null()) {
            ref = nullptr;
        } else if constexpr (std::is_same_v<T, GameObject>) {
            ref = reader.ResolveObject(data);
        } else {
            // ClassOf tells the reader which component class is wanted, since the data itself
            // names only an object when Write produced it. A result that is not a T becomes null
            // through the cast.
            ref = dynamic_cast<T*>(reader.ResolveComponent(data, ClassOf<T>()));
        }
    }
    // Defined at the end of game_object.h, because the body calls Path and Owner and needs
    // GameObject and Component complete, which they are not yet when that header includes this
    // one.
    nlohmann::json Write(const void* value) const override;
};

/// Plain pointers hold shared objects that outlive the scene's users: records and assets. They
/// take part in injection; in scene data they name an asset.
template <typename T>
struct FieldTypeOf<T*, std::enable_if_t<std::is_base_of_v<Object, T>>>
    : detail::PlainFieldType<T*> {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    std::string TypeName() const override { return "asset " + std::string(T::kClassName); }
    bool Inject(void* value, Object& item) const override {
        // Only the pointer is stored and nothing here ever deletes it, so the item must outlive
        // the field's value.
        if (T* typed = dynamic_cast<T*>(&item)) {
            *static_cast<T**>(value) = typed;
            return true;
        }
        return false;
    }
    void Read(void* value, const nlohmann::json& data, FieldReader& reader) const override {
        *static_cast<T**>(value) =
            data.is_null() ? nullptr : dynamic_cast<T*>(reader.ResolveAsset(data, ClassOf<T>()));
    }
    nlohmann::json Write(const void* value) const override {
        const T* object = *static_cast<T* const*>(value);
        return object ? nlohmann::json(std::string(object->GetClass().name)) : nlohmann::json();
    }
};

/// Arrays of any field value.
template <typename V>
struct FieldTypeOf<std::vector<V>> : FieldType {
    static const FieldType& Get() {
        static const FieldTypeOf instance;
        return instance;
    }
    // All work on elements goes through their own field type, so arrays nest: a vector of vectors
    // of int is named "array of array of int".
    static const FieldType& Element() { return FieldTypeOf<V>::Get(); }
    std::string TypeName() const override { return "array of " + Element().TypeName(); }
    void Copy(void* target, const void* source) const override {
        *static_cast<std::vector<V>*>(target) = *static_cast<const std::vector<V>*>(source);
    }
    // Elements may hold references, directly or inside records, so each is remapped in place.
    void Remap(void* value, const ReferenceMap& map) const override {
        for (V& element : *static_cast<std::vector<V>*>(value)) Element().Remap(&element, map);
    }
    void Read(void* value, const nlohmann::json& data, FieldReader& reader) const override {
        if (!data.is_array()) detail::WrongType("an array", data);
        // Elements are read into a fresh vector that replaces the old one only when all succeed,
        // so an error leaves the field as it was. Each element starts from its default value,
        // which is what a record element keeps for fields its data omits.
        std::vector<V> result(data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            try {
                Element().Read(&result[i], data[i], reader);
            } catch (const FieldError& error) {
                // Each level puts its own position in front as the error passes outward. A bad
                // third entry in a record's field "points" ends up as "points: [2]: " followed by
                // the cause.
                throw FieldError('[' + std::to_string(i) + "]: " + error.what());
            }
        }
        *static_cast<std::vector<V>*>(value) = std::move(result);
    }
    nlohmann::json Write(const void* value) const override {
        nlohmann::json result = nlohmann::json::array();
        for (const V& element : *static_cast<const std::vector<V>*>(value))
            result.push_back(Element().Write(&element));
        return result;
    }
};

/// Plain records declared with PLATFORM_RECORD, written as objects of their fields.
template <typename R>
    struct FieldTypeOf < R,
    std::enable_if_t < std::is_class_v<R> && !std::is_base_of_v<Object, R> && requires {
    // Having kClassName is what marks a class as a record. This keeps strings, glm vectors and
    // std::vector out of this specialization, which would otherwise be ambiguous with theirs.
    R::kClassName;
} >> : detail::PlainFieldType<R>{static const FieldType & Get(){static const FieldTypeOf instance;
return instance;
}  // namespace platform
std::string TypeName() const override {
    return std::string(R::kClassName);
}
void Remap(void* value, const ReferenceMap& map) const override {
    // Walks the fields because copying a record by assignment leaves references inside it pointing
    // at the original targets. Nested records and arrays are reached through their own Remap.
    for (const FieldInfo& field : ClassOf<R>().fields) field.type->Remap(field.In(value), map);
}
void Read(void* value, const nlohmann::json& data, FieldReader& reader) const override {
    if (!data.is_object()) detail::WrongType("an object", data);
    const ClassInfo& info = ClassOf<R>();
    // Driven by the keys present, not by the declared fields, so a field the data leaves out keeps
    // its current value. Fields are stored as they are read: when a later key throws, the earlier
    // ones have already changed.
    for (const auto& [key, item] : data.items()) {
        const FieldInfo* field = info.FindField(key);
        // An unknown key is an error, so a misspelt field name is reported instead of silently
        // having no effect.
        if (!field) throw FieldError("unknown field \"" + key + "\" of " + std::string(info.name));
        try {
            field->type->Read(field->In(value), item, reader);
        } catch (const FieldError& error) {
            throw FieldError(key + ": " + error.what());
        }
    }
}
nlohmann::json Write(const void* value) const override {
    nlohmann::json result = nlohmann::json::object();
    // Every declared field is written, including those still at their defaults.
    for (const FieldInfo& field : ClassOf<R>().fields)
        result[field.name] = field.type->Write(field.In(value));
    return result;
}
}
;

}  // namespace platform
