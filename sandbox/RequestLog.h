#pragma once
// The record of every request the sandbox received, for tests to read. Each request is appended
// to the log file, and flushed, before it is answered, as
//
//   "#request " <head length> " " <body length> " " <connection> LF  <head> <body> LF
//
// where the head is the request line ("METHOD TARGET HTTP/1.x") and every header line
// ("Name: value", names and order as received), each ended by CR LF, then an empty CR LF line.
// Lengths are in bytes; the target is logged raw; the connection is the request's connection
// number, so a reader sees which requests shared a connection.

#include <fstream>
#include <string>

#include "Exchange.h"

namespace tavelund::sandbox {

class RequestLog {
public:
    // An empty path keeps no log.
    explicit RequestLog(const std::string& path);
    void record(const Request& request);

private:
    std::ofstream file_;
};

}  // namespace tavelund::sandbox
