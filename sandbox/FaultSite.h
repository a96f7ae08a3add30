#pragma once
// Faults by path, on every host, so that one sandbox serves a whole test:
//   /fault/delay?ms=N   answers "delayed" after N milliseconds
//   /fault/hang         never answers
//   /fault/reset        resets the connection
//   /fault/close        closes the connection without an answer
//   /fault/close-kept   answers "answered" as the first request of a connection; a later one
//                       closes the connection without an answer
//   /fault/404          a 404 page with a body
//   /fault/endless      a body without end
//   /fault/endless-head header lines without end
//   /fault/long-head?kb=N  "long head" after a header block of N filler lines of 1 KB
//   /fault/nul          an XML refusal, a zero byte, then junk that does not load as XML
// A new fault is one more entry in the table of FaultSite.cpp.

#include <functional>
#include <map>
#include <string>

#include "Site.h"

namespace tavelund::sandbox {

class FaultSite : public Site {
public:
    FaultSite();
    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;

private:
    std::map<std::string, std::function<Response(const Request&)>> faults_;
};

}  // namespace tavelund::sandbox
