/*
 * Accepts connections on the loopback address, reads HTTP requests and sends the answers or faults
 * that ServerContext::answer chooses. Server::accept starts a Session for a connection, by way of
 * Arrival when TLS is possible; Arrival hands over the socket together with the bytes it has read.
 * A Session goes from readRequest through onRequest and deliver to answer, and back when the
 * connection is kept. Sessions and Arrivals are owned by the handlers of their pending operations,
 * through a shared_ptr, and go when none is left. Nothing is locked, so the io_context must run on
 * one thread.
 */
#include "Server.h"

#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/detect_ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

namespace tavelund::sandbox {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using TlsStream = asio::ssl::stream<tcp::socket>;
using ErrorCode = boost::system::error_code;

// 64 MiB for a body and 64 KiB for a header. A request over either limit fails the read, and the
// session ends without logging or answering it.
constexpr std::uint64_t kBodyLimit = std::uint64_t{64} << 20;
constexpr std::uint32_t kHeaderLimit = 64 * 1024;

// Copies everything out of the parsed message, which lives in parser_ and goes when the next
// request is read. Repeated headers stay separate entries.
Request requestOf(const http::request<http::string_body>& message) {
    Request request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    request.version = message.version();
    for (const auto& field : message) {
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = message.body();
    return request;
}

// One connection, plain or TLS: requests read one after another, each logged, answered or
// faulted.
template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    // `buffer` holds what was read while telling TLS from plain http.
    Session(tcp::socket socket, beast::flat_buffer buffer, ServerContext& context,
            unsigned long number)
        : stream_(makeStream(std::move(socket), context)),
          timer_(stream_.get_executor()),
          idle_(stream_.get_executor()),
          context_(context),
          buffer_(std::move(buffer)),
          number_(number) {}

    void start() {
        // if constexpr drops the branch that does not fit: a plain tcp::socket has no
        // async_handshake, so the call would not compile.
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // The handshake starts from the bytes Arrival has read, as the socket will not deliver
            // them again. Those it used are then consumed; on failure nothing new is started and
            // the session ends.
            stream_.async_handshake(
                asio::ssl::stream_base::server, buffer_.data(),
                [self = this->shared_from_this()](ErrorCode error, std::size_t used) {
                    self->buffer_.consume(used);
                    if (!error) {
                        self->readRequest();
                    }
                });
        } else {
            readRequest();
        }
    }

private:
    // Dereferences context.tls, so a TLS session may be created only when that is set;
    // Server::accept creates an Arrival only then.
    static Stream makeStream(tcp::socket socket, ServerContext& context) {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            return Stream(std::move(socket), *context.tls);
        } else {
            return socket;
        }
    }

    tcp::socket& socket() { return beast::get_lowest_layer(stream_); }

    void readRequest() {
        // A parser takes a single message, so each request gets a new one. buffer_ stays, as it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->body_limit(kBodyLimit);
        parser_->header_limit(kHeaderLimit);
        awaitRequest();
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](ErrorCode error, std::size_t) {
                             // Cancelling alone is not enough: a wait that has already expired can
                             // no longer be cancelled, and its handler would close the connection
                             // under the request if waiting_ were still true.
                             self->waiting_ = false;
                             self->idle_.cancel();
                             if (!error) {
                                 self->onRequest();
                             }
                         });
    }

    // Closes the connection when no request comes within the idle time.
    void awaitRequest() {
        // Stays true until the request is complete, so the idle time covers receiving all of it,
        // not just the first byte. Closing the socket fails the pending read, which ends the
        // session.
        waiting_ = true;
        if (context_.idleClose.count() <= 0) {
            return;
        }
        idle_.expires_after(context_.idleClose);
        idle_.async_wait([self = this->shared_from_this()](ErrorCode error) {
            if (!error && self->waiting_) {
                self->close();
            }
        });
    }

    void onRequest() {
        // The latency runs from the request's arrival: the time the sandbox takes to make an
        // answer is part of it, as a remote server's is part of the time its answers take.
        const auto arrival = std::chrono::steady_clock::now();
        const auto& message = parser_->get();
        keepAlive_ = message.keep_alive();
        Request request = requestOf(message);
        request.connection = number_;
        request.exchange = ++exchanges_;
        context_.log.record(request);
        Response response = context_.answer(request);
        const auto delay = context_.latency + response.delay;
        if (delay.count() <= 0) {
            deliver(std::move(response));
            return;
        }
        // With a delay of 200 ms and an answer that took 50 ms to make, 150 ms are left to wait; a
        // time already past fires at once.
        timer_.expires_at(arrival + delay);
        timer_.async_wait([self = this->shared_from_this(),
                           response = std::move(response)](ErrorCode error) mutable {
            if (!error) {
                self->deliver(std::move(response));
            }
        });
    }

    void deliver(Response response) {
        // Answer alone can lead back to readRequest; the other deliveries use the connection up.
        switch (response.delivery) {
            case Response::Delivery::Answer:
                answer(std::move(response));
                break;
            case Response::Delivery::Hang:
                waitForClose();
                break;
            case Response::Delivery::Reset:
                reset();
                break;
            case Response::Delivery::Endless:
                writeEndless();
                break;
            case Response::Delivery::Cut:
                writeCut(std::move(response));
                break;
            case Response::Delivery::Trickle:
                writeTrickle(std::move(response));
                break;
            case Response::Delivery::Stall:
                writeStall(std::move(response));
                break;
            case Response::Delivery::Close:
                close();
                break;
            case Response::Delivery::EndlessHead:
                writeEndlessHead();
                break;
        }
    }

    void answer(Response response) {
        // The message is a member because async_write refers to it until it completes. The next
        // answer replaces it, and cannot start before that.
        auto& message =
            answer_.emplace(static_cast<http::status>(response.status), parser_->get().version());
        for (const auto& [name, value] : response.headers) {
            // insert adds beside a header of the same name, where set would replace it, so
            // repeated names survive.
            message.insert(name, value);
        }
        message.keep_alive(keepAlive_);
        message.body() = std::move(response.body);
        // Sets Content-Length from the body, so the body must be in place first.
        message.prepare_payload();
        http::async_write(stream_, message,
                          [self = this->shared_from_this()](ErrorCode error, std::size_t) {
                              if (error) {
                                  return;
                              }
                              if (self->keepAlive_) {
                                  self->readRequest();
                              } else {
                                  self->endSending();
                              }
                          });
    }

    void endSending() {
        ErrorCode ignored;
        // Closes the sending side only: what was written still goes out, then the client sees the
        // end. With no operation pending, the session is destroyed and its socket closed.
        socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    // An orderly close: the client sees the connection end, not a reset.
    void close() {
        ErrorCode ignored;
        socket().shutdown(tcp::socket::shutdown_both, ignored);
        socket().close(ignored);
    }

    // Holds the connection, unanswered, until the client goes away.
    void waitForClose() {
        // What arrives is discarded. The pending read keeps the session alive and notices the
        // client leaving; waiting_ is false here, so the idle timer does not cut in.
        stream_.async_read_some(asio::buffer(scratch_),
                                [self = this->shared_from_this()](ErrorCode error, std::size_t) {
                                    if (!error) {
                                        self->waitForClose();
                                    }
                                });
    }

    void reset() {
        ErrorCode ignored;
        // A linger time of zero makes close send a reset instead of the normal end of the stream.
        socket().set_option(tcp::socket::linger(true, 0), ignored);
        socket().close(ignored);
    }

    void writeEndless() {
        // Without a Content-Length the body runs until the connection ends, and writeMore does not
        // end it. The text is static because async_write does not copy its buffer.
        static const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: "
            "close\r\n\r\n";
        asio::async_write(stream_, asio::buffer(head),
                          [self = this->shared_from_this()](ErrorCode error, std::size_t) {
                              if (!error) {
                                  self->writeMore();
                              }
                          });
    }

    // The head promises the whole body; half of it comes, then the connection is reset.
    void writeCut(Response response) {
        // A body of 5 bytes is announced as 5 and sent as 2. The handler's copy of the pointer
        // keeps the text alive during the write. The response's status and headers are not used
        // here, nor in the trickle and the stall.
        auto cut = std::make_shared<std::string>(
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
            std::to_string(response.body.size()) + "\r\n\r\n" +
            response.body.substr(0, response.body.size() / 2));
        asio::async_write(
            stream_, asio::buffer(*cut),
            [self = this->shared_from_this(), cut](ErrorCode, std::size_t) { self->reset(); });
    }

    static std::string headFor(const Response& response) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
               std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    }

    // The head, then the body a piece at a time with a pause before each piece.
    void writeTrickle(Response response) {
        auto head = std::make_shared<std::string>(headFor(response));
        auto rest = std::make_shared<Response>(std::move(response));
        asio::async_write(
            stream_, asio::buffer(*head),
            [self = this->shared_from_this(), head, rest](ErrorCode error, std::size_t) {
                if (!error) {
                    self->tricklePiece(rest, 0);
                }
            });
    }

    // Sends one piece; its completion calls again with the new offset. 10 bytes in pieces of 4 go
    // out from offsets 0, 4 and 8, the last one 2 long. trickleBytes has to be at least 1, or the
    // offset would not advance.
    void tricklePiece(std::shared_ptr<Response> response, std::size_t sent) {
        if (sent >= response->body.size()) {
            endSending();
            return;
        }
        // timer_ also times the latency, but that wait is over before deliver runs, so setting it
        // here cancels nothing.
        timer_.expires_after(response->trickleEvery);
        timer_.async_wait([self = this->shared_from_this(), response, sent](ErrorCode error) {
            if (error) {
                return;
            }
            const std::size_t length =
                std::min(response->trickleBytes, response->body.size() - sent);
            asio::async_write(self->stream_, asio::buffer(response->body.data() + sent, length),
                              [self, response, sent, length](ErrorCode error, std::size_t) {
                                  if (!error) {
                                      self->tricklePiece(response, sent + length);
                                  }
                              });
        });
    }

    // The head promises the whole body; half of it comes, then nothing, the connection open.
    void writeStall(Response response) {
        auto half = std::make_shared<std::string>(
            headFor(response) + response.body.substr(0, response.body.size() / 2));
        asio::async_write(stream_, asio::buffer(*half),
                          [self = this->shared_from_this(), half](ErrorCode error, std::size_t) {
                              if (!error) {
                                  self->waitForClose();
                              }
                          });
    }

    void writeEndlessHead() {
        // No blank line closes the headers, so the client never reaches a body.
        static const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
        asio::async_write(stream_, asio::buffer(head),
                          [self = this->shared_from_this()](ErrorCode error, std::size_t) {
                              if (!error) {
                                  self->writeMoreHead();
                              }
                          });
    }

    void writeMoreHead() {
        // Built once: 64 lines of 1012 bytes, 64768 bytes a write.
        static const std::string lines = [] {
            std::string text;
            for (int line = 0; line < 64; ++line) {
                text += "X-Filler: " + std::string(1000, 'h') + "\r\n";
            }
            return text;
        }();
        asio::async_write(stream_, asio::buffer(lines),
                          [self = this->shared_from_this()](ErrorCode error, std::size_t) {
                              if (!error) {
                                  self->writeMoreHead();
                              }
                          });
    }

    void writeMore() {
        static const std::string chunk(64 * 1024, 'x');
        // The next write starts when this one is done, so a slow client holds the data back
        // instead of letting it pile up, and other connections get their turn in between. A failed
        // write, as when the client leaves, ends the loop.
        asio::async_write(stream_, asio::buffer(chunk),
                          [self = this->shared_from_this()](ErrorCode error, std::size_t) {
                              if (!error) {
                                  self->writeMore();
                              }
                          });
    }

    // Declared before the timers, whose constructors take its executor.
    Stream stream_;
    asio::steady_timer timer_;
    asio::steady_timer idle_;
    // Not owned; it has to outlive the sessions.
    ServerContext& context_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> answer_;
    const unsigned long number_;
    unsigned exchanges_ = 0;
    bool keepAlive_ = false;
    bool waiting_ = false;  // for the next request, idle
    char scratch_[512];
};

