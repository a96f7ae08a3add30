#pragma once
// The addresses by which a package's description names the copies of its pictures, written and
// read back. For a package imported on this machine an address is the copy's own file address
// (fileUrl). For one imported on a Windows machine, where the package folder will lie at the
// import folder, it is "file:///" + import folder + "\" + picture folder + "\" + file name, with
// backslashes and in GBK, as the listing tool reads a file address there.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavelund {

// The address of the copy `fileName` in the picture folder `pictureFolder` (GBK, one folder's
// name) of `packageFolder`, for a package imported at `importFolder` (importFolderOf; empty: on
// this machine).
std::string descriptionPictureAddress(const std::filesystem::path& packageFolder,
                                      std::string_view pictureFolder, std::string_view fileName,
                                      std::string_view importFolder);

// `pictureFolder` (GBK) as a folder name that an address for `importFolder` carries whole: a
// Windows address is read up to a quote (findPictureAddress), so the "'" a title may hold is left
// out of its folder; this machine's addresses percent-encode it and keep the name as it is.
std::string addressableFolderName(std::string_view pictureFolder, std::string_view importFolder);

// Whether the picture at `address` (a remote address without its scheme and "//", GBK) lies in
// the marketplace's picture space: its host is, or lies under, taobaocdn.com, alicdn.com,
// taobao.com, tbcdn.cn or tmall.com, in any letter case. Only the host counts, never a word
// elsewhere in the address.
bool inMarketPictureSpace(std::string_view address);

// A file address found in a description, and the file it names in the local package folder.
struct PictureAddress {
    std::size_t start = 0;  // of "file://"
    std::size_t end = 0;    // just after the address
    std::filesystem::path localFile;
};

// The first file address of `desc` (GBK) at or after `from`, either form. A Windows address
// ("file:///" and a drive "X:\" or a share "\\") ends at a quote, "<", ">" or a line break, so
// a folder name with a space stays whole; its last two parts, the picture folder and the file
// name, are looked for in `packageFolder`, wherever the import folder put the package folder on
// the importing machine (a package can be checked before it travels and after it came back).
// A local address also ends at a space; its path is percent-decoded.
std::optional<PictureAddress> findPictureAddress(std::string_view desc, std::size_t from,
                                                 const std::filesystem::path& packageFolder);

}  // namespace tavelund
