#include "text/FileWriting.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "text/SystemErrors.h"

namespace tavelund {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

// "<file>.tmp-<process id>-<number>": the process named tells a killed writer's leftover from a
// temporary file that a live writer is filling now.
std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    // std::to_string, not a stream: a stream takes the global locale's digit grouping.
    std::filesystem::path temporary = path;
    temporary +=
        std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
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

// The process that wrote the temporary file `name` of the file `target` (a name only); none when
// `name` is not one.
std::optional<pid_t> writerOf(std::string_view name, std::string_view target) {
    if (!name.starts_with(target) || !name.substr(target.size()).starts_with(kTemporaryMark)) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(target.size() + kTemporaryMark.size());
    pid_t pid = 0;
    unsigned number = 0;
    const char* end = rest.data() + rest.size();
    const auto [afterPid, pidError] = std::from_chars(rest.data(), end, pid);
    if (pidError != std::errc() || afterPid == end || *afterPid != '-' || pid <= 0) {
        return std::nullopt;
    }
    const auto [afterNumber, numberError] = std::from_chars(afterPid + 1, end, number);
    if (numberError != std::errc() || afterNumber != end) {
        return std::nullopt;
    }
    return pid;
}

// Removes the temporary files of `path` whose writers died before their rename (a kill, a power
// cut), so that they do not pile up beside it: only files of this naming, in the same folder, of
// processes that are gone.
void removeLeftTemporaries(const std::filesystem::path& path) {
    const std::string target = path.filename().native();
    std::error_code error;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<pid_t> writer = writerOf(entry->path().filename().native(), target);
        // A process that is there, or that this one may not signal, may still be writing.
        if (writer && *writer != ::getpid() && ::kill(*writer, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

}  // namespace

Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return writeFileAtomically(path, [bytes](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
}

Status writeFileAtomically(const std::filesystem::path& path,
                           const std::function<void(std::ostream& out)>& write, FileAccess access) {
    removeLeftTemporaries(path);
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
    removeLeftTemporaries(existing / ".tavelund-probe");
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
