// The stored form of the player record: its exact bytes, what reading tolerates, and every
// damage that reading reports with the byte it found it at.
#include "framework/save/binary_serializer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/player_data.h"
#include "framework/save/save_extension.h"
#include "framework/save/save_format_error.h"

namespace {

using ::testing::HasSubstr;
using Vennor::BinarySerializer;
using Vennor::PlayerData;
using Vennor::SaveExtension;
using Vennor::SaveFormatError;

/// Builds record bytes by hand, in the documented layout.
class Bytes {
public:
    // Each builder method returns the object itself, so calls can be chained in the order the
    // bytes are to appear.
    Bytes& Byte(std::uint8_t value) {
        data.push_back(value);
        return *this;
    }
    // Writes the low byte first. The value is shifted as unsigned so that negative numbers give
    // their two's-complement bytes: -2 becomes FE FF FF FF.
    Bytes& Int(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // A zero flag, a four-byte length and then the characters, so "money" takes 1 + 4 + 5 = 10
    // bytes.
    Bytes& Text(std::string_view text) {
        Byte(0).Int(static_cast<std::int32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    // The length counts characters, not bytes: "money" still stores 5 but is followed by ten
    // bytes. Each character gets a zero high byte, so this suits ASCII text only.
    Bytes& WideText(std::string_view text) {
        Byte(1).Int(static_cast<std::int32_t>(text.size()));
        for (char c : text) Byte(static_cast<std::uint8_t>(c)).Byte(0);
        return *this;
    }
    // With the default type this is 47 bytes: two single bytes, a four-byte zero, 5 + 32 for the
    // type name and a closing four-byte zero. The type name's flag is thus at byte 6, where the
    // damage test expects a wrong root type to be reported.
    Bytes& Header(std::string_view type = "Vennor.PlayerData, RadProspector") {
        return Byte(2).Byte(47).Int(0).Text(type).Int(0);
    }
    Bytes& Bool(std::string_view name, bool value) {
        return Byte(43).Text(name).Byte(value ? 1 : 0);
    }
    // An entry takes 1 byte of kind, 5 before the name, the name and 4 of value: 15 bytes for
    // "money", 17 for "storage". A Boolean entry has a single value byte instead.
    Bytes& Int32(std::string_view name, std::int32_t value) {
        return Byte(23).Text(name).Int(value);
    }
    Bytes& End() { return Byte(5); }

    // A chain that starts from a temporary ends in a reference to this member, so the bytes must
    // be copied or used within the same expression; binding a reference to them for later would
    // leave it dangling.
    std::vector<std::uint8_t> data;
};

const std::string kType = SaveExtension::TypeName<PlayerData>();

// Starts from a new record, so members without an entry show their defaults. The differences that
// Deserialize returns are dropped, and a SaveFormatError passes through to the caller.
std::unique_ptr<PlayerData> Read(const std::vector<std::uint8_t>& bytes) {
    auto record = std::make_unique<PlayerData>();
    BinarySerializer::Deserialize(bytes, kType, *record);
    return record;
}

TEST(BinarySerializerTest, TheDefaultRecordIsExactlyTheDocumentedBytes) {
    const PlayerData record;
    const std::vector<std::uint8_t> bytes = BinarySerializer::Serialize(record, kType);

    const std::string type = "Vennor.PlayerData, RadProspector";
    // Written out by hand rather than with the Bytes builder, so a mistake in that helper cannot
    // hide here. The 32 is the length of the type name.
    std::vector<std::uint8_t> expected = {2, 47, 0, 0, 0, 0, 0, 32, 0, 0, 0};
    for (const char c : type) expected.push_back(static_cast<std::uint8_t>(c));
    expected.insert(expected.end(), {0, 0, 0, 0});
    // The name's length goes into one byte followed by three zeros, which holds for names of up to
    // 255 characters.
    const auto entry = [&](std::uint8_t kind, const std::string& name,
                           std::initializer_list<std::uint8_t> value) {
        expected.push_back(kind);
        expected.insert(expected.end(), {0, static_cast<std::uint8_t>(name.size()), 0, 0, 0});
        expected.insert(expected.end(), name.begin(), name.end());
        expected.insert(expected.end(), value);
    };
    // The sequence is part of what is checked: the same entries in another order would still read
    // back, but would fail this comparison.
    entry(43, "tutorialCompleted", {0});
    entry(23, "lastOpenSectionId", {0, 0, 0, 0});
    entry(23, "scannerLevel", {0, 0, 0, 0});
    entry(23, "costumeLevel", {0, 0, 0, 0});
    entry(23, "storageLevel", {0, 0, 0, 0});
    entry(23, "currentWorld", {0, 0, 0, 0});
    entry(43, "hapticEnabled", {1});
    entry(43, "firstLaunce", {1});
    entry(23, "money", {0, 0, 0, 0});
    entry(23, "storage", {0, 0, 0, 0});
    expected.push_back(5);

    // Must stop the test on a mismatch, since the loop below indexes both vectors by the size of
    // one.
    ASSERT_EQ(bytes.size(), expected.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(int{bytes[i]}, int{expected[i]}) << "byte " << i;
    // And the text stored under saveKey is the standard Base64 of those bytes.
    EXPECT_EQ(SaveExtension::Encode(record), Vennor::Base64::Encode(expected));
}

TEST(BinarySerializerTest, IntegersAreLittleEndianAndSigned) {
    PlayerData record;
    record.money = -2;
    // Four different bytes, so a swapped order cannot go unnoticed.
    record.storage = 0x01020304;
    const auto bytes = BinarySerializer::Serialize(record, kType);
    // The last two entries: money, then storage, then the end of the node.
    const std::vector<std::uint8_t> tail(bytes.end() - 9, bytes.end());
    // Nine bytes: the last four letters of storage's name, its value with the lowest byte first,
    // and the closing 5.
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{'r', 'a', 'g', 'e', 4, 3, 2, 1, 5}));
    // money's value ends where storage's entry (17 bytes) and the end of the node begin.
    const std::vector<std::uint8_t> money(bytes.end() - 22, bytes.end() - 18);
    EXPECT_EQ(money, (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(BinarySerializerTest, ARecordReadsBackAsANewObjectWithEqualFields) {
    PlayerData original;
    // Every stored member is moved off its default, so one that was not written or not read would
    // show up as a difference. The two extreme integers cover the whole range of the sign and
    // value bits.
    original.tutorialCompleted = true;
    original.lastOpenSectionId = 7;
    original.scannerLevel = 2;
    original.costumeLevel = 3;
    original.storageLevel = 4;
    original.currentWorld = 1;
    original.hapticEnabled = false;
    original.firstLaunce = false;
    original.money = INT32_MAX;
    original.storage = INT32_MIN;
    // Gives the original a listener while it is encoded; otherwise the zero count on the copy
    // would prove nothing.
    const auto listening = original.OnMoneyChanged.Add([](std::int32_t) {});

    const std::unique_ptr<PlayerData> copy =
        SaveExtension::Decode<PlayerData>(SaveExtension::Encode(original));
    ASSERT_NE(copy.get(), &original);
    // Comparing the serialized forms covers all ten members at once.
    EXPECT_EQ(BinarySerializer::Serialize(*copy, kType),
              BinarySerializer::Serialize(original, kType));
    EXPECT_EQ(copy->money, INT32_MAX);
    EXPECT_EQ(copy->storage, INT32_MIN);
    EXPECT_FALSE(copy->hapticEnabled);
    // Listeners belong to the running program and are never stored.
    EXPECT_EQ(copy->OnMoneyChanged.Count(), 0u);
    EXPECT_EQ(copy->OnStorageChanged.Count(), 0u);
}

TEST(BinarySerializerTest, EntriesMatchByNameSoOrderUnknownAndMissingMembersAreTolerated) {
    auto record = std::make_unique<PlayerData>();
    const Vennor::RecordDifferences differences = BinarySerializer::Deserialize(
        Bytes()
            .Header()
            .Int32("money", 42)
            .Bool("retiredFlag", true)  // a member this version lacks
            .Int32("retiredCounter", 9)
            .Bool("tutorialCompleted", true)  // out of declaration order
            .Int32("scannerLevel", 3)
            .Int32("money", 43)  // given twice: the last entry holds
            .End()
            .data,
        kType, *record);
    EXPECT_EQ(record->money, 43);
    EXPECT_TRUE(record->tutorialCompleted);
    EXPECT_EQ(record->scannerLevel, 3);
    // Missing members keep their defaults.
    EXPECT_TRUE(record->hapticEnabled);
    EXPECT_TRUE(record->firstLaunce);
    EXPECT_EQ(record->storage, 0);
    // And every difference is told, so that the stored text can be kept before a save.
    EXPECT_EQ(differences.unknownEntries,
              (std::vector<std::string>{"retiredFlag", "retiredCounter"}));
    // Reported in declaration order, and exactly the seven of ten members that the bytes above
    // never mention. Unknown entries are listed in the order in which they were stored.
    EXPECT_EQ(
        differences.missingMembers,
        (std::vector<std::string>{"lastOpenSectionId", "costumeLevel", "storageLevel",
                                  "currentWorld", "hapticEnabled", "firstLaunce", "storage"}));
    // Two entries for money give one name here, while the second value, 43, is the one kept.
    EXPECT_EQ(differences.repeatedMembers, (std::vector<std::string>{"money"}));
    EXPECT_FALSE(differences.Empty());
    // The record still holds the values read above; a complete set of entries overwrites them, and
    // nothing is reported.
    EXPECT_TRUE(BinarySerializer::Deserialize(BinarySerializer::Serialize(PlayerData(), kType),
                                              kType, *record)
                    .Empty());
}

TEST(BinarySerializerTest, DifferencesNameStoredNamesEscapedAndOnlyTheFirstFew) {
    Bytes bytes;
    // The explicit length of 6 counts the control character and the line feed; the hex escape ends
    // before 'y', which is no hex digit.
    bytes.Header().Int32(std::string("mon\x01y\n", 6), 1);
    for (int i = 0; i < 8; ++i) bytes.Int32("old" + std::to_string(i), i);
    bytes.Int32(std::string(1000, 'z'), 0);
    PlayerData record;
    const std::string text =
        BinarySerializer::Deserialize(bytes.End().data, kType, record).Describe();
    // Ten entries are unknown: this one, eight numbered ones and the long one. Five are named and
    // five counted, so the 1000-character name, being last, is never printed and the text stays
    // below the limit checked underneath.
    EXPECT_THAT(text, HasSubstr("entries of no member: \"mon\\x01y\\n\", \"old0\", \"old1\", "
                                "\"old2\", \"old3\" and 5 more"));
    EXPECT_THAT(text, HasSubstr("no entries for the members \"tutorialCompleted\""));
    EXPECT_LT(text.size(), 400u);
}

TEST(BinarySerializerTest, NamesInTheTwoByteFormReadLikeOneByteNames) {
    // Header() writes the type name in the one-byte form, so the header is spelled out here to
    // cover the wide form for the root type as well as for a member name.
    const auto record = Read(Bytes()
                                 .Byte(2)
                                 .Byte(47)
                                 .Int(0)
                                 .WideText("Vennor.PlayerData, RadProspector")
                                 .Int(0)
                                 .Byte(23)
                                 .WideText("money")
                                 .Int(5)
                                 .End()
                                 .data);
    EXPECT_EQ(record->money, 5);
}

TEST(BinarySerializerTest, DamageIsReportedWithWhatAndWhere) {
    // Expected positions below are relative to this. In a money entry the kind is at +0, the
    // string flag at +1, the length at +2, the name at +6, the value at +11 and the next entry at
    // +15.
    const std::size_t header = Bytes().Header().data.size();  // where the first entry starts
    struct Case {
        std::string label;
        std::vector<std::uint8_t> bytes;
        std::size_t byte;
        std::string reason;
    };
    auto truncated = Bytes().Header().Int32("money", 1).End().data;
    // Drops the end marker and two of the four value bytes. The error names the start of the
    // value, +11, not the point where the bytes run out.
    truncated.resize(truncated.size() - 3);  // inside money's value
    auto cutName = Bytes().Header().data;
    cutName.insert(cutName.end(), {23, 0, 5, 0, 0, 0, 'm', 'o'});
    // The position is where the faulty item begins: a kind that does not fit its member is
    // reported at the entry's first byte, a bad Boolean at its value, 1 + 5 + 11 = 17 bytes in for
    // "firstLaunce", and surplus bytes at the first one after the end marker.
    const std::vector<Case> cases = {
        {"empty", {}, 0, "truncated"},
        {"named node", Bytes().Byte(1).data, 0, "entry kind 1"},
        {"no type entry", Bytes().Byte(2).Byte(48).data, 1, "entry kind 48"},
        {"another root type", Bytes().Header("Vennor.GameData, RadProspector").End().data, 6,
         "\"Vennor.GameData, RadProspector\""},
        {"another module", Bytes().Header("Vennor.PlayerData, Other").End().data, 6,
         "\"Vennor.PlayerData, Other\""},
        {"unknown entry kind", Bytes().Header().Byte(99).data, header, "unknown entry kind 99"},
        {"no end of node", Bytes().Header().Int32("money", 1).data, header + 15, "truncated"},
        {"truncated value", truncated, header + 11, "truncated"},
        {"truncated name", cutName, header + 6, "entry name needs 5"},
        {"bad string flag", Bytes().Header().Byte(23).Byte(2).data, header + 1, "string flag 2"},
        {"negative length", Bytes().Header().Byte(23).Byte(0).Int(-1).data, header + 2,
         "negative length"},
        {"Boolean neither 0 nor 1", Bytes().Header().Byte(43).Text("firstLaunce").Byte(2).data,
         header + 17, "value 2"},
        {"kind does not fit member", Bytes().Header().Bool("money", true).End().data, header,
         "\"money\" is a Boolean, but the member is a 32-bit integer"},
        {"bytes after the end", Bytes().Header().End().Byte(0).Byte(0).data, header + 1,
         "2 byte(s) follow"},
    };
    for (const Case& c : cases) {
        try {
            Read(c.bytes);
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const SaveFormatError& error) {
            EXPECT_EQ(error.Byte(), c.byte) << c.label << ": " << error.what();
            EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.label;
        }
    }
}

TEST(BinarySerializerTest, TextThatIsNotBase64IsDamageToo) {
    // The two texts fail at different stages but with the same exception type, so one handler
    // covers both. The first has 11 characters and is refused as Base64; the second decodes to
    // "foobar", whose first byte is 102 where a record starts with 2.
    EXPECT_THROW(SaveExtension::Decode<PlayerData>("not base64!"), SaveFormatError);
    // Valid Base64 of bytes that are no record.
    EXPECT_THROW(SaveExtension::Decode<PlayerData>("Zm9vYmFy"), SaveFormatError);
}

}  // namespace
