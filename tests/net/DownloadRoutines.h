#pragma once
// The three download routines behind one signature, for cases that hold for each of them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "net/ComHttpRequest.h"
#include "net/FetchBytes.h"
#include "net/HttpEngine.h"

namespace tavelund::testing {

using Fetch = std::function<Result<std::string>(Transfers& transfers, const std::string& address,
                                                const CancelToken* cancel)>;

// The body of an answer, or why there is none.
inline Result<std::string> bodyOf(Result<HttpAnswer> answer) {
    if (!answer) {
        return Failure{answer.reason()};
    }
    return std::move(answer->body);
}

struct Routine {
    const char* name;
    Fetch fetch;
};

// Time-outs are left at their defaults (90, 15 and 30 seconds): a test that needs a short one
// sets it itself.
inline const Routine kRoutines[] = {
    {"HttpEngine",
     [](Transfers& transfers, const std::string& address, const CancelToken* cancel) {
         return bodyOf(HttpEngine::fetch(transfers, address, cancel));
     }},
    {"ComHttpRequest",
     [](Transfers& transfers, const std::string& address, const CancelToken* cancel) {
         return bodyOf(ComHttpRequest::fetch(transfers, address, {}, cancel));
     }},
    {"fetchBytes",
     [](Transfers& transfers, const std::string& address, const CancelToken* cancel) {
         return fetchBytes(transfers, address, cancel);
     }},
};

// A failure that says why.
inline ::testing::AssertionResult failed(const Result<std::string>& answer) {
    if (answer) {
        return ::testing::AssertionFailure() << answer->size() << " bytes came back";
    }
    if (answer.reason().empty()) {
        return ::testing::AssertionFailure() << "a failure without a reason";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tavelund::testing
