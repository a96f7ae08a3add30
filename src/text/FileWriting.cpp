#include "text/FileWriting.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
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

// Makes the empty file `temporary` that only its owner may read and write, so that no one else
// can open it before the secret is in it. On Windows the user's own folders are private already.
Status makeOwnerOnly([[maybe_unused]] const std::filesystem::path& temporary) {
#ifndef _WIN32
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Failure{systemErrorText(errno)};
    }
    ::close(fd);
#endif
    return {};
}

}  // namespace

Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return writeFileAtomically(path, [bytes](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
}

Status writeFileAtomically(const std::filesystem::path& path,
                           const std::function<void(std::ostream& out)>& write, FileAccess access) {
    const std::filesystem::path temporary = temporaryBeside(path);
    if (access == FileAccess::OwnerOnly) {
        if (Status made = makeOwnerOnly(temporary); !made) {
            return made;
        }
    }
    {
        // An existing file keeps its permissions when the stream opens it.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::string text = systemErrorText(errno);
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return Failure{text};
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
    Result<std::optional<std::string>> bytes = readFileIfPresent(path);
    if (!bytes) {
        return Failure{bytes.reason()};
    }
    if (!bytes->has_value()) {
        return Failure{systemErrorText(ENOENT)};
    }
    return std::move(**bytes);
}

Result<std::optional<std::string>> readFileIfPresent(const std::filesystem::path& path) {
    // Not a stream: a stream reads a folder, or a file whose read fails, as an empty text.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        if (errno == ENOENT) {
            return std::optional<std::string>();
        }
        return Failure{systemErrorText(errno)};
    }
    std::string content;
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        content.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        return Failure{systemErrorText(errno)};
    }
    return std::optional<std::string>(std::move(content));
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
