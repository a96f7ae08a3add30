#pragma once
// The sandbox's HTTP server on 127.0.0.1: one thread, everything asynchronous, so hung and
// endless connections never keep other requests waiting. Every request is logged before it is
// answered; faults that a site asks for are delivered here. With a TLS context, a connection that
// opens with a TLS handshake is served over https on the same port, any other over plain http.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <functional>

#include "Exchange.h"
#include "RequestLog.h"

namespace tavelund::sandbox {

struct ServerContext {
    std::function<Response(const Request&)> answer;
    RequestLog& log;
    std::chrono::milliseconds latency;  // before every answer
    // A connection that brings no request for this long is closed, as servers close the
    // connections they keep; 0 keeps them until the client leaves.
    std::chrono::milliseconds idleClose{0};
    boost::asio::ssl::context* tls = nullptr;  // https beside http when set
};

class Server {
public:
    // Listens at once; the port is a free one when `port` is 0.
    Server(boost::asio::io_context& io, unsigned short port, ServerContext& context);
    unsigned short port() const;

private:
    void accept();

    boost::asio::ip::tcp::acceptor acceptor_;
    ServerContext& context_;
    unsigned long connections_ = 0;
};

}  // namespace tavelund::sandbox
