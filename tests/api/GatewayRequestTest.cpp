/*
 * Builds gateway addresses at a fixed time and compares them, character for character, with
 * addresses written out by hand. Each test states the signed text and the query separately,
 * because values are signed raw but sent percent-encoded, and signatureOf computes the expected
 * signature independently of the class under test.
 */
#include "api/GatewayRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/Gbk.h"
#include "text/GbkText.h"
#include "text/Md5Text.h"

namespace tavelund {
namespace {

using testing::gbk;

const std::string kEndpoint = "http://gw.localhost:8080/router/rest";
const LocalTime kMorning{2024, 3, 5, 8, 5, 9, 123};

GatewayRequest gatewayAt(const LocalTime& time) {
    // The time is captured by value: the request object keeps the clock after this function's
    // argument is gone.
    return GatewayRequest(kEndpoint, [time] { return time; });
}

// The signature as the gateway checks it: secret, every name and value, secret; MD5 in upper
// case.
std::string signatureOf(const std::string& signedText) {
    std::string digest = md5Text(signedText);
    // toupper is undefined for negative values, so each character passes through unsigned char.
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

TEST(GatewayRequestTest, TheItemCallIsSortedSignedAndEncoded) {
    // The secret holds characters that mean something in a query. It belongs to the signed text
    // only, so they must appear there unencoded and nowhere in the address.
    const std::string secret = "s3cr&t=";
    const std::string url = gatewayAt(kMorning).itemGetUrl("520123", {"12345678", secret});

    const std::string signedText = secret + "app_key12345678" + "fields" +
                                   std::string(itemGetFields) + "formatxml" +
                                   "methodtaobao.item.get" + "num_iid520123" + "sign_methodmd5" +
                                   "timestamp2024-03-05 08:05:09" + "v2.0" + secret;
    // The same field list is signed with its commas and sent with each as %2C.
    const std::string wireFields = replaceAll(replaceAll(itemGetFields, ",", "%2C"), " ", "%20");
    EXPECT_EQ(url, kEndpoint + "?app_key=12345678&fields=" + wireFields +
                       "&format=xml&method=taobao.item.get&num_iid=520123&sign_method=md5"
                       "&timestamp=2024-03-05%2008%3A05%3A09&v=2.0&sign=" +
                       signatureOf(signedText));
}

// The gateway compares each name as sent: a blank in one ("features ") names no field.
TEST(GatewayRequestTest, NoFieldNameCarriesABlank) {
    const std::string fields(itemGetFields);
    EXPECT_EQ(fields.find_first_of(" \t"), std::string::npos);
    EXPECT_EQ(fields.find(",,"), std::string::npos);
}

TEST(GatewayRequestTest, NamesSortByUnsignedBytesAndEmptyPairsAreDropped) {
    // Given out of order on purpose. By unsigned bytes B is 0x42, a is 0x61 and the GBK character
    // starts with 0xB1; compared as signed chars, it would come first instead of last.
    const GatewayParameters parameters = {
        {"b", "2"}, {gbk("宝"), "6"}, {"ab", "4"},      {"a", "3"},
        {"B", "1"}, {"empty", ""},    {"", "nameless"},
    };
    const std::string url =
        gatewayAt(kMorning).signedUrl("m.x", parameters, "k", "S", "", "json", "hmac");

    // Upper case before lower, a prefix before what it begins, bytes from 0x80 last; the
    // empty session, the empty value and the empty name are neither sent nor signed.
    const std::string signedText =
        "S"
        "B1"
        "a3"
        "ab4"
        "app_keyk"
        "b2"
        "formatjson"
        "methodm.x"
        "sign_methodhmac"
        "timestamp2024-03-05 08:05:09"
        "v2.0" +
        gbk("宝") +
        "6"
        "S";
    // The sign parameter follows all the sorted ones and is not itself part of the signed text.
    EXPECT_EQ(url, kEndpoint +
                       "?B=1&a=3&ab=4&app_key=k&b=2&format=json&method=m.x&sign_method=hmac"
                       "&timestamp=2024-03-05%2008%3A05%3A09&v=2.0&%B1%A6=6&sign=" +
                       signatureOf(signedText));
}

TEST(GatewayRequestTest, ValuesGoOnTheWireEncodedAndAreSignedAsTheyAre) {
    // Mixes reserved characters with a GBK character whose second byte is 0x7C, an ASCII bar:
    // encoding goes byte by byte and gives %81%7C. A blank becomes %20, and a real plus sign
    // becomes %2B.
    const std::string id = gbk("宝贝 & 1=2#+亅");
    const std::string url =
        gatewayAt({2013, 12, 31, 23, 59, 0, 0})
            .signedUrl("taobao.item.get", {{"num_iid", id}}, "k", "S", "session value");

    const std::string signedText =
        "S"
        "app_keyk"
        "formatxml"
        "methodtaobao.item.get"
        "num_iid" +
        id +
        "sessionsession value"
        "sign_methodmd5" +
        "timestamp2013-12-31 23:59:00"
        "v2.0"
        "S";
    EXPECT_EQ(url, kEndpoint +
                       "?app_key=k&format=xml&method=taobao.item.get"
                       "&num_iid=%B1%A6%B1%B4%20%26%201%3D2%23%2B%81%7C"
                       "&session=session%20value&sign_method=md5"
                       "&timestamp=2013-12-31%2023%3A59%3A00&v=2.0&sign=" +
                       signatureOf(signedText));
}

TEST(GatewayRequestTest, AnEmptyKeyOrSecretGivesNoAddress) {
    const GatewayRequest gateway = gatewayAt(kMorning);
    EXPECT_EQ(gateway.itemGetUrl("1", {"", "secret"}), "");
    EXPECT_EQ(gateway.itemGetUrl("1", {"key", ""}), "");
    // An empty item id is no obstacle: its pair is dropped like any empty one and the rest is
    // still signed.
    EXPECT_NE(gateway.itemGetUrl("", {"key", "secret"}), "");
}

}  // namespace
}  // namespace tavelund
