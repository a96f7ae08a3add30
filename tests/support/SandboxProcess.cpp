/*
 * Runs the sandbox server as a child process for a test and reads back the requests it logged. The
 * constructor starts the child on a free port and waits for its first output line, which carries
 * the port that the URLs and connection entries are then built from. The request log and the
 * authority file live in the object's temporary folder, and the log is parsed afresh at each call.
 * Stopping ends the child and collects its status, and destruction does the same if it has not
 * happened yet.
 */
#include "support/SandboxProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "net/FetchBytes.h"
#include "sandbox/Catalogue.h"
#include "text/GbkText.h"

namespace tavelund::testing {
namespace {

constexpr std::string_view kListening = "listening on http://127.0.0.1:";

// The first line the child writes, waiting at most `timeout` for it.
std::string readFirstLine(int fd, std::chrono::milliseconds timeout) {
    // One deadline covers the whole line, so a child that writes slowly cannot extend the wait.
    // Reading byte by byte takes nothing beyond the line feed. On a timeout or end of output the
    // caller gets what has arrived so far, without a line feed.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wanted{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&wanted, 1, static_cast<int>(left.count())) <= 0 ||
            read(fd, &c, 1) != 1) {
            break;
        }
        line += c;
    }
    return line;
}

std::vector<std::pair<std::string, std::string>> headersOf(std::string_view head) {
    std::vector<std::pair<std::string, std::string>> headers;
    head.remove_prefix(std::min(head.size(), head.find("\r\n") + 2));  // the request line
    // The empty line that ends the head puts "\r\n" at position 0, which stops the loop.
    for (std::size_t end; (end = head.find("\r\n")) != 0 && end != std::string_view::npos;
         head.remove_prefix(end + 2)) {
        const std::string_view line = head.substr(0, end);
        const std::size_t colon = line.find(':');
        // The value starts after the colon and one space: in "Host: a" the colon is at 4 and the
        // value at 6. For "X:" the sum passes the end, and the minimum keeps substr from throwing,
        // giving an empty value.
        headers.emplace_back(std::string(line.substr(0, colon)),
                             std::string(line.substr(std::min(line.size(), colon + 2))));
    }
    return headers;
}

LoggedRequest requestOf(std::string_view head, std::string body) {
    LoggedRequest request;
    const std::string_view line = head.substr(0, head.find("\r\n"));
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    request.method = std::string(line.substr(0, firstSpace));
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // position 4.
    request.target = std::string(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    request.version = std::string(line.substr(lastSpace + 1));
    request.headers = headersOf(head);
    request.body = std::move(body);
    return request;
}

std::string logPathIn(const TempDir& folder) {
    return (folder.path() / "requests.log").string();
}

std::filesystem::path authorityPathIn(const TempDir& folder) {
    return folder.path() / "sandbox-ca.pem";
}

}  // namespace

// Names compare without regard to case and the first match wins. An absent field and an empty one
// both give an empty string; headerCount tells them apart.
std::string LoggedRequest::header(std::string_view name) const {
    for (const auto& [fieldName, value] : headers) {
        if (asciiLower(fieldName) == asciiLower(name)) {
            return value;
        }
    }
    return {};
}

int LoggedRequest::headerCount(std::string_view name) const {
    int count = 0;
    for (const auto& field : headers) {
        count += asciiLower(field.first) == asciiLower(name) ? 1 : 0;
    }
    return count;
}

std::vector<std::string> LoggedRequest::headerNames() const {
    std::vector<std::string> names;
    for (const auto& field : headers) {
        names.push_back(field.first);
    }
    return names;
}

