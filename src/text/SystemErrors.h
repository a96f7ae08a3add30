#pragma once
// Why a file or folder could not be read or written, in words a seller reads (Chinese, UTF-8),
// in place of the system's English texts.

#include <string>
#include <system_error>

namespace tavelund {

// The reason for `error`; an error without words of its own gives its number.
std::string systemErrorText(std::error_code error);
// The same for an errno value.
std::string systemErrorText(int errnoValue);

}  // namespace tavelund
