/*
 * Maps exact request paths to small functions that build a faulty or slow answer. The constructor
 * fills the table, handles looks the path up and handle runs the function found. Most entries only
 * choose a delivery kind, sizes or a delay, which the server then carries out. The functions keep
 * no state between requests: what varies comes from the query or from the request's place on its
 * connection.
 */
#include "FaultSite.h"

#include <algorithm>
#include <charconv>

#include "Pictures.h"

namespace tavelund::sandbox {
namespace {

// A count from a query value; 0 when it is none or negative.
long countOf(const std::string& text) {
    // from_chars stops at the first character that is no digit, so "250ms" gives 250. It leaves
    // count untouched when nothing can be read or the number is too large, hence the start value
    // 0.
    long count = 0;
    std::from_chars(text.data(), text.data() + text.size(), count);
    return std::max(count, 0L);
}

std::chrono::milliseconds millisecondsOf(const std::string& text) {
    return std::chrono::milliseconds(countOf(text));
}

}  // namespace

FaultSite::FaultSite() {
    using Delivery = Response::Delivery;
    faults_ = {
        {"/fault/delay",
         [](const Request& request) {
             Response response = Response::content("text/plain", "delayed");
             // The delay is only recorded here; the wait itself happens on delivery, so this
             // function doesn't block.
             response.delay = millisecondsOf(request.query("ms"));
             return response;
         }},
        {"/fault/hang", [](const Request&) { return Response::delivered(Delivery::Hang); }},
        {"/fault/reset", [](const Request&) { return Response::delivered(Delivery::Reset); }},
        {"/fault/close", [](const Request&) { return Response::delivered(Delivery::Close); }},
        // What a client meets when a server closes a kept connection just as a request goes
        // out on it: the connection's first request is answered, a later one is not.
        {"/fault/close-kept",
         [](const Request& request) {
             // This relies on exchange starting at 1 for each connection: a client that opens a
             // new connection is answered again.
             return request.exchange == 1 ? Response::content("text/plain", "answered")
                                          : Response::delivered(Delivery::Close);
         }},
        {"/fault/endless", [](const Request&) { return Response::delivered(Delivery::Endless); }},
        {"/fault/endless-head",
         [](const Request&) { return Response::delivered(Delivery::EndlessHead); }},
        {"/fault/long-head",
         [](const Request& request) {
             Response response = Response::content("text/plain", "long head");
             const long lines = countOf(request.query("kb"));
             // The headers are a list, not a map, so the repeated name adds a line each time;
             // kb=64 gives 64 lines of 1000 filler characters.
             for (long line = 0; line < lines; ++line) {
                 response.headers.emplace_back("X-Filler", std::string(1000, 'h'));
             }
             return response;
         }},
        {"/fault/cut",
         [](const Request&) {
             Response response = Response::delivered(Delivery::Cut);
             // The body must be there although it isn't sent whole: the head announces 65536
             // bytes, and half of them, 32768, go out before the reset.
             response.body = std::string(64 * 1024, 'x');
             return response;
         }},
        {"/fault/nul",
         [](const Request&) {
             // The length is given because a string made from the literal alone would end at the
             // zero byte: 39 characters of XML, the zero and 7 of junk make 47.
             return Response::content(
                 "text/xml", std::string("<r><code>7</code><msg>refused</msg></r>\0</junk>", 47));
         }},
        {"/fault/404",
         [](const Request&) {
             return Response::content("text/html",
                                      "<html><body><h1>404 Not Found</h1></body></html>", 404);
         }},
        {"/fault/500",
         [](const Request&) {
             return Response::content(
                 "text/html", "<html><body><h1>500 Internal Server Error</h1></body></html>", 500);
         }},
        {"/fault/empty", [](const Request&) { return Response::content("image/jpeg", ""); }},
        // The JPEG picture a piece every `ms` milliseconds (default 250), `bytes` at a time
        // (default 1024): a few KB/s.
        {"/fault/slow",
         [](const Request& request) {
             Response response = Response::delivered(Delivery::Trickle);
             response.body = std::string(jpegPicture());
             // A missing, unreadable, zero or negative value leaves the default of Response in
             // place, so neither a zero interval nor a zero piece size is set from the query.
             if (const auto every = millisecondsOf(request.query("ms")); every.count() > 0) {
                 response.trickleEvery = every;
             }
             if (const long bytes = countOf(request.query("bytes")); bytes > 0) {
                 response.trickleBytes = static_cast<std::size_t>(bytes);
             }
             return response;
         }},
        {"/fault/stall",
         [](const Request&) {
             Response response = Response::delivered(Delivery::Stall);
             response.body = std::string(jpegPicture());
             return response;
         }},
    };
}

bool FaultSite::handles(const Request& request) const {
    return faults_.contains(request.path());
}

Response FaultSite::handle(const Request& request) {
    // Call this only after handles has returned true: at throws std::out_of_range for a path that
    // isn't in the table.
    return faults_.at(request.path())(request);
}

}  // namespace tavelund::sandbox
