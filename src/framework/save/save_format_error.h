// The error of a stored record that cannot be read back.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Vennor {

/// A stored text or its bytes are not a record this program can read. The message says what was
/// wrong and at which byte (of the text for Base64, of the decoded bytes otherwise).
class SaveFormatError : public std::runtime_error {
public:
    SaveFormatError(const std::string& what, std::size_t byte)
        : std::runtime_error(what + " at byte " + std::to_string(byte)), byte_(byte) {}

    /// Offset of the fault.
    std::size_t Byte() const { return byte_; }

private:
    std::size_t byte_;
};

}  // namespace Vennor
