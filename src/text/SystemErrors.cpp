/*
 * Turns an error code into a Chinese reason by looking it up in a small table, with quota errors
 * tried next and the bare number as the last resort. An errno value is first wrapped in the
 * generic category, so both entry points share one lookup.
 */
#include "text/SystemErrors.h"

#include <cerrno>
#include <utility>

namespace tavelund {
namespace {

constexpr std::pair<std::errc, const char*> kReasons[] = {
    {std::errc::permission_denied, "没有权限"},
    {std::errc::operation_not_permitted, "没有权限"},
    {std::errc::read_only_file_system, "磁盘是只读的"},
    {std::errc::no_space_on_device, "磁盘空间不足"},
    {std::errc::no_such_file_or_directory, "文件或文件夹不存在"},
    {std::errc::not_a_directory, "路径中有一段不是文件夹"},
    {std::errc::is_a_directory, "这个名字已经是一个文件夹"},
    {std::errc::file_exists, "文件已经存在"},
    {std::errc::filename_too_long, "文件名太长"},
    {std::errc::too_many_files_open, "打开的文件太多"},
    {std::errc::too_many_files_open_in_system, "打开的文件太多"},
    {std::errc::file_too_large, "文件太大"},
    {std::errc::io_error, "读写出错"},
    {std::errc::device_or_resource_busy, "文件正被占用"},
    {std::errc::text_file_busy, "文件正被占用"},
    {std::errc::invalid_argument, "文件名无效"},
};

}  // namespace

std::string systemErrorText(std::error_code error) {
    for (const auto& [condition, reason] : kReasons) {
        // A std::errc is a portable condition, so this comparison goes through the error's
        // category: a Windows system code matches as well as an errno value when the library maps
        // it to that condition.
        if (error == condition) {
            return reason;
        }
    }
    // Quota errors have no portable name.
#ifdef EDQUOT
    if (error == std::error_code(EDQUOT, std::generic_category())) {
        return "超出磁盘配额";
    }
#endif
    return "系统错误（代码 " + std::to_string(error.value()) + "）";
}

std::string systemErrorText(int errnoValue) {
    return systemErrorText(std::error_code(errnoValue, std::generic_category()));
}

}  // namespace tavelund
