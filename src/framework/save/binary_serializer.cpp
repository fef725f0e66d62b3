/*
 * Writes an object's public Boolean and 32-bit integer fields as a flat sequence of named entries,
 * and reads such a record back by name. Serialize and Deserialize share PublicFields for the
 * members and mirror each other through Writer and Reader: a node start, the type name with two
 * numbers, the entries, an end byte. Malformed input throws SaveFormatError with its position,
 * while a well-formed record whose members merely differ is read and the differences are returned.
 * A change to the layout on one side needs the same change on the other.
 */
#include "framework/save/binary_serializer.h"

#include <algorithm>
#include <stdexcept>

#include "framework/save/save_format_error.h"
#include "platform/core/field_types.h"
#include "platform/core/printable_text.h"

namespace Vennor {

namespace {

using platform::ClassInfo;
using platform::FieldInfo;

/// A public field of the record and the address of its value in one object.
struct FieldSlot {
    const FieldInfo* field;
    void* value;
};

// Lists the fields in the order of AllFields, which is the order entries are written in. The
// const_cast lets reading and writing share this list; Serialize only reads through the addresses,
// and Deserialize passes an object that is not const.
std::vector<FieldSlot> PublicFields(const platform::Object& object) {
    std::vector<FieldSlot> slots;
    auto& target = const_cast<platform::Object&>(object);
    for (auto [owner, field] : platform::AllFields(object.GetClass()))
        if (field->visibility == platform::Visibility::Public)
            slots.push_back({field, field->In(owner->cast(&target))});
    return slots;
}

// Field types are told apart by the address of their descriptor, so this relies on FieldTypeOf
// giving one descriptor per type.
bool IsBool(const FieldInfo& field) {
    return field.type == &platform::FieldTypeOf<bool>::Get();
}
bool IsInt(const FieldInfo& field) {
    return field.type == &platform::FieldTypeOf<std::int32_t>::Get();
}

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    void Byte(std::uint8_t value) { out_.push_back(value); }
    // Low byte first on any machine, with negative values as two's complement: 258 becomes 02 01
    // 00 00, and -1 becomes FF FF FF FF.
    void Int(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            out_.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    /// Names of this program are ASCII, so they always take the one-byte form.
    void String(std::string_view text) {
        // Flag 0 announces one byte per character, and the length follows as a 32-bit integer:
        // "hp" is stored as 00 02 00 00 00 68 70.
        Byte(0);
        Int(static_cast<std::int32_t>(text.size()));
        out_.insert(out_.end(), text.begin(), text.end());
    }

private:
    std::vector<std::uint8_t>& out_;
};

// A cursor over the record that checks the remaining length before it reads. The `what` arguments
// serve only the error messages, where they name the item that was cut off.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Position() const { return position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }

    std::uint8_t Byte(std::string_view what) {
        Need(1, what);
        return bytes_[position_++];
    }
    std::int32_t Int(std::string_view what) {
        Need(4, what);
        std::uint32_t bits = 0;
        // Widened to unsigned before the shift, since a byte promoted to int would be shifted into
        // the sign bit at 24.
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t{bytes_[position_ + i]} << (8 * i);
        position_ += 4;
        return static_cast<std::int32_t>(bits);
    }
    /// A string; characters of the two-byte form above 255 become '?', which no name of this
    /// program contains, so such a name matches nothing.
    std::string String(std::string_view what) {
        // The start is kept because Byte moves the cursor, and the error should point at the flag
        // itself.
        const std::size_t start = position_;
        const std::uint8_t flag = Byte(what);
        if (flag > 1)
            throw SaveFormatError("the " + std::string(what) + " has the string flag " +
                                      std::to_string(flag) + " (expected 0 or 1)",
                                  start);
        const std::size_t countAt = position_;
        const std::int32_t count = Int(what);
        if (count < 0)
            throw SaveFormatError(
                "the " + std::string(what) + " has the negative length " + std::to_string(count),
                countAt);
        const std::size_t width = flag == 0 ? 1 : 2;
        // Checked before the reserve, so a damaged length of two billion ends in a format error
        // and not in a huge allocation. Even the largest count times two fits 32 unsigned bits.
        Need(static_cast<std::size_t>(count) * width, what);
        std::string text;
        text.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint32_t code = bytes_[position_++];
            if (width == 2) code |= std::uint32_t{bytes_[position_++]} << 8;
            text += code < 256 ? static_cast<char>(code) : '?';
        }
        return text;
    }

private:
    void Need(std::size_t count, std::string_view what) const {
        // Compares with what remains instead of adding to position_, so a large count cannot
        // overflow. The subtraction cannot wrap, because the cursor only moves over bytes already
        // checked here.
        if (bytes_.size() - position_ < count)
            throw SaveFormatError("the record is truncated: the " + std::string(what) + " needs " +
                                      std::to_string(count) + " byte(s), " +
                                      std::to_string(bytes_.size() - position_) + " remain",
                                  position_);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Tells just two kinds apart; Deserialize has refused every other kind before it calls this.
std::string KindName(std::uint8_t kind) {
    return kind == BinarySerializer::kNamedBoolean ? "a Boolean" : "a 32-bit integer";
}

std::string FieldKindName(const FieldInfo& field) {
    return IsBool(field) ? "a Boolean" : IsInt(field) ? "a 32-bit integer" : field.type->TypeName();
}

}  // namespace

// Deserialize compares type names as whole strings, so where this result is the expected name, a
// changed separator or module name makes existing records unreadable.
std::string BinarySerializer::TypeName(std::string_view qualifiedName) {
    return std::string(qualifiedName) + ", " + std::string(kCodeModule);
}

std::vector<std::uint8_t> BinarySerializer::Serialize(const platform::Object& value,
                                                      std::string_view typeName) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(256);
    Writer out(bytes);
    out.Byte(kStartOfReferenceNode);
    out.Byte(kTypeName);
    // The reader consumes this number and the one after the type name without looking at their
    // values, but both must be present to keep the following bytes in place.
    out.Int(0);
    out.String(typeName);
    out.Int(0);
    // A field of another type stops the save with an exception instead of being left out, so
    // adding a public field to a record needs an entry kind for its type here and in Deserialize.
    for (const FieldSlot& slot : PublicFields(value)) {
        if (IsBool(*slot.field)) {
            out.Byte(kNamedBoolean);
            out.String(slot.field->name);
            // Normalised to 1 or 0, the only two values the reader accepts.
            out.Byte(*static_cast<const bool*>(slot.value) ? 1 : 0);
        } else if (IsInt(*slot.field)) {
            out.Byte(kNamedInt);
            out.String(slot.field->name);
            out.Int(*static_cast<const std::int32_t*>(slot.value));
        } else {
            throw std::logic_error("cannot save field \"" + slot.field->name + "\" of " +
                                   std::string(value.GetClass().name) + ": " +
                                   slot.field->type->TypeName() +
                                   " has no entry kind in the stored form");
        }
    }
    out.Byte(kEndOfNode);
    return bytes;
}

// The order of entries is not recorded as a difference, so a record holding the same members in
// another order still counts as empty here.
bool RecordDifferences::Empty() const {
    return unknownEntries.empty() && missingMembers.empty() && repeatedMembers.empty();
}

std::string RecordDifferences::Describe() const {
    std::string text;
    // Adds one group of names to the text, with "; " between groups and nothing for an empty
    // group. Seven names show the first five followed by " and 2 more".
    const auto list = [&](const std::vector<std::string>& names, const char* one,
                          const char* many) {
        if (names.empty()) return;
        if (!text.empty()) text += "; ";
        text += names.size() == 1 ? one : many;
        // A record can name thousands of unknown entries; a message names the first few.
        constexpr std::size_t kShown = 5;
        for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
            text += (i == 0 ? " " : ", ") + platform::QuotedExcerpt(names[i]);
        if (names.size() > kShown)
            text += " and " + std::to_string(names.size() - kShown) + " more";
    };
    list(unknownEntries, "an entry of no member:", "entries of no member:");
    list(missingMembers, "no entry for the member", "no entries for the members");
    list(repeatedMembers, "the member given more than once:", "members given more than once:");
    return text;
}