template <typename Stream>
void startSession(tcp::socket socket, beast::flat_buffer buffer, ServerContext& context,
                  unsigned long number) {
    std::make_shared<Session<Stream>>(std::move(socket), std::move(buffer), context, number)
        ->start();
}

// Reads the first bytes of a connection to tell a TLS handshake from a plain request.
class Arrival : public std::enable_shared_from_this<Arrival> {
public:
    Arrival(tcp::socket socket, ServerContext& context, unsigned long number)
        : socket_(std::move(socket)), context_(context), number_(number) {}

    void detect() {
        // Detection leaves the bytes it read in buffer_, which goes on to the session; without
        // them the request or handshake would lose its beginning.
        beast::async_detect_ssl(socket_, buffer_,
                                [self = shared_from_this()](ErrorCode error, bool tls) {
                                    if (!error) {
                                        self->serve(tls);
                                    }
                                });
    }

private:
    void serve(bool tls) {
        if (tls) {
            startSession<TlsStream>(std::move(socket_), std::move(buffer_), context_, number_);
        } else {
            startSession<tcp::socket>(std::move(socket_), std::move(buffer_), context_, number_);
        }
    }

    tcp::socket socket_;
    beast::flat_buffer buffer_;
    ServerContext& context_;
    const unsigned long number_;
};

}  // namespace

// Accepting starts here, but connections are served only while the io_context runs. The Server
// must not move afterwards, since the accept handler holds a bare this.
Server::Server(asio::io_context& io, unsigned short port, ServerContext& context)
    : acceptor_(io, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port)),
      context_(context) {
    accept();
}

unsigned short Server::port() const {
    return acceptor_.local_endpoint().port();
}

void Server::accept() {
    acceptor_.async_accept([this](ErrorCode error, tcp::socket socket) {
        // Destroying the Server aborts the pending accept, and its handler must then return before
        // touching a member, as they are gone. After any other error accepting goes on.
        if (error == asio::error::operation_aborted) {
            return;
        }
        if (!error) {
            const unsigned long number = ++connections_;
            if (context_.tls != nullptr) {
                std::make_shared<Arrival>(std::move(socket), context_, number)->detect();
            } else {
                startSession<tcp::socket>(std::move(socket), {}, context_, number);
            }
        }
        accept();
    });
}

}  // namespace tavelund::sandbox
