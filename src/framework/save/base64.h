// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks): the text form of a stored
// record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vennor {

/// Encoding and strict decoding of standard Base64.
class Base64 {
public:
    /// The text of `bytes`: A-Z a-z 0-9 + /, the last group completed with "=".
    static std::string Encode(std::span<const std::uint8_t> bytes);
    /// The bytes of `text`. Anything else than canonical Base64 (a foreign character, a line
    /// break, a length that is not a multiple of four, misplaced padding, padding bits that are
    /// not zero) throws SaveFormatError naming the byte of the text.
    static std::vector<std::uint8_t> Decode(std::string_view text);
};

}  // namespace Vennor
