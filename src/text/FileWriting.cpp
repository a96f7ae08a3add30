#include "text/FileWriting.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "text/SystemErrors.h"

namespace tavelund {
namespace {

std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    // std::to_string, not a stream: a stream takes the global locale's digit grouping.
    std::filesystem::path temporary = path;
    temporary += ".tmp-" +
                 std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + "-" +
                 std::to_string(counter++);
    return temporary;
}

}  // namespace

Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return writeFileAtomically(path, [bytes](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
}

Status writeFileAtomically(const std::filesystem::path& path,
                           const std::function<void(std::ostream& out)>& write) {
    const std::filesystem::path temporary = temporaryBeside(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return Failure{systemErrorText(errno)};
        }
        write(out);
        out.flush();
        if (!out) {
            std::string text = systemErrorText(errno);
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return Failure{text};
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Failure{systemErrorText(error)};
    }
    return {};
}

Result<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Failure{systemErrorText(errno)};
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return Failure{systemErrorText(errno)};
    }
    return content.str();
}

Status checkWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path existing = folder;
    while (!std::filesystem::exists(existing, error) && existing.has_relative_path()) {
        existing = existing.parent_path();
    }
    if (!std::filesystem::is_directory(existing, error)) {
        return Failure{systemErrorText(std::make_error_code(std::errc::not_a_directory))};
    }
    // Only a file made there tells: permissions, read-only mounts and access lists all count.
    const std::filesystem::path probe = temporaryBeside(existing / ".tavelund-probe");
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) {
            return Failure{systemErrorText(errno)};
        }
    }
    std::filesystem::remove(probe, error);
    return {};
}

}  // namespace tavelund
