#include "export/PictureFile.h"

#include <fstream>

namespace tavelund {

void writePictureFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        // Part of the bytes may be on disk (a full disk, a file size limit): the file is emptied,
        // as a failed download leaves it, so that no package names a broken picture.
        out.close();
        std::ofstream(path, std::ios::binary | std::ios::trunc);
    }
}

}  // namespace tavelund
