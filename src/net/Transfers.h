#pragma once
// What the downloads of one owner (an export job, a collector, the desktop's own pages, a test)
// share: their limits and the connections kept between calls (ConnectionPool.h). The owner makes
// one and hands it to every call it makes; nothing of it is process-wide, so two owners never see
// each other's settings or connections.
// Thread-safe; every call through it ends before it goes away.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tavelund {

struct TransferLimits {
    // The HTTP engine's calls (gateway answers, shop pages): the whole exchange.
    std::chrono::milliseconds pageTimeout = std::chrono::seconds(90);
    // fetchBytes (pictures): connecting, and any stretch without a byte of the answer. A slow but
    // live line finishes however long the picture takes; a stalled one fails.
    std::chrono::milliseconds pictureStall = std::chrono::seconds(30);
    // The largest response body any download accepts; a larger body is a failed download.
    std::size_t bodyCap = std::size_t{64} << 20;
    // The largest header block of one answer; a larger one is a failed download. Real servers
    // send a few kilobytes.
    std::size_t headerCap = std::size_t{256} << 10;
    // The certificate authorities https servers are verified against: a PEM file, or when empty
    // the system's. Certificates are always verified; this only says whom to trust.
    std::filesystem::path caFile{};
    // Where some names are reached instead of where their look-up leads: libcurl's connect-to
    // entries "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT" (an empty HOST or PORT matches any).
    // Tests and the demo send the marketplace's host names to the sandbox on loopback with it;
    // the address, the Host header and the certificate's name stay the marketplace's.
    std::vector<std::string> connectTo{};
    // An export's pictures: how many of one item's may be downloaded at once. At 1 an item's
    // pictures come one after another.
    int picturesAtOnce = 4;
};

class ConnectionPool;

class Transfers {
public:
    explicit Transfers(TransferLimits limits = {});
    ~Transfers();
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;

    const TransferLimits& limits() const { return limits_; }
    // A cache, so a call that only reads the Transfers may still keep its connection in it.
    ConnectionPool& connections() const { return *connections_; }

private:
    const TransferLimits limits_;
    const std::unique_ptr<ConnectionPool> connections_;
};

}  // namespace tavelund