// Values go into `target` as they are read, so after an exception it may hold part of the record,
// and a caller should then discard it. Members without an entry keep the value they had on entry,
// which is how defaults survive.
RecordDifferences BinarySerializer::Deserialize(std::span<const std::uint8_t> bytes,
                                                std::string_view typeName,
                                                platform::Object& target) {
    Reader in(bytes);
    const auto expectKind = [&](std::uint8_t expected, std::string_view what) {
        const std::size_t at = in.Position();
        const std::uint8_t kind = in.Byte(what);
        if (kind != expected)
            throw SaveFormatError("expected " + std::string(what) + " (entry kind " +
                                      std::to_string(expected) + "), found entry kind " +
                                      std::to_string(kind),
                                  at);
    };
    expectKind(kStartOfReferenceNode, "the start of the record's node");
    expectKind(kTypeName, "the record's type name");
    in.Int("type number");
    const std::size_t nameAt = in.Position();
    const std::string storedType = in.String("type name");
    // Compared before any member is touched, so a record of another type leaves `target`
    // unchanged.
    if (storedType != typeName)
        throw SaveFormatError("the record is of type " + platform::QuotedExcerpt(storedType) +
                                  ", expected \"" + std::string(typeName) + "\"",
                              nameAt);
    in.Int("reference number");

    const std::vector<FieldSlot> slots = PublicFields(target);
    // Runs parallel to `slots`: it detects repeated members during the loop and missing ones after
    // it.
    std::vector<bool> seen(slots.size(), false);
    RecordDifferences differences;
    // Each pass consumes at least the kind byte, so the loop ends at the end byte or with an
    // exception, at the latest when the input runs out.
    for (;;) {
        const std::size_t entryAt = in.Position();
        const std::uint8_t kind = in.Byte("next entry or the end of the node");
        if (kind == kEndOfNode) break;
        if (kind != kNamedBoolean && kind != kNamedInt)
            throw SaveFormatError("unknown entry kind " + std::to_string(kind), entryAt);
        const std::string name = in.String("entry name");
        const std::size_t valueAt = in.Position();
        // The value is read before the name is looked up, so that a skipped unknown entry is
        // consumed whole and the next kind byte is found where it belongs.
        bool flag = false;
        std::int32_t number = 0;
        if (kind == kNamedBoolean) {
            const std::uint8_t byte = in.Byte("Boolean value");
            if (byte > 1)
                throw SaveFormatError("the Boolean " + platform::QuotedExcerpt(name) +
                                          " has the value " + std::to_string(byte) +
                                          " (expected 0 or 1)",
                                      valueAt);
            flag = byte == 1;
        } else {
            number = in.Int("integer value");
        }
        const auto found = std::find_if(slots.begin(), slots.end(), [&](const FieldSlot& slot) {
            return slot.field->name == name;
        });
        // An entry of a member this version no longer has is skipped, and reported.
        if (found == slots.end()) {
            differences.unknownEntries.push_back(name);
            continue;
        }
        const auto index = static_cast<std::size_t>(found - slots.begin());
        const FieldInfo& field = *found->field;
        // A member whose type has changed is an error, not a difference: an integer entry 1 is not
        // taken as true for a Boolean member.
        const bool fits = kind == kNamedBoolean ? IsBool(field) : IsInt(field);
        if (!fits)
            throw SaveFormatError("the entry \"" + name + "\" is " + KindName(kind) +
                                      ", but the member is " + FieldKindName(field),
                                  entryAt);
        // A member given twice takes its last value, as a reader going through the record
        // would leave it.
        if (seen[index] &&
            std::find(differences.repeatedMembers.begin(), differences.repeatedMembers.end(),
                      name) == differences.repeatedMembers.end())
            differences.repeatedMembers.push_back(name);
        seen[index] = true;
        if (kind == kNamedBoolean)
            *static_cast<bool*>(found->value) = flag;
        else
            *static_cast<std::int32_t*>(found->value) = number;
    }
    // Bytes after the end byte make the whole record malformed, even though each member has been
    // read by then.
    if (!in.AtEnd())
        throw SaveFormatError(
            std::to_string(bytes.size() - in.Position()) + " byte(s) follow the end of the record",
            in.Position());
    // Reported in field order, once the record is known to be complete.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (!seen[i]) differences.missingMembers.push_back(slots[i].field->name);
    return differences;
}

}  // namespace Vennor
