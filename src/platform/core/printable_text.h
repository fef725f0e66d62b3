// Outside text (stored bytes, file contents, command-line values, paths) made safe to put in a
// one-line message: control characters and bytes that are not UTF-8 are escaped, and a quoted
// value is cut to a short excerpt, so a 20 MB string gives a short line, not a 20 MB one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// How many bytes of a quoted value a message shows before it cuts the rest.
inline constexpr std::size_t kExcerptBytes = 40;

/// `text` with every control character and every byte that is not part of a well-formed UTF-8
/// character escaped (`\n`, `\r`, `\t`, otherwise `\xNN`); everything else, accented letters
/// included, as it stands. Nothing is cut: for names and paths a message must show whole.
std::string Printable(std::string_view text);

/// `text` as Printable writes it; when it is longer than kExcerptBytes, only its first
/// characters, then `... (N bytes)`. For text that brings its own quotes (a JSON value).
std::string Excerpt(std::string_view text);

/// `text` in double quotes as Printable writes it; when it is longer than kExcerptBytes, only
/// its first characters, then `..." (N bytes)`.
std::string QuotedExcerpt(std::string_view text);

}  // namespace platform
