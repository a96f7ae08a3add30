#pragma once
// The sandbox marketplace as a child process of a test: started on a free port with its request
// log in a folder of its own, stopped when the object goes away.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/Transfers.h"
#include "support/TempDir.h"

namespace tavelund::testing {

// One request as the sandbox logged it.
struct LoggedRequest {
    std::string method;
    std::string target;
    std::string version;                                       // "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // arrival order, names as sent
    std::string body;
    unsigned long connection = 0;  // the sandbox's number of the connection it came on

    // The first value of a header (name compared without regard to case); empty when absent.
    std::string header(std::string_view name) const;
    // How many lines carry the header.
    int headerCount(std::string_view name) const;
    std::vector<std::string> headerNames() const;
};

class SandboxProcess {
public:
    // Starts tavelund-sandbox with "--port 0 --log <file> --ca-out <file>" and `switches`, and
    // waits for its listening line. Throws std::runtime_error when it does not come up.
    explicit SandboxProcess(std::vector<std::string> switches = {});
    ~SandboxProcess();
    SandboxProcess(const SandboxProcess&) = delete;
    SandboxProcess& operator=(const SandboxProcess&) = delete;

    unsigned short port() const { return port_; }
    // "http://<host>.localhost:<port><path>"
    std::string url(std::string_view host, std::string_view path) const;
    // "https://<host>.localhost:<port><path>": https on the same port.
    std::string httpsUrl(std::string_view host, std::string_view path) const;
    // The certificate of the sandbox's TLS authority, for TransferLimits::caFile.
    std::filesystem::path caFile() const;
    // The connect-to entries that send the marketplace's own names the sandbox serves
    // (sandbox::kTodayPictureHosts) to it on loopback, on any port: the "connect_to" setting
    // and TransferLimits::connectTo of a client that meets them.
    std::vector<std::string> connectTo() const;
    // What a client of the sandbox needs: its authority and its connect-to table.
    TransferLimits transferLimits() const;

    // Sends a request to the sandbox's control site ("/reset", "/config?answer=empty", ...) and
    // returns its answer ("ok" when the sandbox took it).
    std::string control(std::string_view pathAndQuery) const;

    // Every request logged since the start or the last clearLog(), in arrival order. A request
    // is logged before it is answered.
    std::vector<LoggedRequest> requests() const;
    void clearLog();

    // Stops the sandbox with SIGTERM; its exit status (128 + signal when a signal ended it).
    int stop();

private:
    TempDir folder_;
    pid_t pid_ = -1;
    int output_ = -1;
    unsigned short port_ = 0;
};

}  // namespace tavelund::testing
