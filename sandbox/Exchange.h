#pragma once
// A request as the sandbox received it and the answer a site gives, free of the server's
// machinery, so that a site is plain code over texts.

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/PercentEncoding.h"

namespace tavelund::sandbox {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target;     // as received, raw
    unsigned version = 11;  // 10 or 11
    HeaderFields headers;   // in arrival order, names as sent
    std::string body;
    unsigned long connection = 1;  // the connection it came on, numbered from 1 in accept order
    unsigned exchange = 1;         // its place among the requests of that connection, from 1

    // The first value of a header (name compared without regard to case); empty when absent.
    std::string header(std::string_view name) const;
    // The Host header lower-cased and without its port: how sites are told apart.
    std::string host() const;
    // The target without its query; a proxy's absolute form ("http://host/p") reduced to "/p".
    std::string path() const;
    // The raw value of a query parameter; empty when absent.
    std::string query(std::string_view key) const;
    // Every query parameter in order, name and value percent-decoded as a form is ("+" is a
    // space); a pair without "=" has an empty value.
    HeaderFields decodedQuery() const;
};

struct Response {
    // How the server delivers the answer: the faults are delivered by the server itself.
    enum class Delivery {
        Answer,       // status, headers and body
        Hang,         // never answers; the connection stays open until the client leaves
        Reset,        // the connection is reset
        Endless,      // a 200 head, then body bytes without end
        Cut,          // the head announcing the whole body, half the body, then a reset
        Trickle,      // the head announcing the whole body, then the body `trickleBytes` at a time,
                      // one piece every `trickleEvery`: a slow but live line
        Stall,        // the head announcing the whole body, half the body, then nothing more
        Close,        // no answer: the connection is closed, as a server does with one it has kept
        EndlessHead,  // a status line, then header lines without end
    };

    unsigned status = 200;
    HeaderFields headers;  // sent in this order; Content-Length is added
    std::string body;
    Delivery delivery = Delivery::Answer;
    std::chrono::milliseconds delay{0};  // waited before delivering, on top of the server's latency
    std::size_t trickleBytes = 1024;
    std::chrono::milliseconds trickleEvery{250};

    static Response content(std::string contentType, std::string body, unsigned status = 200);
    static Response delivered(Delivery delivery);
};

}  // namespace tavelund::sandbox
