// Writing a floating-point number into a buffer, on every standard library the game is built
// with: std::to_chars where the library has it for floating point, printf's conversions (in the
// C locale, which the game never changes) where it has not (the browser build's libc++,
// emscripten 3.1.6). Both round correctly, so both write the same characters.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace platform::compat {

/// std::to_chars(first, last, value, format, precision) for `fixed` and `general`.
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, format, precision);
#else
    const char* conversion = format == std::chars_format::fixed ? "%.*f" : "%.*g";
    const int written =
        std::snprintf(first, static_cast<std::size_t>(last - first), conversion, precision, value);
    if (written < 0 || written >= last - first) return {last, std::errc::value_too_large};
    return {first + written, std::errc()};
#endif
}

/// std::to_chars(first, last, value, format): the shortest text that reads back as `value`.
inline std::to_chars_result ToChars(char* first, char* last, double value,
                                    std::chars_format format) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, format);
#else
    std::to_chars_result result{last, std::errc::value_too_large};
    for (int precision = format == std::chars_format::fixed ? 0 : 1; precision <= 17; ++precision) {
        result = ToChars(first, last, value, format, precision);
        if (result.ec != std::errc()) return result;
        *result.ptr = '\0';
        if (std::strtod(first, nullptr) == value) return result;
    }
    return result;
#endif
}

}  // namespace platform::compat
