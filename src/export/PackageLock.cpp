#include "export/PackageLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "text/Encoding.h"
#include "text/SystemErrors.h"
#include "text/SystemTexts.h"
#include "text/TimeText.h"

namespace tavelund {
namespace {

// "program\nprocess id\nstart time\n": what a refused job tells about the holder.
std::string holderRecord() {
    return std::string(program_invocation_short_name) + "\n" + std::to_string(::getpid()) + "\n" +
           dateTimeText() + "\n";
}

// The holder as the refusal names it (GBK); empty when its record is not (yet) there.
std::string holderText(int fd) {
    char buffer[512];
    const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
    const std::string record(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::size_t first = record.find('\n');
    const std::size_t second = record.find('\n', first + 1);
    const std::size_t third = record.find('\n', second + 1);
    if (third == std::string::npos) {
        return {};
    }
    return systemText(Text::PackageBusyHolder, record.substr(0, first),
                      record.substr(first + 1, second - first - 1),
                      record.substr(second + 1, third - second - 1));
}

// Whether `fd` is still the file at `path`: a holder that ended may have removed it meanwhile, and
// a lock on a removed file keeps no one out.
bool stillThere(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

Failure unusable(const std::filesystem::path& path, int error) {
    return Failure{gbkToUtf8(systemText(Text::PackageFolderUnusable)) + pathUtf8(path) + ": " +
                   systemErrorText(error)};
}

}  // namespace

std::filesystem::path lockPathOf(const std::filesystem::path& savePath) {
    std::filesystem::path path = savePath;
    path += ".lock";
    return path;
}

Result<PackageLock> PackageLock::take(const std::filesystem::path& savePath) {
    const std::filesystem::path path = lockPathOf(savePath);
    while (true) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return unusable(path, errno);
        }
        // flock, not fcntl: its lock belongs to the open file, so two jobs of one process (the
        // desktop's) keep each other out too.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const std::string holder = error == EWOULDBLOCK ? holderText(fd) : std::string();
            ::close(fd);
            if (error != EWOULDBLOCK) {
                return unusable(path, error);
            }
            return Failure{
                gbkToUtf8(systemText(Text::PackageBusy, utf8ToGbk(pathUtf8(savePath)), holder))};
        }
        if (!stillThere(fd, path)) {
            ::close(fd);
            continue;
        }
        const std::string record = holderRecord();
        if (::ftruncate(fd, 0) != 0 ||
            ::pwrite(fd, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size())) {
            // The lock holds without its record; a refused job then names no holder.
            (void)::ftruncate(fd, 0);
        }
        return PackageLock(fd, path);
    }
}

PackageLock::PackageLock(PackageLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

PackageLock& PackageLock::operator=(PackageLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

PackageLock::~PackageLock() {
    release();
}

void PackageLock::release() {
    if (fd_ < 0) {
        return;
    }
    // Removed while still held, so that no job locks the file in between and is then alone on a
    // file no longer there; a job that opened it before checks that it still is (stillThere).
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace tavelund
