#pragma once
// The picture files of a package: the names of the ".tbi" files of one job, the type of a
// downloaded picture told from its first bytes (for the file names of description pictures), and
// how a picture file is written.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "image/PictureFit.h"
#include "text/Result.h"

namespace tavelund {

// The names of the ".tbi" picture files of one job: md5Text(millisecondsText + title + itemId),
// never the same twice within the job.
class PictureNames {
public:
    // Gives the millisecond text of the moment a name is drawn.
    using Clock = std::function<std::string()>;

    // The local clock's millisecondsText.
    PictureNames();
    explicit PictureNames(Clock clock) : clock_(std::move(clock)) {}

    // Forgets the names drawn so far; called when a job starts.
    void reset();

    // 32 lower-case hexadecimal characters. Two pictures named within one reading of the clock
    // (a coarse clock, a download that failed at once) would get the same name and one file would
    // overwrite the other, so a name already drawn in this job is drawn again with "#" and a
    // counter added to the hashed text. Called by all workers of a job at once.
    std::string next(std::string_view title, std::string_view itemId);

private:
    Clock clock_;
    std::mutex mutex_;
    std::unordered_set<std::string> used_;
};

// The signature text of the first ten bytes: "00" for a zero byte, otherwise the value in
// upper-case hexadecimal without a leading zero (so 0x0A gives "A").
std::string imageSignatureText(std::string_view bytes);

// "jpg", "tga", "gif", "png", "bmp", "pcx", "tiff", "ico", "cur", "iff" or "ani" by the start of
// the signature text; anything else gives its first ten characters followed by ".JPG".
std::string imageTypeOf(std::string_view bytes);

// Writes the downloaded bytes as they came, whatever they are, creating or truncating the file.
// The file holds them whole or is not there, never with part of them; a failed write says why.
// (Written in place rather than through a temporary file and a rename, which cost the 10,000-item
// soak a few per cent of its pace.)
Status writePictureFile(const std::filesystem::path& path, std::string_view bytes);

// The log line of a picture written anew to fit the listing tool (GBK, with its line end): its
// file's name, from what size to what size.
std::string fittedPictureLine(std::string_view fileName, const FittedPicture& fitted);

}  // namespace tavelund
