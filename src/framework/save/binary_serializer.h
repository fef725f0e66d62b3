// The binary form of a stored record: a reference node holding one named entry per public
// declared field.
//
// Layout (integers 32-bit little-endian; a string is a flag byte, 0 for one byte per character
// or 1 for two bytes little-endian, then the character count, then the characters):
//   2                                  start of an unnamed reference node
//   47, type number, type name         "Namespace.Class, Module"
//   reference number
//   per public field, in declaration order:
//     43, name, one byte 1/0           a bool
//     23, name, 32-bit value           a 32-bit integer
//   5                                  end of the node; nothing follows
// Type and reference numbers start at 0 in every record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace Vennor {

/// How a record read back differs, member by member, from what this version writes for it.
struct RecordDifferences {
    /// Names of entries that match no public field (skipped), in the order read.
    std::vector<std::string> unknownEntries;
    /// Public fields that had no entry (they kept their values), in declaration order.
    std::vector<std::string> missingMembers;
    /// Public fields given by more than one entry (the last one holds), in the order read.
    std::vector<std::string> repeatedMembers;

    /// Whether every public field was given exactly once and every entry named one.
    bool Empty() const;
    /// The differences for a message, with the stored names quoted and escaped.
    std::string Describe() const;
};

/// Writes and reads reflected objects whose public fields are bools and 32-bit integers.
class BinarySerializer {
public:
    /// The name of the code module written after every type name. It is part of the stored form
    /// and must never change, or earlier records read as another type.
    static constexpr std::string_view kCodeModule = "RadProspector";

    /// The entry kinds, by their byte.
    enum EntryKind : std::uint8_t {
        kStartOfReferenceNode = 2,
        kEndOfNode = 5,
        kNamedInt = 23,
        kNamedBoolean = 43,
        kTypeName = 47,
    };

    /// The type name stored for a class whose qualified name is `qualifiedName`.
    static std::string TypeName(std::string_view qualifiedName);

    /// The bytes of `value`, stored as the type `typeName`. Throws std::logic_error for a public
    /// field of a kind the format has no entry for.
    static std::vector<std::uint8_t> Serialize(const platform::Object& value,
                                               std::string_view typeName);

    /// Reads `bytes` into `target`, which must be of the class `typeName` was written for, and
    /// returns how the entries differ from the fields. Entries are matched to fields by name, so
    /// older and newer records read: an entry whose name is no public field is skipped, a field
    /// without an entry keeps its value, a field given twice takes the last value. Anything else
    /// (another root type, an unknown entry kind, an entry whose kind does not fit its field, a
    /// truncated record, bytes after its end) throws SaveFormatError naming the byte; `target`
    /// may then hold some of the entries read before the fault.
    static RecordDifferences Deserialize(std::span<const std::uint8_t> bytes,
                                         std::string_view typeName, platform::Object& target);
};

}  // namespace Vennor
