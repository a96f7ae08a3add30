#pragma once
// One writer per package: an exclusive lock on "<package file>.lock" beside the package file, held
// by the job that writes the package from before its first write to its end. The system drops the
// lock with the process, however that ends (kill -9 included), so a dead writer never keeps a
// package locked; what it left is for --resume, as its journal says.

#include <filesystem>
#include <string>

#include "text/Result.h"

namespace tavelund {

// "<package file>.lock".
std::filesystem::path lockPathOf(const std::filesystem::path& savePath);

class PackageLock {
public:
    // Takes the lock of the package at `savePath` and records this process in it (program, process
    // id, start time). Fails at once while another job holds it, naming that job where its record
    // tells, or when the lock file cannot be made, saying why.
    static Result<PackageLock> take(const std::filesystem::path& savePath);

    PackageLock(PackageLock&& other) noexcept;
    PackageLock& operator=(PackageLock&& other) noexcept;
    ~PackageLock();
    PackageLock(const PackageLock&) = delete;
    PackageLock& operator=(const PackageLock&) = delete;

private:
    PackageLock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    void release();

    int fd_ = -1;
    std::filesystem::path path_;
};

}  // namespace tavelund
