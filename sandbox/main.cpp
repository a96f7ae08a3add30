// tavelund-sandbox: the simulated marketplace on loopback for tests, benchmarks and the demo.
// Prints "listening on http://127.0.0.1:<port>" as its first line and serves until SIGTERM or
// SIGINT, https on the same port as http. Exit status 0 after a signal, 1 when it cannot listen
// (or write the authority's certificate), 2 on a usage error.

#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <exception>
#include <fstream>
#include <iostream>

#include "Marketplace.h"
#include "RequestLog.h"
#include "SandboxOptions.h"
#include "Server.h"
#include "TlsIdentity.h"

using namespace tavelund::sandbox;

namespace {

// Written in full before the listening line, so a client that has read that line can trust it.
void writeAuthority(const TlsIdentity& identity, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << identity.authorityPem();
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

// The sandbox is compiled without the sanitizers, but a sanitized build links their runtime in
// through the text layer. Its leaks and freed memory are not what the tests look at: the runtime
// neither scans for leaks at its exit nor holds its freed memory back.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:quarantine_size_mb=0:malloc_context_size=0";
}

int main(int argc, char** argv) {
    const std::optional<SandboxOptions> options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: tavelund-sandbox --port P [--latency-ms N] [--log FILE] [--seed N]\n"
                     "                        [--refuse-key KEY:N]... [--malformed-every N]\n"
                     "                        [--gateway-hang-every N] [--picture-fault-every N]\n"
                     "                        [--config-answer credentials|empty|error]\n"
                     "                        [--idle-close-ms N] [--ca-out FILE]\n"
                     "                        [--picture-latency-ms N]\n";
        return 2;
    }
    try {
        boost::asio::io_context io;
        Marketplace marketplace(*options);
        RequestLog log(options->logPath);
        TlsIdentity identity;
        if (!options->authorityPath.empty()) {
            writeAuthority(identity, options->authorityPath);
        }
        ServerContext context{
            [&marketplace](const Request& request) { return marketplace.answer(request); }, log,
            options->latency, options->idleClose, &identity.context()};
        Server server(io, options->port, context);
        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
        std::cout << "listening on http://127.0.0.1:" << server.port() << std::endl;
        io.run();
    } catch (const std::exception& error) {
        std::cerr << "tavelund-sandbox: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
