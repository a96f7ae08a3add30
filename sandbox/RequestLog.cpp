/*
 * Appends each request to a file as a line of lengths, then the head and body; without an open
 * file it records nothing.
 */
#include "RequestLog.h"

namespace tavelund::sandbox {

RequestLog::RequestLog(const std::string& path) {
    if (!path.empty()) {
        file_.open(path, std::ios::binary | std::ios::app);
    }
}

void RequestLog::record(const Request& request) {
    if (!file_.is_open()) {
        return;
    }
    // The version is held as major times ten plus minor: 11 gives "HTTP/1.1".
    std::string head = request.method + " " + request.target + " HTTP/" +
                       std::to_string(request.version / 10) + "." +
                       std::to_string(request.version % 10) + "\r\n";
    for (const auto& [name, value] : request.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "\r\n";
    // The body may contain line feeds itself, so a reader must go by these lengths; the closing LF
    // is not counted.
    file_ << "#request " << head.size() << " " << request.body.size() << " " << request.connection
          << "\n"
          << head << request.body << "\n";
    file_.flush();
}

}  // namespace tavelund::sandbox
