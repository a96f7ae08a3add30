#pragma once
// Local files and folders as file:// addresses that a browser or the listing tool opens.

#include <filesystem>
#include <string>

namespace tavelund {

// "file://" and the absolute, normalised path with "/" between its parts on every platform (a
// Windows path "C:\a" gives "file:///C:/a"). The path's UTF-8 bytes, which is how browsers read a
// file address, are percent-encoded except the unreserved characters, "/" and ":", so the
// address is plain ASCII and reads the same in a GBK text.
std::string fileUrl(const std::filesystem::path& path);

}  // namespace tavelund
