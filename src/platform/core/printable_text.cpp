#include "platform/core/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

/// The length of the well-formed UTF-8 character of two or more bytes that starts `text`, or 0
/// when `text` does not start with one (a stray continuation byte, an overlong form, a
/// surrogate, a character cut short).
std::size_t MultiByteCharacter(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    // U+0080 to U+009F are control characters too.
    if (lead == 0xC2 && byte(1) <= 0x9F) return 0;
    return length;
}

/// Appends the printable form of the character at `text[at]`; returns the bytes it took.
std::size_t AppendCharacter(std::string_view text, std::size_t at, std::string& out) {
    const auto code = static_cast<std::uint8_t>(text[at]);
    if (code >= 0x20 && code < 0x7F) {
        out += static_cast<char>(code);
        return 1;
    }
    if (code >= 0x80) {
        if (const std::size_t length = MultiByteCharacter(text.substr(at))) {
            out.append(text.substr(at, length));
            return length;
        }
    }
    switch (code) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            out += escaped;
        }
    }
    return 1;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) at += AppendCharacter(text, at, out);
    return out;
}

namespace {

/// The printable form of the first kExcerptBytes of `text` (all of it when it is no longer),
/// after `open`; then `close`, and the size when something was cut.
std::string Cut(std::string_view text, std::string_view open, std::string_view close) {
    std::string out(open);
    const bool cut = text.size() > kExcerptBytes;
    std::size_t at = 0;
    // A cut falls between characters, never inside one.
    while (at < text.size() && (!cut || at < kExcerptBytes)) at += AppendCharacter(text, at, out);
    if (!cut) return out.append(close);
    return out.append("...").append(close) + " (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::string Excerpt(std::string_view text) {
    return Cut(text, "", "");
}

std::string QuotedExcerpt(std::string_view text) {
    return Cut(text, "\"", "\"");
}

}  // namespace platform
