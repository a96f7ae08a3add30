// Pictures made to fit the listing tool, against libvips' own command-line tool on the same files.
//
//   picture_fit_bench make DIR [COUNT]  writes COUNT large JPEG and COUNT large WebP pictures
//                                       (3000 x 3000, a few MB each) and one of 4000 x 4000
//   picture_fit_bench rate DIR          fits every picture of DIR (but the 4000 x 4000 one) and
//                                       then has vipsthumbnail make the same files at the long
//                                       side the fit chose, in one run; prints both rates
//   picture_fit_bench one FILE          fits one picture and exits, for /usr/bin/time -v
//
// bench/picture_fit.sh runs all three.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/PictureFit.h"
#include "sandbox/SamplePictures.h"
#include "text/FileWriting.h"

namespace {

namespace fs = std::filesystem;
using tavelund::fitPicture;
using tavelund::sandbox::SampleFormat;
using tavelund::sandbox::samplePicture;

// The name lacks the "picture-" prefix that rate() looks for, which is what keeps this file out of
// the measured set.
constexpr const char* kLargest = "largest-4000.jpg";

// Stops at the first failure and leaves the pictures already written in place. A count of zero
// writes just the largest picture.
int make(const fs::path& dir, int count) {
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        // Grain of 3 to 7 pixels: photographs of 2 to 5 MB.
        const int grain = 3 + i % 5;
        // Each pass writes the same size and grain in both formats under one number, so a count of
        // 6 gives twelve files.
        for (const auto& [format, suffix] :
             {std::pair{SampleFormat::Jpeg, ".jpg"}, std::pair{SampleFormat::WebP, ".webp"}}) {
            const std::string bytes = samplePicture(3000, 3000, format, grain);
            // The empty check comes first, so a picture that could not be made never reaches the
            // disk as an empty file.
            if (bytes.empty() || !tavelund::writeFileAtomically(
                                     dir / ("picture-" + std::to_string(i) + suffix), bytes)) {
                std::fprintf(stderr, "cannot make the pictures\n");
                return 1;
            }
        }
    }
    return tavelund::writeFileAtomically(dir / kLargest,
                                         samplePicture(4000, 4000, SampleFormat::Jpeg, 4))
               ? 0
               : 1;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the fit first because its results choose the size that vipsthumbnail is then asked for;
// the two halves cannot be swapped.
int rate(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Thumbnails of an earlier run lie beside their sources and also start with "picture-";
        // without the second test they would be measured as input.
        if (name.starts_with("picture-") && !name.ends_with("_thumb.jpg")) {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting gives both programs the same sequence in
    // every run.
    std::ranges::sort(files);
    std::vector<int> longSides;
    std::size_t bytesIn = 0;
    std::size_t bytesOut = 0;
    // The time includes reading the files, as vipsthumbnail must read them too. The fitted bytes
    // are only counted, not written.
    const auto started = std::chrono::steady_clock::now();
    for (const fs::path& file : files) {
        tavelund::Result<std::string> bytes = tavelund::readWholeFile(file);
        if (!bytes) {
            return 1;
        }
        // The size is taken before the move below, after which the content of bytes can no longer
        // be relied on.
        bytesIn += bytes->size();
        const tavelund::Result<tavelund::FittedPicture> fitted = fitPicture(std::move(*bytes));
        if (!fitted) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), fitted.reason().c_str());
            return 1;
        }
        bytesOut += fitted->bytes.size();
        longSides.push_back(std::max(fitted->after.width, fitted->after.height));
    }
    const double ours = secondsSince(started);
    // Sorting serves the median here and also makes front() and back() the smallest and largest
    // side in the report.
    std::ranges::sort(longSides);
    // One vipsthumbnail run takes one size for all its files, so the median stands in for the
    // separate choices. With twelve pictures this is index 6, the upper of the two middle values.
    const int side = longSides[longSides.size() / 2];

    // The single quotes keep the shell from reading the brackets as a file pattern; vipsthumbnail
    // itself fills in %s with the source's base name.
    std::string command =
        "vipsthumbnail -s " + std::to_string(side) + " -o '%s_thumb.jpg[Q=70,strip]'";
    // All files go into one command, so the program's start is paid once and not per picture.
    for (const fs::path& file : files) {
        command += " '" + file.string() + "'";
    }
    const auto thumbnailStarted = std::chrono::steady_clock::now();
    // The result is also nonzero when the shell cannot find vipsthumbnail, so a missing tool ends
    // the run here.
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "vipsthumbnail failed\n");
        return 1;
    }
    const double theirs = secondsSince(thumbnailStarted);
    const double count = static_cast<double>(files.size());
    std::printf("pictures: %zu (%.1f MB in, %.1f MB out), long side chosen: %d to %d (median %d)\n",
                files.size(), bytesIn / 1e6, bytesOut / 1e6, longSides.front(), longSides.back(),
                side);
    std::printf("fitPicture:    %.2f s, %.2f pictures/s\n", ours, count / ours);
    std::printf("vipsthumbnail: %.2f s, %.2f pictures/s (-s %d, Q=70)\n", theirs, count / theirs,
                side);
    // Both rates share the same count, which cancels out: (count / ours) / (count / theirs) is
    // theirs / ours. If the fit takes 4 s and vipsthumbnail 2 s, the share is 50 %.
    std::printf("share of vipsthumbnail's rate: %.1f %%\n", 100.0 * theirs / ours);
    return 0;
}

// Handles a single picture in its own process, so the peak memory that time reports belongs to
// that one fit.
int one(const fs::path& file) {
    tavelund::Result<std::string> bytes = tavelund::readWholeFile(file);
    if (!bytes) {
        return 1;
    }
    const tavelund::Result<tavelund::FittedPicture> fitted = fitPicture(std::move(*bytes));
    if (!fitted) {
        std::fprintf(stderr, "%s\n", fitted.reason().c_str());
        return 1;
    }
    std::printf("%zu bytes %dx%d -> %zu bytes %dx%d\n", fitted->before.bytes, fitted->before.width,
                fitted->before.height, fitted->after.bytes, fitted->after.width,
                fitted->after.height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The mode stays empty unless an argument follows it, so argv[2] exists in each branch below.
    // A lone "rate" falls through to the usage text and exit code 2, while failed work returns 1.
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "make") {
        return make(argv[2], argc > 3 ? std::atoi(argv[3]) : 6);
    }
    if (mode == "rate") {
        return rate(argv[2]);
    }
    if (mode == "one") {
        return one(argv[2]);
    }
    std::fprintf(stderr, "usage: picture_fit_bench make DIR [COUNT] | rate DIR | one FILE\n");
    return 2;
}
