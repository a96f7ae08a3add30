#include "text/FileWriting.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace tavelund {
namespace {

std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::ostringstream suffix;
    suffix << ".tmp-" << std::hash<std::thread::id>{}(std::this_thread::get_id()) << '-'
           << counter++;
    std::filesystem::path temporary = path;
    temporary += suffix.str();
    return temporary;
}

bool fail(std::string* reason, const std::string& text) {
    if (reason != nullptr) {
        *reason = text;
    }
    return false;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* reason) {
    return writeFileAtomically(
        path,
        [bytes](std::ostream& out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        },
        reason);
}

bool writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::ostream& out)>& write, std::string* reason) {
    const std::filesystem::path temporary = temporaryBeside(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return fail(reason, std::strerror(errno));
        }
        write(out);
        out.flush();
        if (!out) {
            std::string text = std::strerror(errno);
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return fail(reason, text);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(reason, error.message());
    }
    return true;
}

bool readWholeFile(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return false;
    }
    bytes = content.str();
    return true;
}

}  // namespace tavelund