SandboxProcess::SandboxProcess(std::vector<std::string> switches) {
    // Port 0 lets the system pick a free port, so several sandboxes can run side by side.
    std::vector<std::string> arguments = {TAVELUND_SANDBOX_EXECUTABLE, "--port", "0", "--log",
                                          logPathIn(folder_)};
    arguments.insert(arguments.end(), {"--ca-out", authorityPathIn(folder_).string()});
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    // The pointers refer into the strings of arguments, which must not change from here on. The
    // array is built before the fork because the child may not allocate memory.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the started program; the copy dup2
    // makes on standard output does not carry the flag and stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for the sandbox");
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a test that crashed
        dup2(pipeEnds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While this process held the write end, a child that died early would never show as end of
    // output, and the read below would wait its full 30 seconds.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    const std::string line = readFirstLine(output_, std::chrono::seconds(30));
    if (pid_ < 0 || !line.starts_with(kListening)) {
        // A destructor does not run for an object whose constructor throws, so the child and the
        // pipe are released here.
        stop();
        throw std::runtime_error("the sandbox did not start: " + line);
    }
    const std::string_view number = std::string_view(line).substr(kListening.size());
    // Parsing stops at the first character that is not a digit, so the line feed does no harm:
    // "40123\n" gives 40123.
    std::from_chars(number.data(), number.data() + number.size(), port_);
}

SandboxProcess::~SandboxProcess() {
    stop();
}

std::string SandboxProcess::url(std::string_view host, std::string_view path) const {
    return "http://" + std::string(host) + ".localhost:" + std::to_string(port_) +
           std::string(path);
}

std::string SandboxProcess::httpsUrl(std::string_view host, std::string_view path) const {
    return "https://" + std::string(host) + ".localhost:" + std::to_string(port_) +
           std::string(path);
}

std::filesystem::path SandboxProcess::caFile() const {
    return authorityPathIn(folder_);
}

std::vector<std::string> SandboxProcess::connectTo() const {
    std::vector<std::string> entries;
    for (std::string_view host : sandbox::kTodayPictureHosts) {
        entries.push_back(std::string(host) + "::127.0.0.1:" + std::to_string(port_));
    }
    return entries;
}

TransferLimits SandboxProcess::transferLimits() const {
    return {.caFile = caFile(), .connectTo = connectTo()};
}

std::string SandboxProcess::control(std::string_view pathAndQuery) const {
    const Transfers transfers;
    // A failed fetch becomes the text "no answer", which a test sees in place of the server's
    // reply.
    return fetchBytes(transfers, url("control", pathAndQuery)).valueOr("no answer");
}

std::vector<LoggedRequest> SandboxProcess::requests() const {
    std::ifstream file(logPathIn(folder_), std::ios::binary);
    std::vector<LoggedRequest> requests;
    std::string marker;
    std::size_t headSize = 0;
    std::size_t bodySize = 0;
    unsigned long connection = 0;
    // Each record is a line with "#request", head length, body length and connection number, then
    // the head, the body and one more byte. The lengths let a body hold line feeds or even
    // "#request". A record cut short ends the reading, and the complete ones before it are
    // returned.
    while (file >> marker >> headSize >> bodySize >> connection && marker == "#request") {
        // The extraction above leaves the line feed unread, and it would otherwise become the
        // first byte of the head.
        file.get();  // the line feed after the lengths
        std::string head(headSize, '\0');
        std::string body(bodySize, '\0');
        if (!file.read(head.data(), headSize) || !file.read(body.data(), bodySize)) {
            break;
        }
        file.get();
        requests.push_back(requestOf(head, std::move(body)));
        requests.back().connection = connection;
    }
    return requests;
}

void SandboxProcess::clearLog() {
    std::error_code ignored;
    std::filesystem::resize_file(logPathIn(folder_), 0, ignored);
}

// Returns the exit status, or 128 plus the signal number, so a child ended by SIGTERM gives 143. A
// later call returns -1 and signals nothing.
int SandboxProcess::stop() {
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    // This also covers a failed fork: kill with -1 would signal every process this user may reach.
    if (pid_ <= 0) {
        return -1;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tavelund::testing
