// The gateway stage against the sandbox's gateway: requests, refusals, rotation and give-up.

#include "api/ItemFetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sandbox/Catalogue.h"
#include "sandbox/Exchange.h"
#include "sandbox/MarketState.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

using testing::gbk;

// The 3 in both lines is the worker number that the fixture passes to fetchItem.
const std::string kRefused =
    "线程：3  通过当前App参数调用'淘宝官方接口'失败！正在尝试下一组App\r\n";
const std::string kBusy = "线程：3 " + std::string(20, '#') +
                          "淘宝接口忙,请点'暂停'按钮，停五分钟后点'继续'按钮接着处理\r\n";

// The first `count` of the sandbox's credentials.
CredentialList sandboxCredentials(int count) {
    // The keys run from 21000001 upwards in the sandbox's order, so position 2 in a test means
    // 21000002. Asking for more than the sandbox has throws from at().
    std::vector<AppCredential> credentials;
    for (int i = 0; i < count; ++i) {
        const auto& [key, secret] = sandbox::sandboxCredentials().at(i);
        credentials.push_back({key, secret});
    }
    return CredentialList(credentials);
}

// The raw value of a parameter in a logged request's target.
std::string valueIn(const std::string& target, std::string_view name) {
    // Borrows the sandbox's own query parser. The value stays percent-encoded, which the test of a
    // hostile-looking item id relies on to see what was really sent.
    sandbox::Request request;
    request.target = target;
    return request.query(name);
}

class ItemFetchTest : public testing::SandboxSuite {
protected:
    void SetUp() override { resetSandbox(); }

    // Back to the sandbox's start: nothing refused, nothing logged.
    static void resetSandbox() {
        ASSERT_EQ(control("/reset"), "ok");
        sandbox().clearLog();
    }

    // Has the gateway refuse `appKey` for its next calls; the log keeps only gateway requests.
    static void refuse(const std::string& appKey, int calls, const std::string& msg = "") {
        // The message is put into the target as it is, so callers pass it already percent-encoded.
        std::string target = "/refuse?app_key=" + appKey + "&calls=" + std::to_string(calls);
        if (!msg.empty()) {
            target += "&msg=" + msg;
        }
        ASSERT_EQ(control(target), "ok");
        sandbox().clearLog();
    }

    // Fetches `itemId` as worker 3 with the first `credentialCount` credentials, starting at
    // the credential at `position`.
    void fetch(const std::string& itemId, int credentialCount, int position) {
        // Assigned into the member, not a new list, because the cursor was built on that member.
        credentials = sandboxCredentials(credentialCount);
        fetchWith(stage, itemId, position);
    }

    void fetchWith(ItemFetch& fetch, const std::string& itemId, int position) {
        // After a restart the cursor stands at 0, before the first credential, so advancing it as
        // many times as the position says lands on that credential, counted from one.
        cursor.restart();
        for (int i = 0; i < position; ++i) {
            cursor.advance();
        }
        // No wait function is given here, so a wait for the gateway takes real time; the test of
        // today's errors passes its own to avoid that.
        fetched = fetch.fetchItem(itemId, {3, cursor, log, pausePoint, cancel});
    }

    // The app_key of every request the gateway received, in order.
    static std::vector<std::string> requestedKeys() {
        std::vector<std::string> keys;
        for (const auto& request : sandbox().requests()) {
            keys.push_back(valueIn(request.target, "app_key"));
        }
        return keys;
    }

    // Both helpers read the document of the fixture's own stage; a test that uses another stage
    // has to ask that one.
    std::string answerCode() const { return stage.document().text("error_response/code"); }
    std::string answerTitle() const {
        return stage.document().text("item_get_response/item/title");
    }

    const sandbox::Catalogue catalogue;
    // Members are built in the order they stand: the list has to come before the cursor that
    // refers to it, and the transfers before the stage that uses them.
    CredentialList credentials;
    testing::RecordingLog log;
    CancelToken cancel;
    bool stopAtPause = false;
    int pausePoints = 0;
    CredentialCursor cursor{credentials};
    // Counts how often the fetch passes it; returning false is how a test asks the fetch to stop
    // there.
    const std::function<bool()> pausePoint = [this] {
        ++pausePoints;
        return !stopAtPause;
    };
    Transfers transfers;
    ItemFetch stage{GatewayRequest(url("gw", "/router/rest")), transfers};
    Status fetched;
};

