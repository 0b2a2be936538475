#pragma once
// The system's error codes in the program's own words: the runtime's and Windows' texts are
// English, or follow the system's language rather than the program's.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace varnolt {

struct SystemErrorText {
    std::int64_t code;
    std::string_view text;
};

// `errno` values, as this system's <cerrno> numbers them.
std::span<const SystemErrorText> posix_error_texts();

// Win32 error codes (GetLastError); plain numbers, so that every system can check them.
std::span<const SystemErrorText> win32_error_texts();

// The text of an `errno` value; 0, a stream that failed without saying why, reads as an
// input-output error. A code missing from the table gives "erreur système {n}".
std::string posix_error_text(int code);

// The text of a Win32 error code; a code missing from the table gives "erreur système {n}".
std::string win32_error_text(std::uint32_t code);

// A code the standard library reports (std::system_error, std::filesystem): the generic category
// holds `errno` values, the system category the system's own codes.
std::string error_code_text(const std::error_code& code);

}  // namespace varnolt
