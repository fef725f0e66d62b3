// Reading field values from files: every value a type cannot hold is refused with a message that
// says why, never wrapped, rounded to infinity or let in as a member that does not exist.
#include "platform/core/field_types.h"
#include "no_references.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

#include "platform/ui/font_atlas.h"

namespace {

/// An enumeration with a gap in its numbers and a negative member.
enum class Gapped { Low = -2, One = 1, Ten = 10 };

}  // namespace

// Gives the reader the names and numbers of `Gapped`. The unnamed namespace is closed around it
// because a specialization has to be declared in a namespace that encloses the template, and it
// must come before the first use with `Gapped`. The refusals expected below list the members in
// this order.
template <>
struct platform::EnumNames<Gapped> {
    static constexpr std::array<std::pair<Gapped, std::string_view>, 3> members{{
        {Gapped::Low, "Low"},
        {Gapped::One, "One"},
        {Gapped::Ten, "Ten"},
    }};
};

namespace {

using test_support::NoReferences;

/// Reads the JSON text `text` as a `V`: the value, or the error's message.
template <typename V>
std::variant<V, std::string> Read(const std::string& text) {
    NoReferences references;
    V value{};
    try {
        // A text that is not valid JSON throws the parser's own error, which is not caught here,
        // so a typo in a test does not pass as a refusal.
        platform::FieldTypeOf<V>::Get().Read(&value, nlohmann::json::parse(text), references);
    } catch (const platform::FieldError& error) {
        return error.what();
    }
    return value;
}

template <typename V>
void ExpectRead(const std::string& text, V expected) {
    const auto read = Read<V>(text);
    // Stops here on a refusal, since `std::get<V>` would throw; the error text is fetched only
    // when the check fails.
    ASSERT_TRUE(std::holds_alternative<V>(read)) << text << ": " << std::get<std::string>(read);
    EXPECT_EQ(std::get<V>(read), expected) << text;
}

template <typename V>
void ExpectRefused(const std::string& text, const std::string& message) {
    const auto read = Read<V>(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << text << " was read";
    EXPECT_EQ(std::get<std::string>(read), message) << text;
}

TEST(FieldTypes, IntegersOutsideThe32BitRangeAreRefusedAlsoAboveTheSigned64BitRange) {
    ExpectRead<std::int32_t>("2147483647", 2147483647);
    // Written as a subtraction because 2147483648 does not fit an `int`.
    ExpectRead<std::int32_t>("-2147483648", -2147483647 - 1);
    const std::string range = " is outside the 32-bit range, -2147483648 to 2147483647";
    // One past each end, then the largest signed 64-bit number, the one after it and the largest
    // unsigned one. Cast to a signed type, the last would become -1 and look valid.
    for (const std::string text : {"2147483648", "-2147483649", "9223372036854775807",
                                   "9223372036854775808", "18446744073709551615"})
        ExpectRefused<std::int32_t>(text, "integer " + text + range);
}

TEST(FieldTypes, NumbersBeyondTheRangeOfAFloatAreRefused) {
    ExpectRead<float>("3.4e38", 3.4e38f);
    // Too small is no error: the value rounds to zero.
    ExpectRead<float>("1e-50", 0.0f);
    const std::string range = " is outside the range of a 32-bit float (about -3.4e38 to 3.4e38)";
    ExpectRefused<float>("3.5e38", "number 3.5e+38" + range);
    ExpectRefused<float>("-1e300", "number -1e+300" + range);
    // One component out of range refuses the whole vector, and the message names that number.
    ExpectRefused<platform::Vec3>("[0, 1e39, 0]", "number 1e+39" + range);
}

TEST(FieldTypes, EnumerationsTakeOnlyTheirMembersByNameOrNumber) {
    ExpectRead<platform::FontStyle>("\"Bold\"", platform::FontStyle::Bold);
    ExpectRead<platform::FontStyle>("1", platform::FontStyle::Bold);
    ExpectRead<Gapped>("-2", Gapped::Low);
    ExpectRead<Gapped>("10", Gapped::Ten);
    const std::string fontStyles = " (members: Regular 0, Bold 1)";
    ExpectRefused<platform::FontStyle>(
        "1000", "1000 is not the number of a member of the enumeration" + fontStyles);
    ExpectRefused<platform::FontStyle>(
        "-1", "-1 is not the number of a member of the enumeration" + fontStyles);
    ExpectRefused<platform::FontStyle>(
        "\"Italic\"", "\"Italic\" is not a member of the enumeration" + fontStyles);
    const std::string gapped = " (members: Low -2, One 1, Ten 10)";
    // 0, 2 and 9 lie between the lowest and highest member, so a check of the ends alone would
    // accept them. 4294967297 is 2^32 + 1 and would turn into `One` if cut to 32 bits.
    for (const std::string text : {"0", "2", "9", "4294967297", "18446744073709551615"})
        ExpectRefused<Gapped>(text,
                              text + " is not the number of a member of the enumeration" + gapped);
    // Equal to `One` in value, but a number with a fraction part is not taken as a member's
    // number.
    ExpectRefused<Gapped>("1.0", "expected a member name, got number 1.0");
}

}  // namespace
