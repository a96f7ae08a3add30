#include "FaultSite.h"

#include <algorithm>
#include <charconv>

namespace tavelund::sandbox {
namespace {

std::chrono::milliseconds millisecondsOf(const std::string& text) {
    long milliseconds = 0;
    std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    return std::chrono::milliseconds(std::max(milliseconds, 0L));
}

}  // namespace

FaultSite::FaultSite() {
    using Delivery = Response::Delivery;
    faults_ = {
        {"/fault/delay",
         [](const Request& request) {
             Response response = Response::content("text/plain", "delayed");
             response.delay = millisecondsOf(request.query("ms"));
             return response;
         }},
        {"/fault/hang", [](const Request&) { return Response::delivered(Delivery::Hang); }},
        {"/fault/reset", [](const Request&) { return Response::delivered(Delivery::Reset); }},
        {"/fault/endless", [](const Request&) { return Response::delivered(Delivery::Endless); }},
        {"/fault/cut",
         [](const Request&) {
             Response response = Response::delivered(Delivery::Cut);
             response.body = std::string(64 * 1024, 'x');
             return response;
         }},
        {"/fault/nul",
         [](const Request&) {
             return Response::content(
                 "text/xml", std::string("<r><code>7</code><msg>refused</msg></r>\0</junk>", 47));
         }},
        {"/fault/404",
         [](const Request&) {
             return Response::content("text/html",
                                      "<html><body><h1>404 Not Found</h1></body></html>", 404);
         }},
    };
}

bool FaultSite::handles(const Request& request) const {
    return faults_.contains(request.path());
}

Response FaultSite::handle(const Request& request) {
    return faults_.at(request.path())(request);
}

}  // namespace tavelund::sandbox
