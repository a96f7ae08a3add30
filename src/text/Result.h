#pragma once
// The one way an engine routine reports failure: a Status (done, or failed and why) or a
// Result<T> (the value, or failed and why). Both are [[nodiscard]], so a caller cannot drop a
// failure by accident; the reason is UTF-8 and says what went wrong in words a seller can read.
//
//     Result<std::string> bytes = readWholeFile(path);
//     if (!bytes) {
//         return Failure{"cannot read the list: " + bytes.reason()};
//     }
//
// Where a routine's callers rest on an empty value (an empty download, an empty text), they take
// it from the failure with valueOr(); it is never the only sign of one.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace tavelund {

// What a failing routine returns; converts to a failed Status or Result<T> of any type.
struct Failure {
    std::string reason;
};

class [[nodiscard]] Status {
public:
    Status() = default;  // done
    Status(Failure failure) : reason_(std::move(failure.reason)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty when done.
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
    bool failed_ = false;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The value, or `fallback` after a failure.
    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }
    T valueOr(T fallback) && { return ok() ? std::move(value()) : std::move(fallback); }

    // Empty when ok().
    const std::string& reason() const {
        static const std::string kNone;
        return ok() ? kNone : std::get<1>(state_).reason;
    }
    // The failure alone, to pass on to a caller of another result type.
    Status status() const { return ok() ? Status() : Status(Failure{reason()}); }

private:
    std::variant<T, Failure> state_;
};

// For what fails only when the program itself is wrong (a fixed pattern that does not compile):
// ends the program with the reason rather than going on with a broken value.
inline void requireDone(const Status& status) {
    if (!status) {
        std::fprintf(stderr, "internal error: %s\n", status.reason().c_str());
        std::abort();
    }
}

}  // namespace tavelund
