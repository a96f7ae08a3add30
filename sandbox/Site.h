#pragma once
// One site of the sandbox marketplace (a shop, the gateway, the picture host...). Sites are told
// apart by the Host header: libcurl sends every "*.localhost" name to loopback.

#include "Exchange.h"

namespace tavelund::sandbox {

class Site {
public:
    virtual ~Site() = default;
    // Whether this site answers the request (usually: by its host, sometimes by its path).
    virtual bool handles(const Request& request) const = 0;
    // Called on the server's only thread, one request at a time.
    virtual Response handle(const Request& request) = 0;
};

}  // namespace tavelund::sandbox
