#pragma once
// Where an export job puts its package: the folder for the pictures, made when the job
// starts, and the package file, written once when the job ends normally.

#include <string>

namespace tavelund {

class PackageWriter {
public:
    virtual ~PackageWriter() = default;
    // Creates the package folder; whether that worked is not examined (pictures written into a
    // missing folder are lost, the package file is not).
    virtual void createFolder() = 0;
    // Writes the header of `packageVersion` and then `body` (quote markers still in it) to
    // `savePath`, and logs the result.
    virtual void writeFile(const std::string& body, int packageVersion,
                           const std::string& savePath) = 0;
};

}  // namespace tavelund
