/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time, through a
 * 24-bit group with the first byte on top. Encode takes characters from kAlphabet, and Decode uses
 * a table derived from that same string, so the two directions cannot disagree. Decode accepts one
 * spelling per byte sequence and reports the offending position otherwise.
 */
#include "framework/save/base64.h"

#include <array>
#include <cstdio>

#include "framework/save/save_format_error.h"

namespace Vennor {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kNotInAlphabet = -1;

// Inverts kAlphabet at compile time: 'A' maps to 0, '/' to 63, and the other byte values, '='
// included, keep kNotInAlphabet.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

/// The character for an error message: itself when printable, else its code.
std::string Describe(char c) {
    // Through unsigned char, because a plain char may be negative and would then print as a wrong
    // code.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x21 && code < 0x7F) return std::string("'") + c + "'";
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero. The single byte 0x4D gives the group 0x4D0000, whose top
        // digits are 19 and 16, so the text is "TQ==".
        const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        throw SaveFormatError(
            "not Base64: the length " + std::to_string(text.size()) + " is not a multiple of 4",
            text.size());
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t start = 0; start < text.size(); start += 4) {
        const bool last = start + 4 == text.size();
        // Padding may fill only the last one or two places of the last group.
        std::size_t padding = 0;
        if (last && text[start + 3] == '=') padding = text[start + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t at = start + k;
            // A padded place shifts in six zero bits, so the bytes stand at the same positions as
            // in a full group.
            if (k >= 4 - padding) {
                group <<= 6;
                continue;
            }
            const std::int8_t digit = kDecode[static_cast<unsigned char>(text[at])];
            if (digit == kNotInAlphabet)
                throw SaveFormatError(text[at] == '='
                                          ? std::string("not Base64: misplaced padding '='")
                                          : "not Base64: character " + Describe(text[at]),
                                      at);
            group = (group << 6) | static_cast<std::uint32_t>(digit);
        }
        // The low bits that no output byte covers: 16 with two paddings, 8 with one. "TR==" gives
        // 0x4D1000, whose low 16 bits are not zero, so it is refused at the 'R' instead of passing
        // as a second spelling of "TQ==".
        const std::uint32_t unused = padding == 2 ? 0xFFFFu : padding == 1 ? 0xFFu : 0u;
        if ((group & unused) != 0)
            throw SaveFormatError("not Base64: the bits after the last byte are not zero",
                                  start + 3 - padding);
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return bytes;
}

}  // namespace Vennor