TEST_F(ItemFetchTest, AnAnswerWithoutRefusalIsTakenAtOnce) {
    const sandbox::CatalogueItem& item = catalogue.items()[9];
    fetch(item.numIid, 3, 2);

    EXPECT_EQ(requestedKeys(), (std::vector<std::string>{"21000002"}));
    EXPECT_EQ(answerTitle(), gbk(item.title));
    EXPECT_TRUE(fetched);
    // A success leaves the cursor where it was, so the next item would start with the credential
    // that just worked.
    EXPECT_EQ(cursor.position(), 2);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(pausePoints, 0);
}

// A fetch gives up when the credential it started with is refused a second time. Starting at 2 of
// 3 it asks 2, 3, 1 and 2 again: four requests, three lines about trying the next credential, then
// the busy line. The cursor ends at 0.
TEST_F(ItemFetchTest, RefusalsMoveToTheNextCredentialUntilAFullCycle) {
    const sandbox::CatalogueItem& item = catalogue.items()[0];
    struct Case {
        const char* name;
        int credentialCount;
        std::vector<std::string> refusedKeys;  // each refused for the whole case
        int cursor;
        std::vector<std::string> keys;
        std::vector<std::string> messages;
        int cursorAfter;
        bool itemAnswered;
    };
    const Case cases[] = {
        {"one credential, refused",
         1,
         {"21000001"},
         1,
         {"21000001", "21000001"},
         {kRefused, kBusy},
         0,
         false},
        {"three refused, starting at 2",
         3,
         {"21000001", "21000002", "21000003"},
         2,
         {"21000002", "21000003", "21000001", "21000002"},
         {kRefused, kRefused, kRefused, kBusy},
         0,
         false},
        {"refused, then accepted",
         3,
         {"21000002"},
         2,
         {"21000002", "21000003"},
         {kRefused},
         3,
         true},
        {"the last refused, then the first accepted",
         3,
         {"21000003"},
         3,
         {"21000003", "21000001"},
         {kRefused},
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSandbox();
        // The recording log is not cleared between cases, so each case compares only the lines
        // added after this mark.
        const std::size_t logged = log.lines().size();
        for (const std::string& key : c.refusedKeys) {
            // A hundred refusals outlast the at most four requests of a case.
            refuse(key, 100);
        }
        fetch(item.numIid, c.credentialCount, c.cursor);

        EXPECT_EQ(requestedKeys(), c.keys);
        const std::vector<std::string> messages = log.messages();
        EXPECT_EQ(std::vector<std::string>(messages.begin() + logged, messages.end()), c.messages);
        EXPECT_EQ(cursor.position(), c.cursorAfter);
        // The last answer stays, refusal or not; a refusal at the end fails the fetch.
        EXPECT_EQ(answerTitle(), c.itemAnswered ? gbk(item.title) : "");
        EXPECT_EQ(fetched.ok(), c.itemAnswered) << fetched.reason();
        EXPECT_EQ(answerCode(), c.itemAnswered ? "" : "7");
        // The pause point is passed before each further request but not before the first or after
        // the last.
        EXPECT_EQ(pausePoints, static_cast<int>(c.keys.size()) - 1) << "one between requests";
        // The counter belongs to the fixture and would otherwise carry over into the next case.
        pausePoints = 0;
    }
}

// Today's gateway tells a throttled credential, a fault of its own and an application it refuses
// apart by their codes; the sandbox answers each as the gateway documents it. Waits are recorded,
// not slept.
TEST_F(ItemFetchTest, TodaysErrorsAreMetAsTheyAsk) {
    using std::chrono::seconds;
    const sandbox::CatalogueItem& item = catalogue.items()[0];
    const std::string k1 = "21000001", k2 = "21000002", k3 = "21000003";
    // Arms a ban for a single call, so the same credential is accepted when it is asked again
    // after the wait.
    const auto ban = [](const std::string& key, int banSeconds) {
        return "/gateway-error?error=ban&calls=1&app_key=" + key +
               "&seconds=" + std::to_string(banSeconds);
    };
    const std::string waitFor30 = "线程：3  淘宝接口限流：等待 30 秒后继续\r\n";
    const std::string waitFor600 = "线程：3  淘宝接口限流：等待 600 秒后继续\r\n";
    const std::string isp =
        "the gateway answered 15 Remote service error: isp.remote-service-timeout The remote "
        "service timed out";
    struct Case {
        const char* name;
        std::vector<std::string> errors;  // control targets
        std::vector<std::string> keys;
        std::vector<std::string> messages;
        std::vector<seconds> waits;
        std::string failure;  // empty: the item is answered
        bool incurable;
    };
    // A ban moves on without a log line until every credential is banned; then the shortest one is
    // waited out, 30 of 90, 30 and 60 seconds, and the credential reached last is asked again. A
    // wait is capped at 600 seconds. Platform faults stay with one credential and double the wait:
    // 1, 2, 4. Errors that no credential can cure end the fetch after one request, but an invalid
    // key is first tried through the whole cycle.
    const Case cases[] = {
        {"one credential banned: the next one", {ban(k1, 90)}, {k1, k2}, {}, {}, "", false},
        {"every credential banned: the shortest ban waited out",
         {ban(k1, 90), ban(k2, 30), ban(k3, 60)},
         {k1, k2, k3, k3},
         {kBusy, waitFor30},
         {seconds(30)},
         "",
         false},
        {"a ban beyond the limit: the limit",
         {ban(k1, 86400), ban(k2, 86400), ban(k3, 86400)},
         {k1, k2, k3, k3},
         {kBusy, waitFor600},
         {seconds(600)},
         "",
         false},
        {"a fault of the platform: the same credential again",
         {"/gateway-error?error=isp&calls=2"},
         {k1, k1, k1},
         {},
         {seconds(1), seconds(2)},
         "",
         false},
        {"a fault that stays: three tries, then the gateway's words",
         {"/gateway-error?error=isp"},
         {k1, k1, k1, k1},
         {},
         {seconds(1), seconds(2), seconds(4)},
         isp,
         false},
        {"an unknown method: no credential helps",
         {"/gateway-error?error=method"},
         {k1},
         {},
         {},
         "the gateway refused the application: 22 Invalid Method",
         true},
        {"a method not allowed",
         {"/gateway-error?error=permission"},
         {k1},
         {},
         {},
         "the gateway refused the application: 11 Insufficient isv permissions: "
         "isv.permission-api-package-limit scope ids is 11655 19 20",
         true},
        {"every key invalid",
         {"/gateway-error?error=key"},
         {k1, k2, k3, k1},
         {kRefused, kRefused, kRefused},
         {},
         "the gateway refused every credential: 29 Invalid App Key",
         true},
        {"one signature refused: the next credential",
         {"/gateway-error?error=signature&app_key=" + k1},
         {k1, k2},
         {kRefused},
         {},
         "",
         false},
        {"an error for another item",
         {"/gateway-error?error=method&num_iid=1"},
         {k1},
         {},
         {},
         "",
         false},
    };
    std::vector<seconds> waits;
    const std::function<bool(std::chrono::milliseconds)> wait =
        [&waits](std::chrono::milliseconds duration) {
            // The waits come in milliseconds and are compared in whole seconds; returning true
            // lets the fetch go on as if the time had passed.
            waits.push_back(std::chrono::duration_cast<seconds>(duration));
            return true;
        };
    credentials = sandboxCredentials(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSandbox();
        for (const std::string& error : c.errors) {
            ASSERT_EQ(control(error), "ok") << error;
        }
        // The control calls above are requests too and would otherwise appear among the keys.
        sandbox().clearLog();
        const std::size_t logged = log.lines().size();
        waits.clear();
        // Puts the cursor on the first credential again, since a case may leave it on another one
        // or at 0.
        cursor.restart();
        cursor.advance();
        fetched = stage.fetchItem(item.numIid, {3, cursor, log, pausePoint, cancel, &wait});

        EXPECT_EQ(requestedKeys(), c.keys);
        const std::vector<std::string> messages = log.messages();
        EXPECT_EQ(std::vector<std::string>(messages.begin() + logged, messages.end()), c.messages);
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(fetched.reason(), c.failure);
        EXPECT_EQ(answerTitle(), c.failure.empty() ? gbk(item.title) : "");
        // One stage serves all the cases, so this also shows that the flag is cleared by the next
        // fetch: the signature case follows an incurable one and expects false.
        EXPECT_EQ(stage.incurable(), c.incurable);
    }
}

// A stop ends a wait for the gateway at once, without another request.
TEST_F(ItemFetchTest, AStopEndsTheWaitForABan) {
    // With a single credential its ban is at once the ban of all, so the fetch goes straight into
    // the wait.
    credentials = sandboxCredentials(1);
    ASSERT_EQ(control("/gateway-error?error=ban&seconds=86400"), "ok");
    sandbox().clearLog();
    // Stops from a second thread, because fetchWith blocks this one for as long as the wait lasts.
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    fetchWith(stage, catalogue.items()[0].numIid, 1);
    // Joined before the checks: a thread still joinable when destroyed would end the whole
    // program.
    stopper.join();
    EXPECT_EQ(fetched.reason(), "stopped");
    // Generous for a slow machine, yet far below the 600 seconds that the capped wait would take.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(sandbox().requests().size(), 1u);
}

TEST_F(ItemFetchTest, AMsgOfBlanksIsNoRefusal) {
    // Decodes to blank, tab, blank. The code is still the 7 of a refusal, so only the message
    // decides that this answer is accepted.
    refuse("21000001", 1, "%20%09%20");
    fetch(catalogue.items()[0].numIid, 3, 1);
    EXPECT_EQ(sandbox().requests().size(), 1u);
    EXPECT_EQ(answerCode(), "7");
    EXPECT_TRUE(fetched);
    EXPECT_EQ(cursor.position(), 1);
    EXPECT_TRUE(log.lines().empty());
}

// The gateway's errors about the item (with its msg, as the real one sends) fail the item after
// one request, in the gateway's words: no other credential, no line asking for a pause.
TEST_F(ItemFetchTest, AnErrorAboutTheItemFailsItAtOnce) {
    struct Case {
        const char* name;
        std::string itemId;
        std::string reason;
    };
    const Case cases[] = {
        {"an unknown item", "42",
         "the gateway answered 560 Remote service error: isv.item-not-exist num_iid:42"},
        {"an empty item id, left out of the query", "",
         "the gateway answered 40 Missing Required Arguments: isv.missing-parameter:num_iid "
         "Missing Required Arguments:num_iid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing was armed in the sandbox, so clearing its log is enough between the cases.
        sandbox().clearLog();
        fetch(c.itemId, 3, 1);
        const auto requests = sandbox().requests();
        ASSERT_EQ(requests.size(), 1u);
        // The parameter is missing altogether for the empty id, not sent with an empty value.
        EXPECT_EQ(requests[0].target.find("num_iid") != std::string::npos, !c.itemId.empty());
        EXPECT_EQ(fetched.reason(), c.reason);
        EXPECT_EQ(answerCode(), "");
        EXPECT_EQ(cursor.position(), 1);
    }
    // Checked after the loop: neither case may have written a line or reached the pause point.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(pausePoints, 0);
}

TEST_F(ItemFetchTest, AnItemIdCannotAddOrChangeAParameter) {
    // Sent unencoded, this id would end at the first & and add a second method and a second
    // num_iid to the query.
    fetch("1&method=x&num_iid=2 3", 3, 1);

    const auto requests = sandbox().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(valueIn(requests[0].target, "num_iid"), "1%26method%3Dx%26num_iid%3D2%203");
    // The gateway verified the signature over the decoded query and looked up the whole id.
    EXPECT_EQ(fetched.reason(),
              "the gateway answered 560 Remote service error: "
              "isv.item-not-exist num_iid:1&amp;method=x&amp;num_iid=2 3");
}

TEST_F(ItemFetchTest, AStopAtThePausePointEndsTheFetch) {
    // The refusal is needed to reach the pause point at all, since an accepted first answer never
    // passes it.
    refuse("21000001", 100);
    stopAtPause = true;
    fetch(catalogue.items()[0].numIid, 3, 1);

    EXPECT_EQ(requestedKeys(), (std::vector<std::string>{"21000001"}));
    EXPECT_EQ(pausePoints, 1);
    // The pause point comes before the line about the next credential is written, so a stop there
    // leaves the log empty.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(fetched.reason(), "stopped");
}

TEST_F(ItemFetchTest, TheAnswerEndsAtItsFirstZeroByte) {
    // What follows the zero byte would not load; before it stands a refusal.
    ItemFetch zeroStage{GatewayRequest(url("any", "/fault/nul")), transfers};
    credentials = sandboxCredentials(1);
    fetchWith(zeroStage, "1", 1);

    // One credential refused twice makes the full cycle: the first refusal gives the line about
    // the next credential, the second the busy line.
    EXPECT_EQ(sandbox().requests().size(), 2u);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{kRefused, kBusy}));
    EXPECT_EQ(zeroStage.document().text("@1/msg"), "refused");
}

}  // namespace
}  // namespace tavelund
