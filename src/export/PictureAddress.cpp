#include "export/PictureAddress.h"

#include <algorithm>
#include <vector>

#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/PercentEncoding.h"
#include "text/WindowsPath.h"

namespace tavelund {
namespace {

constexpr std::string_view kScheme = "file://";

// The local file a Windows address's path names: its picture folder and file name in the
// package folder.
std::filesystem::path localFileOfWindowsPath(std::string_view path,
                                             const std::filesystem::path& packageFolder) {
    const std::vector<std::string_view> parts = windowsPathParts(path);
    std::filesystem::path file = packageFolder;
    // Only the last two parts count: "D:\in\shop\pics\a.jpg" becomes "pics/a.jpg" in the package
    // folder. The min keeps the unsigned subtraction from wrapping when there are fewer than two.
    for (std::size_t i = parts.size() - std::min<std::size_t>(parts.size(), 2); i < parts.size();
         ++i) {
        file /= gbkPath(parts[i]);
    }
    return file;
}

constexpr std::string_view kMarketPictureDomains[] = {"taobaocdn.com", "alicdn.com", "taobao.com",
                                                      "tbcdn.cn", "tmall.com"};

// The host of a scheme-less address: its authority without user part and port, lower-cased.
std::string hostOf(std::string_view address) {
    std::string_view authority = address.substr(0, address.find_first_of("/?#\\"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    return asciiLower(authority.substr(0, authority.find(':')));
}

}  // namespace

bool inMarketPictureSpace(std::string_view address) {
    const std::string host = hostOf(address);
    return std::ranges::any_of(kMarketPictureDomains, [&host](std::string_view domain) {
        // The dot in front keeps a host such as "mytaobao.com" from passing as one under
        // "taobao.com".
        return host == domain || host.ends_with("." + std::string(domain));
    });
}

std::string descriptionPictureAddress(const std::filesystem::path& packageFolder,
                                      std::string_view pictureFolder, std::string_view fileName,
                                      std::string_view importFolder) {
    if (importFolder.empty()) {
        return fileUrl(packageFolder / gbkPath(pictureFolder) / gbkPath(fileName));
    }
    std::string address = std::string(kScheme) + "/";
    address.append(importFolder).append("\\").append(pictureFolder).append("\\").append(fileName);
    return address;
}

std::string addressableFolderName(std::string_view pictureFolder, std::string_view importFolder) {
    return importFolder.empty() ? std::string(pictureFolder) : replaceAll(pictureFolder, "'", "");
}

std::optional<PictureAddress> findPictureAddress(std::string_view desc, std::size_t from,
                                                 const std::filesystem::path& packageFolder) {
    const std::size_t start = findText(desc, kScheme, from);
    if (start == kNotFound) {
        return std::nullopt;
    }
    // None of these bytes is the second byte of a GBK character.
    const std::string_view afterScheme = desc.substr(start + kScheme.size());
    const bool windows =
        afterScheme.starts_with('/') && windowsRootLength(afterScheme.substr(1)) != 0;
    // An address that no ending byte follows runs to the end of the description; the min turns
    // "not found" into that length.
    const std::size_t length = std::min(
        afterScheme.find_first_of(windows ? "\"'<>\r\n" : "\"' <>\r\n"), afterScheme.size());
    const std::string_view path = afterScheme.substr(0, length);
    PictureAddress found;
    found.start = start;
    // The end lies past the address, so it can serve as `from` when looking for the next one.
    found.end = start + kScheme.size() + length;
    found.localFile = windows ? localFileOfWindowsPath(path.substr(1), packageFolder)
                              : std::filesystem::path(percentDecode(path));
    return found;
}

}  // namespace tavelund
