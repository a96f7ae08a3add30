#pragma once
// The operation log: append-only lines that every thread of the engine writes into.

#include <string>
#include <string_view>

namespace tavelund {

class OperationLog {
public:
    virtual ~OperationLog() = default;

    // Appends one whole line (GBK, ending in CRLF). Called from any thread; lines are shown in
    // call order and never mixed.
    virtual void append(std::string line) = 0;

    // Appends the time text T followed by `message`, which carries its own spacing and CRLF.
    void write(std::string_view message);
};

}  // namespace tavelund
