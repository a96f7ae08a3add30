// A name look-up that takes seconds neither outlasts a call's time-out nor keeps a stop waiting.
//
// The look-ups of this test program go through the getaddrinfo below, which stands in front of
// the C library's for every caller in the process, libcurl's resolver threads included: for the
// name "slow-name.test" it waits `lookUpDelay` and then answers with loopback.

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string_view>
#include <thread>

#include "DownloadRoutines.h"
#include "support/SandboxSuite.h"
#include "support/WaitFor.h"

namespace {

std::atomic<int> slowLookUps{0};
std::atomic<int> lookUpDelayMilliseconds{0};

}  // namespace

extern "C" int getaddrinfo(const char* name, const char* service, const struct addrinfo* hints,
                           struct addrinfo** answer) {
    using LookUp = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    // RTLD_NEXT finds the definition that comes after this one in the search order. Calling
    // getaddrinfo by name here would call this function again without end. The static keeps the
    // pointer after the first call, and its initialisation is thread-safe.
    static const auto next = reinterpret_cast<LookUp>(dlsym(RTLD_NEXT, "getaddrinfo"));
    // The name may be null when a caller passes only a service, and a string_view made from null
    // is undefined, so the null test must come first.
    if (name != nullptr && std::string_view(name) == "slow-name.test") {
        ++slowLookUps;
        std::this_thread::sleep_for(std::chrono::milliseconds(lookUpDelayMilliseconds.load()));
        // A numeric address needs no name server, so the real function answers at once and still
        // fills in the port from `service`.
        name = "127.0.0.1";
    }
    return next(name, service, hints, answer);
}

namespace tavelund {
namespace {

using Clock = std::chrono::steady_clock;
using testing::bodyOf;
using testing::failed;

// The three routines, each with a time-out of one second.
const testing::Routine kOneSecond[] = {
    {"HttpEngine",
     [](Transfers& transfers, const std::string& address, const CancelToken* cancel) {
         return bodyOf(HttpEngine::fetch(transfers, address, cancel));
     }},
    {"ComHttpRequest",
     [](Transfers& transfers, const std::string& address, const CancelToken* cancel) {
         return bodyOf(ComHttpRequest::fetch(transfers, address, {.timeoutSeconds = 1}, cancel));
     }},
    {"fetchBytes",
     [](Transfers& transfers, const std::string& address, const CancelToken* cancel) {
         return fetchBytes(transfers, address, cancel);
     }},
};

class SlowNameTest : public testing::SandboxSuite {
protected:
    static std::string slowUrl(std::string_view path) {
        return "http://slow-name.test:" + std::to_string(sandbox().port()) + std::string(path);
    }
    // HttpEngine and fetchBytes are given no time-out in kOneSecond, so their second has to come
    // from these limits. ComHttpRequest gets its own there.
    static TransferLimits oneSecond() {
        TransferLimits limits;
        limits.pageTimeout = std::chrono::seconds(1);
        limits.pictureStall = std::chrono::seconds(1);
        return limits;
    }
};

TEST_F(SlowNameTest, TheStandInResolverAnswersTheSlowName) {
    lookUpDelayMilliseconds = 0;
    const int before = slowLookUps;
    for (const testing::Routine& routine : testing::kRoutines) {
        Transfers transfers;
        EXPECT_EQ(routine.fetch(transfers, slowUrl("/fault/delay?ms=1"), nullptr).valueOr({}),
                  "delayed")
            << routine.name;
    }
    EXPECT_GE(slowLookUps - before, 3);
}

TEST_F(SlowNameTest, ATimeOutHoldsWhileTheNameLookUpTakesLonger) {
    lookUpDelayMilliseconds = 5000;
    for (const testing::Routine& routine : kOneSecond) {
        SCOPED_TRACE(routine.name);
        Transfers transfers(oneSecond());
        const auto start = Clock::now();
        EXPECT_TRUE(failed(routine.fetch(transfers, slowUrl("/fault/delay?ms=1"), nullptr)));
        // The bound lies between the one-second time-out and the five-second look-up, so a call
        // that waited for the look-up would break it.
        EXPECT_LT(testing::secondsSince(start), 3.0);
    }
    EXPECT_TRUE(sandbox().requests().empty());
}

TEST_F(SlowNameTest, AStopDuringTheNameLookUpReturnsAtOnce) {
    lookUpDelayMilliseconds = 5000;
    for (const testing::Routine& routine : testing::kRoutines) {
        SCOPED_TRACE(routine.name);
        Transfers transfers;
        CancelToken token;
        const int before = slowLookUps;
        // The lambda holds references to `transfers` and `token`. `call` is declared after them
        // and so destroyed first, and the destructor of an async future waits for the thread, even
        // when the assertion below leaves the test early.
        auto call = std::async(std::launch::async, [&] {
            return routine.fetch(transfers, slowUrl("/fault/delay?ms=1"), &token);
        });
        // Without this wait the token could be cancelled before the look-up began, and the test
        // would show only that a cancelled token stops a call beforehand.
        ASSERT_TRUE(testing::waitFor([before] { return slowLookUps > before; }));
        const auto start = Clock::now();
        token.cancel();
        EXPECT_EQ(call.get().reason(), "stopped");
        EXPECT_LT(testing::secondsSince(start), 3.0);
    }
    EXPECT_TRUE(sandbox().requests().empty());
}

}  // namespace
}  // namespace tavelund
