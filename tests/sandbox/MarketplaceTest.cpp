// The sandbox's catalogue, gateway, configuration server, picture hosts and control site,
// asked in-process through Marketplace::answer.

#include "sandbox/Marketplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>

#include "api/GatewayRequest.h"
#include "api/XmlDocument.h"
#include "sandbox/LimitShowcases.h"
#include "sandbox/Pictures.h"
#include "sandbox/SamplePictures.h"
#include "sandbox/ShopCatalogue.h"
#include "support/Gbk.h"
#include "text/Md5Text.h"
#include "text/PercentEncoding.h"
#include "text/TimeText.h"

namespace tavelund {
namespace {

using sandbox::Catalogue;
using sandbox::CatalogueItem;
using sandbox::Marketplace;
using sandbox::Request;
using sandbox::Response;
using testing::gbk;

// Requests go straight to `answer`, so nothing has to listen on this port. It appears in the Host
// header and in the picture addresses inside the answers, and the expected values must be built
// with the same number.
constexpr unsigned short kPort = 8123;

// The host name in the header decides which of the sandbox's sites answers, since one Marketplace
// plays all of them. The target goes in as given, so callers must percent-encode it themselves.
Request get(std::string_view host, std::string target) {
    Request request;
    request.method = "GET";
    request.target = std::move(target);
    request.headers = {{"Host", std::string(host) + ":" + std::to_string(kPort)}};
    return request;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A gateway request signed by the rule over `sorted` (secret, names and values in this order,
// secret; MD5 in upper case), sent with its pairs in reverse order.
Request gatewayRequest(const Pairs& sorted, std::string_view secret) {
    // For the secret "S" and the pairs a=1 and b=2 the signed text is "Sa1b2S". Names and values
    // are joined raw, without "=" or "&", and encoded only when they go into the target.
    std::string signedText(secret);
    for (const auto& [name, value] : sorted) {
        signedText += name + value;
    }
    std::string sign = md5Text(signedText + std::string(secret));
    // The parameter is unsigned char because toupper is undefined for negative values other than
    // EOF, and plain char may be signed.
    std::transform(sign.begin(), sign.end(), sign.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string target = "/router/rest?";
    // The reverse order makes sure the gateway sorts the pairs itself before it checks the
    // signature. One that took them as they arrive would refuse these calls.
    for (auto pair = sorted.rbegin(); pair != sorted.rend(); ++pair) {
        target += percentEncode(pair->first) + "=" + percentEncode(pair->second) + "&";
    }
    return get("gw.localhost", target + "sign=" + sign);
}

// The gateway's clock, GMT+8, `offset` from now, as a time stamp.
std::string timestampIn(std::chrono::seconds offset) {
    return gatewayTimestamp(chinaTime(std::chrono::system_clock::now() + offset));
}

// Every field the export asks for, and the item's id.
const std::string kFields = std::string(itemGetFields) + ",num_iid";

// The pairs must stay in the order of their names, because gatewayRequest signs them as they
// stand. A new parameter has to go in at its sorted place, or each call built from this list is
// refused for its signature.
Pairs itemCall(std::string_view appKey, std::string_view numIid,
               const std::string& fields = kFields) {
    return {{"app_key", std::string(appKey)},
            {"fields", fields},
            {"format", "xml"},
            {"method", "taobao.item.get"},
            {"num_iid", std::string(numIid)},
            {"sign_method", "md5"},
            {"timestamp", timestampIn({})},
            {"v", "2.0"}};
}

// A fatal assertion cannot be used in a function that returns a value, so a body that does not
// parse is reported here and the test runs on with the document as it is.
XmlDocument loaded(const Response& response) {
    XmlDocument document;
    EXPECT_TRUE(document.load(response.body));
    return document;
}

// A new fixture is made for each test, so refusals, fault counters and other settings made through
// the control site do not reach the next one. `options` is declared before `market`, which is
// constructed from it. `catalogue` is a second catalogue with the default seed, and tests use it
// to predict what the market answers.
class MarketplaceTest : public ::testing::Test {
protected:
    Response answer(const Request& request) { return market.answer(request); }
    // The credential is an index into the sandbox's list, and `at` throws if it is out of range.
    // The same entry gives key and secret, so the call is correctly signed and a refusal must have
    // another cause.
    Response itemAnswer(std::string_view numIid, int credential = 0) {
        const auto& [key, secret] = sandbox::sandboxCredentials().at(credential);
        return answer(gatewayRequest(itemCall(key, numIid), secret));
    }
    void control(const std::string& target) {
        // The assertion ends only this helper. A test whose control call failed is marked as
        // failed but still goes on with its next line.
        ASSERT_EQ(answer(get("control.localhost", target)).body, "ok") << target;
    }

    sandbox::SandboxOptions options;
    Marketplace market{options};
    const Catalogue catalogue;
};

TEST(CatalogueTest, TheSeedDecidesTheItems) {
    const Catalogue first;
    const Catalogue again;
    const Catalogue other(7);
    ASSERT_EQ(first.items().size(), static_cast<std::size_t>(Catalogue::kItemCount));
    for (std::size_t i = 0; i < first.items().size(); ++i) {
        EXPECT_EQ(first.items()[i].numIid, again.items()[i].numIid);
        EXPECT_EQ(first.items()[i].title, again.items()[i].title);
        EXPECT_EQ(first.items()[i].desc(1), again.items()[i].desc(1));
    }
    // A catalogue that ignored its seed would pass the comparisons above, so one with another seed
    // must give a different id at the same place.
    EXPECT_NE(first.items()[5].numIid, other.items()[5].numIid);
}

// One item for each limit of the listing tool, as the marketplace gives it.
TEST(CatalogueTest, LimitShowcasesBreakTheListingToolsLimits) {
    using sandbox::LimitCase;
    const Catalogue catalogue;
    // The return type is written out because a lambda would otherwise return a copy of the item.
    // The references taken below stay valid as long as `catalogue` does.
    const auto showcase = [&](LimitCase which) -> const CatalogueItem& {
        return catalogue.limitShowcase(static_cast<int>(which));
    };
    const CatalogueItem& large = showcase(LimitCase::LargePictures);
    ASSERT_EQ(large.itemImgs.size(), 5u);
    for (const sandbox::CataloguePicture& picture : large.itemImgs) {
        const std::string bytes = Catalogue::pictureBytes(picture);
        EXPECT_GE(bytes.size(), 1'000'000u) << picture.target;
        EXPECT_LE(bytes.size(), 4'000'000u) << picture.target;
        EXPECT_EQ(sandbox::decodedSize(bytes), std::make_pair(3000, 3000));
        EXPECT_EQ(bytes, Catalogue::pictureBytes(picture));  // made once, the same each time
    }
    for (const sandbox::CataloguePicture& picture : showcase(LimitCase::WebPPictures).itemImgs) {
        EXPECT_TRUE(picture.target.ends_with(".jpg"));
        const std::string bytes = Catalogue::pictureBytes(picture);
        // A WebP file starts with "RIFF" and a four-byte size, so its own mark stands at offset 8.
        // The picture's address ends in ".jpg" all the same, so only the bytes tell the true
        // format.
        EXPECT_EQ(bytes.substr(8, 4), "WEBP");
        EXPECT_EQ(sandbox::decodedSize(bytes), std::make_pair(1200, 1200));
    }
    // The title's length is counted in GBK bytes, where a Chinese character takes two. Thirty such
    // characters make exactly 60 and would not be over the bound.
    EXPECT_GT(gbk(showcase(LimitCase::LongTitle).title).size(), 60u);
    // The catalogue keeps its text in UTF-8, where a common Chinese character takes three bytes,
    // so the bound is 75,000 bytes.
    EXPECT_GT(showcase(LimitCase::LongDescription).desc(1).size(), 25'000u * 3);
    EXPECT_GT(showcase(LimitCase::ManyPropertyPictures).propImgs.size(), 24u);
    const CatalogueItem& buyerPays = showcase(LimitCase::BuyerPaysWithoutFees);
    EXPECT_EQ(buyerPays.freightPayer, "buyer");
    // The joined text is empty only if all three fees are, so one comparison covers them.
    EXPECT_EQ(buyerPays.expressFee + buyerPays.postFee + buyerPays.emsFee, "");
}

TEST(CatalogueTest, ItemsCoverWhatAPackageMustHandle) {
    const Catalogue catalogue;
    const auto& items = catalogue.items();
    // The position in this list is the index of the item whose title must hold the mark, so the
    // order of the list and of the first twelve items belong together.
    const char* marks[] = {"&amp;", "&amp;amp;", "amp;", "&apos;", "*",  "|",
                           "<",     ".",         "?",    "\"",     "亅", "."};
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        EXPECT_NE(items[i].title.find(marks[i]), std::string::npos) << i;
    }
    // This item's mark is "<", which may stand unescaped in XML only inside a CDATA section.
    EXPECT_TRUE(items[6].titleInCdata);
    EXPECT_TRUE(items[11].title.ends_with("."));
    // The second byte of this character in GBK is 0x7C, the same as "|". Code that looks for "|"
    // byte by byte would cut the character in two, so the catalogue carries one.
    EXPECT_EQ(gbk("亅字"), "\x81\x7C" + gbk("字"));

    std::set<std::string> ids;
    std::set<std::string> values;
    int withSkus = 0;
    int hosts[2] = {0, 0};
    for (const CatalogueItem& item : items) {
        EXPECT_TRUE(std::all_of(item.numIid.begin(), item.numIid.end(), ::isdigit));
        ids.insert(item.numIid);
        withSkus += item.skus.empty() ? 0 : 1;
        values.insert({item.price, item.freightPayer, item.approveStatus, item.hasWarranty});
        for (const auto& picture : item.itemImgs) {
            // The first counter takes the picture hosts whose name contains this text and the
            // second takes the others. Both must end above zero.
            ++hosts[picture.host.find("taobao") != std::string::npos ? 0 : 1];
        }
        // The item is recognised by its address, which works because the loop takes references
        // into `items`. Its title is the one left out of the check that a text survives the way to
        // GBK and back.
        if (&item != &items[sandbox::kReferencedTitleItem]) {
            EXPECT_EQ(gbkToUtf8(gbk(item.title)), item.title) << "GBK holds every title";
        }
    }
    // A set drops duplicates, so equal sizes mean that no two items share an id.
    EXPECT_EQ(ids.size(), items.size());
    EXPECT_GT(withSkus, 50);
    EXPECT_LT(withSkus, 250);
    EXPECT_GT(hosts[0], 0);
    EXPECT_GT(hosts[1], 0);
    for (const char* value : {"19.9", "128.00", "12.50", "seller", "buyer", "", "other", "onsale",
                              "instock", "true", "false", "True"}) {
        EXPECT_TRUE(values.contains(value)) << value;
    }
}

TEST_F(MarketplaceTest, TheGatewayAnswersACorrectlySignedItemCall) {
    const CatalogueItem& item = catalogue.items()[6];  // a title in CDATA
    // Index 2 is the third credential, so the gateway is seen to accept another key than the
    // default one.
    const Response response = itemAnswer(item.numIid, 2);
    EXPECT_EQ(response.status, 200u);
    EXPECT_TRUE(response.body.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"));
    // The raw body is compared first, byte for byte, and then read through XmlDocument. The second
    // part shows that a client gets the catalogue's values out of it, with texts in GBK.
    EXPECT_EQ(response.body, sandbox::itemAnswerXml(item, kPort, kFields));

    const XmlDocument document = loaded(response);
    EXPECT_EQ(document.text("item_get_response/item/title"), gbk(item.title));
    EXPECT_EQ(document.text("item_get_response/item/num_iid"), item.numIid);
    EXPECT_EQ(document.text("item_get_response/item/location/state"), gbk(item.state));
    EXPECT_EQ(document.text("item_get_response/item/desc"), gbk(item.desc(kPort)));
    // "@1" picks the first child by position whatever its name, so an error answer would show its
    // message at this path. Empty text here means that the client sees no error.
    EXPECT_EQ(document.text("@1/msg"), "");
}

// As the real gateway, only the fields the request names, each name as sent.
TEST_F(MarketplaceTest, TheGatewayAnswersOnlyTheFieldsNamed) {
    const CatalogueItem& item =
        *std::find_if(catalogue.items().begin(), catalogue.items().end(),
                      [](const CatalogueItem& item) { return item.skus.size() >= 2; });
    const auto& [key, secret] = sandbox::sandboxCredentials().at(0);
    const auto answered = [&](const std::string& fields) {
        return answer(gatewayRequest(itemCall(key, item.numIid, fields), secret)).body;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item>";
    const std::string tail = "</item></item_get_response>";
    // The name is taken exactly as sent. "desc " with its trailing space is not the field "desc",
    // so only the title comes back.
    EXPECT_EQ(answered("title,desc "), head + "<title>" + item.title + "</title>" + tail);
    EXPECT_EQ(
        answered("cid,item_img.url"),
        head + "<cid>" + item.cid + "</cid><item_imgs list=\"true\">" +
            [&] {
                std::string list;
                // The index runs from 1 to the size and is taken modulo the size, which puts the
                // picture at index 0 last. Three pictures come out in the order 1, 2, 0.
                for (std::size_t j = 1; j <= item.itemImgs.size(); ++j) {
                    list += "<item_img><url>" + item.itemImgs[j % item.itemImgs.size()].url(kPort) +
                            "</url></item_img>";
                }
                return list;
            }() +
            "</item_imgs>" + tail);
    // Naming "sku" alone brings its inner elements, such as <status>, while <num> stays out of the
    // answer.
    const std::string skus = answered("sku");
    EXPECT_NE(skus.find("<status>"), std::string::npos);
    EXPECT_EQ(skus.find("<num>"), std::string::npos);
}

TEST_F(MarketplaceTest, TheGatewayAnswersForEveryItemAShopLists) {
    // "normal" lists 11000203: shop 11, the whole shop, page 2, the third item.
    const std::optional<sandbox::ShopListing> listing = sandbox::listingOf("11000203");
    ASSERT_TRUE(listing);
    const XmlDocument document = loaded(itemAnswer("11000203"));
    EXPECT_EQ(document.text("item_get_response/item/num_iid"), "11000203");
    EXPECT_EQ(document.text("item_get_response/item/title"), listing->title);
    EXPECT_EQ(document.text("item_get_response/item/price"), listing->price);
    EXPECT_GT(document.childCount("item_get_response/item/item_imgs"), 0);
}

TEST_F(MarketplaceTest, AnswersCarryEveryFieldOfTheItem) {
    // One item with SKUs and pictures of every list, read back as the export reads it.
    const auto found = std::find_if(catalogue.items().begin(), catalogue.items().end(),
                                    [](const CatalogueItem& item) {
                                        // The item needs at least two SKUs, a property picture, an
                                        // outer id and a city. On an item without them,
                                        // comparisons below would match empty against empty and
                                        // prove little.
                                        return item.skus.size() >= 2 && !item.propImgs.empty() &&
                                               !item.outerId.empty() && !item.city.empty();
                                    });
    // The search may end without a find, and the iterator must not be dereferenced then, so this
    // has to be a fatal assertion.
    ASSERT_NE(found, catalogue.items().end());
    const CatalogueItem& item = *found;
    const XmlDocument document = loaded(itemAnswer(item.numIid));
    // The document hands out GBK while the catalogue holds UTF-8. Converting back here lets the
    // comparisons below use the catalogue's values directly.
    const auto text = [&document](const std::string& path) {
        return gbkToUtf8(document.text("item_get_response/item/" + path));
    };
    EXPECT_EQ(text("cid"), item.cid);
    EXPECT_EQ(text("location/city"), item.city);
    EXPECT_EQ(text("price"), item.price);
    EXPECT_EQ(text("props"), item.props);
    EXPECT_EQ(text("outer_id"), item.outerId);
    EXPECT_EQ(text("has_warranty"), item.hasWarranty);
    EXPECT_EQ(text("valid_thru"), item.validThru);
    EXPECT_EQ(text("ems_fee"), item.emsFee);
    ASSERT_EQ(document.childCount("item_get_response/item/skus"),
              static_cast<int>(item.skus.size()));
    for (std::size_t k = 0; k < item.skus.size(); ++k) {
        // Positions in a path count from 1 and the vector from 0, so skus[0] is read at
        // "skus/@1/".
        const std::string sku = "skus/@" + std::to_string(k + 1) + "/";
        EXPECT_EQ(text(sku + "price"), item.skus[k].price);
        EXPECT_EQ(text(sku + "quantity"), item.skus[k].quantity);
        EXPECT_EQ(text(sku + "outer_id"), item.skus[k].outerId);
        EXPECT_EQ(text(sku + "properties"), item.skus[k].properties);
    }
    ASSERT_EQ(document.childCount("item_get_response/item/item_imgs"),
              static_cast<int>(item.itemImgs.size()));
    // The main picture, at position 0, comes last.
    const std::string last = "item_imgs/@" + std::to_string(item.itemImgs.size());
    EXPECT_EQ(text(last + "/url"), item.itemImgs[0].url(kPort));
    EXPECT_EQ(text(last + "/position"), "0");
    ASSERT_EQ(document.childCount("item_get_response/item/prop_imgs"),
              static_cast<int>(item.propImgs.size()));
    // Property pictures keep their order, unlike the item pictures above, so the first one is
    // found at position 1.
    EXPECT_EQ(text("prop_imgs/@1/url"), item.propImgs[0].url(kPort));
    EXPECT_EQ(text("prop_imgs/@1/properties"), item.propImgs[0].properties);
}

TEST_F(MarketplaceTest, TheGatewayRefusesWhatItCannotVerify) {
    const std::string id = catalogue.items()[0].numIid;
    const auto& [key, secret] = sandbox::sandboxCredentials()[0];
    const Pairs withSpace = itemCall(key, id);  // the time stamp holds a space
    struct Case {
        const char* name;
        Request request;
        std::string code;
        std::string msg;
    };
    // The call is signed with a space in the time stamp, sent first as "%20" and here as "+". The
    // gateway reads "+" as a space, so the signed text is the same and the call must pass.
    Request plusForSpace = gatewayRequest(withSpace, secret);
    plusForSpace.target.replace(plusForSpace.target.find("%20"), 3, "+");
    // This is the opposite case. The id is signed with a real plus, which has to travel as "%2B".
    // Sent raw it is read as a space, so the gateway checks "1 2" against a signature made for
    // "1+2" and refuses.
    Request rawPlus = gatewayRequest(itemCall(key, "1+2"), secret);
    rawPlus.target.replace(rawPlus.target.find("%2B"), 3, "+");
    // The first case has a wrong secret as well as an unknown key, and code 29 shows that the key
    // is looked at before the signature. The last one is signed with the right secret, so it gets
    // past that check and is refused for its method.
    const Case cases[] = {
        {"unknown key", gatewayRequest(itemCall("99", id), "x"), "29", "Invalid App Key"},
        {"no key", get("gw.localhost", "/router/rest?method=taobao.item.get"), "29",
         "Invalid App Key"},
        {"another key's secret", gatewayRequest(itemCall(key, id), "sandboxsecret0002"), "25",
         "Invalid Signature"},
        {"a value changed after signing",
         [&] {
             // The id is swapped for another valid one after signing. That item exists, so only
             // the signature can give the change away.
             Request r = gatewayRequest(itemCall(key, id), secret);
             r.target.replace(r.target.find(id), id.size(), catalogue.items()[1].numIid);
             return r;
         }(),
         "25", "Invalid Signature"},
        {"a raw plus is a space", rawPlus, "25", "Invalid Signature"},
        {"another method",
         gatewayRequest(
             {{"app_key", key}, {"method", "taobao.user.get"}, {"timestamp", timestampIn({})}},
             secret),
         "22", "Invalid Method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDocument document = loaded(answer(c.request));
        // The first path goes by name and the second by position. Both must lead into the same
        // error element, since a client may read the message without knowing the element's name.
        EXPECT_EQ(document.text("error_response/code"), c.code);
        EXPECT_EQ(document.text("@1/msg"), c.msg);
    }
    // A "+" the client meant as a space verifies.
    EXPECT_EQ(loaded(answer(plusForSpace)).text("item_get_response/item/num_iid"), id);
}

TEST_F(MarketplaceTest, TheGatewayRefusesATimestampMoreThanTenMinutesOffChinaTime) {
    using std::chrono::minutes;
    const std::string id = catalogue.items()[0].numIid;
    const auto& [key, secret] = sandbox::sandboxCredentials()[0];
    struct Case {
        const char* name;
        std::optional<std::string> timestamp;  // none: left out
        std::string code;                      // empty: the item is answered
        std::string subCode;
    };
    const std::string invalid = "isv.invalid-parameter:timestamp";
    // The limit is tested one minute to either side of ten, not exactly on it, so that the time
    // the test itself takes cannot tip a case over. The eight-hour offset is a clock sent in UTC
    // where GMT+8 is expected. Position 10 in a time stamp is the space between date and time,
    // which the "another form" case turns into a "T".
    const Case cases[] = {
        {"now", timestampIn({}), "", ""},
        {"nine minutes slow", timestampIn(minutes(-9)), "", ""},
        {"nine minutes fast", timestampIn(minutes(9)), "", ""},
        {"eleven minutes slow", timestampIn(minutes(-11)), "31", invalid},
        {"eleven minutes fast", timestampIn(minutes(11)), "31", invalid},
        {"the machine's clock in UTC", timestampIn(minutes(-8 * 60)), "31", invalid},
        {"in New York", timestampIn(minutes(-13 * 60)), "31", invalid},
        {"a date that does not exist", "2024-02-30 10:00:00", "31", invalid},
        {"another form", timestampIn({}).replace(10, 1, "T"), "31", invalid},
        {"seconds since 1970", "1379988303", "31", invalid},
        {"none", std::nullopt, "30", "isv.missing-parameter:timestamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pairs call = itemCall(key, id);
        // itemCall has already put in the current time, so that pair goes first. Otherwise a case
        // would send two time stamps, and the one without any could not be built.
        std::erase_if(call, [](const auto& pair) { return pair.first == "timestamp"; });
        if (c.timestamp) {
            call.push_back({"timestamp", *c.timestamp});
            // The new pair was added at the end, behind "v". Sorting restores the name order that
            // gatewayRequest signs in. Without it a case would fail with an invalid signature and
            // not for its time stamp.
            std::sort(call.begin(), call.end());
        }
        const XmlDocument document = loaded(answer(gatewayRequest(call, secret)));
        if (c.code.empty()) {
            EXPECT_EQ(document.text("item_get_response/item/num_iid"), id);
            continue;
        }
        // What a client takes for a refused credential, with the real gateway's sub code.
        EXPECT_EQ(document.text("error_response/code"), c.code);
        EXPECT_FALSE(document.text("@1/msg").empty());
        EXPECT_EQ(document.text("error_response/sub_code"), c.subCode);
        EXPECT_FALSE(document.text("error_response/sub_msg").empty());
    }
}

// As the real gateway's: code, msg, sub_code and sub_msg.
TEST_F(MarketplaceTest, ItemErrorsSayWhatIsWrongWithTheItem) {
    // A client leaves an empty num_iid out, as every empty pair.
    const auto& [key, secret] = sandbox::sandboxCredentials()[0];
    Pairs withoutId = itemCall(key, "");
    // Taking a pair out leaves the others in name order, so no sorting is needed before signing.
    std::erase_if(withoutId, [](const auto& pair) { return pair.first == "num_iid"; });
    const XmlDocument missing = loaded(answer(gatewayRequest(withoutId, secret)));
    EXPECT_EQ(missing.text("error_response/code"), "40");
    EXPECT_EQ(missing.text("@1/msg"), "Missing Required Arguments");
    EXPECT_EQ(missing.text("@1/sub_code"), "isv.missing-parameter:num_iid");

    // The id holds "&", "=" and a space, all of which mean something in a target. It must still
    // arrive as one value, and the message below names it in full, with the "&" written as "&amp;"
    // in the answer.
    const XmlDocument unknown = loaded(itemAnswer("1&x=2 3"));
    EXPECT_EQ(unknown.text("error_response/code"), "560");
    EXPECT_EQ(unknown.text("error_response/sub_msg"), "num_iid:1&amp;x=2 3");
    EXPECT_EQ(unknown.text("@1/msg"), "Remote service error");
    EXPECT_EQ(unknown.text("@1/sub_code"), "isv.item-not-exist");
}

TEST_F(MarketplaceTest, ARefusedKeyIsRefusedForItsNextCallsOnly) {
    const std::string id = catalogue.items()[3].numIid;
    // The keys are those of credentials 1 and 2, which itemAnswer is called with below. Two
    // refusals are ordered for the first, and for the second a single one whose message is two
    // spaces.
    control("/refuse?app_key=21000002&calls=2");
    control("/refuse?app_key=21000003&calls=1&msg=%20%20");
    for (int call = 0; call < 2; ++call) {
        const XmlDocument refused = loaded(itemAnswer(id, 1));
        EXPECT_EQ(refused.text("error_response/code"), "7");
        EXPECT_EQ(refused.text("@1/msg"), "App Call Limited");
        // Calls with another key are made between the refused ones. They must be answered, and
        // they must not use up the refusals ordered for the first key.
        EXPECT_EQ(loaded(itemAnswer(id, 0)).text("item_get_response/item/num_iid"), id);
    }
    // The two ordered refusals are spent, so the third call with this key gets the item.
    EXPECT_EQ(loaded(itemAnswer(id, 1)).text("item_get_response/item/num_iid"), id);
    const XmlDocument blank = loaded(itemAnswer(id, 2));
    EXPECT_EQ(blank.text("error_response/code"), "7");
    // The second child is "msg", blank: not a refusal to the client. A path through "msg" on to
    // the root ("@#0") shows the element is there, which its blank text alone cannot. The
    // third is the answer's request id, as every error answer of the gateway carries one.
    EXPECT_EQ(blank.childCount("error_response"), 3);
    EXPECT_EQ(blank.text("@1/msg"), "");
    EXPECT_EQ(blank.childCount("error_response/msg/@#0"), 3);
    EXPECT_EQ(blank.text("error_response/request_id").size(), 13u);

    // None of the five refusals is used before the reset, so the item answered next shows that the
    // reset cleared them.
    control("/refuse?app_key=21000002&calls=5");
    control("/reset");
    EXPECT_EQ(loaded(itemAnswer(id, 1)).text("item_get_response/item/num_iid"), id);
    EXPECT_EQ(answer(get("control.localhost", "/refuse?app_key=21000002&calls=-1")).status, 400u);
}

TEST_F(MarketplaceTest, TheControlSiteListsTheItemIdsForScripts) {
    std::string ids;
    std::string limitIds;
    // Items are sorted into the two lists by address. The first limit showcase is an element of
    // the same vector, so what lies before it is an ordinary item and the rest are showcases. This
    // holds only while the showcases stand together at the end of the catalogue.
    for (const CatalogueItem& item : catalogue.items()) {
        (&item < &catalogue.limitShowcase(0) ? ids : limitIds) += item.numIid + "\n";
    }
    EXPECT_EQ(answer(get("control.localhost", "/items")).body, ids);
    EXPECT_EQ(answer(get("control.localhost", "/limit-items")).body, limitIds);
    EXPECT_EQ(std::ranges::count(limitIds, '\n'), Catalogue::kLimitShowcaseCount);
}

TEST_F(MarketplaceTest, EveryNthItemAnswerCanBeBroken) {
    control("/malformed?every=2");
    const std::string id = catalogue.items()[0].numIid;
    const std::string whole = sandbox::itemAnswerXml(catalogue.items()[0], kPort, kFields);
    std::vector<std::string> bodies;
    // With every=2 the second and fourth answers are cut to half their length and the first and
    // third stay whole. Four calls show that the count goes on after the first broken answer.
    for (int call = 0; call < 4; ++call) {
        bodies.push_back(itemAnswer(id).body);
    }
    EXPECT_EQ(bodies[0], whole);
    EXPECT_EQ(bodies[1], whole.substr(0, whole.size() / 2));
    EXPECT_EQ(bodies[2], whole);
    XmlDocument document;
    // Half an answer leaves its elements open, so the document must refuse it and not give back
    // the part it could read.
    EXPECT_FALSE(document.load(bodies[3]));
}

TEST_F(MarketplaceTest, EveryNthItemAnswerCanHangAndEveryNthPictureBeAFault) {
    control("/gateway-hang?every=2");
    const std::string id = catalogue.items()[0].numIid;
    EXPECT_EQ(itemAnswer(id).delivery, Response::Delivery::Answer);
    EXPECT_EQ(itemAnswer(id).delivery, Response::Delivery::Hang);
    EXPECT_EQ(itemAnswer(id).delivery, Response::Delivery::Answer);

    control("/picture-faults?every=2");
    const sandbox::CataloguePicture& picture = catalogue.items()[0].itemImgs[0];
    const auto pictureAnswer = [&] {
        // The second argument names the characters to leave as they are. Without it the slashes
        // and the query's "?", "&" and "=" would be encoded, and the target would no longer be the
        // picture's.
        return answer(get(picture.host, percentEncode(gbk(picture.target), "/?&=")));
    };
    std::vector<Response> faults;
    // Ten calls with every second one a fault give five faults, one more than there are kinds. The
    // fifth therefore shows that the sequence begins again.
    for (int call = 1; call <= 10; ++call) {
        Response response = pictureAnswer();
        if (call % 2 == 1) {
            EXPECT_EQ(response.body, Catalogue::pictureBytes(picture)) << call;
        } else {
            faults.push_back(std::move(response));
        }
    }
    using Delivery = Response::Delivery;
    EXPECT_EQ(faults[0].delivery, Delivery::Reset);
    EXPECT_EQ(faults[1].status, 404u);
    EXPECT_EQ(faults[2].delivery, Delivery::Endless);
    EXPECT_EQ(faults[3].delivery, Delivery::Cut);
    EXPECT_EQ(faults[3].body, Catalogue::pictureBytes(picture));  // the server sends half
    EXPECT_EQ(faults[4].delivery, Delivery::Reset);               // and round again

    // Two calls of each kind follow, because with every=2 still in force one of any two calls in a
    // row would be a fault. A single good answer would prove nothing.
    control("/reset");
    EXPECT_EQ(itemAnswer(id).delivery, Response::Delivery::Answer);
    EXPECT_EQ(itemAnswer(id).delivery, Response::Delivery::Answer);
    EXPECT_EQ(pictureAnswer().status, 200u);
    EXPECT_EQ(pictureAnswer().status, 200u);
}

TEST_F(MarketplaceTest, TheConfigurationServerHandsOutTheCredentials) {
    // Both spellings of the path, with a double and a single slash, must lead to the same file.
    for (const char* path : {"/zandle_api//app3.xml", "/zandle_api/app3.xml"}) {
        const Response response = answer(get("config.localhost", path));
        EXPECT_EQ(response.status, 200u);
        for (const auto& [key, secret] : sandbox::sandboxCredentials()) {
            EXPECT_NE(response.body.find("appkey=\"" + key + "\" appsecret=\"" + secret + "\""),
                      std::string::npos);
        }
    }
    // The empty answer holds no key at all. Only the missing attribute is checked, so the rest of
    // the body is free to change.
    control("/config?answer=empty");
    EXPECT_EQ(answer(get("config.localhost", "/zandle_api//app3.xml")).body.find("appkey"),
              std::string::npos);
    control("/config?answer=error");
    EXPECT_EQ(answer(get("config.localhost", "/zandle_api//app3.xml")).status, 500u);
    EXPECT_EQ(answer(get("config.localhost", "/app3.xml")).status, 404u);
}

TEST_F(MarketplaceTest, PictureHostsServeEachPictureWithBytesOfItsOwn) {
    using sandbox::PictureAnswer;
    // These four collect what the loop comes across. They are checked after it, so that the test
    // cannot pass on a catalogue that lacks one of the cases.
    std::set<std::string> seen;
    std::set<PictureAnswer> answers;
    bool chinese = false;
    bool query = false;
    for (const CatalogueItem& item : catalogue.listedItems()) {
        for (const auto* list : {&item.itemImgs, &item.propImgs, &item.descPictures}) {
            for (const auto& picture : *list) {
                // Clients send Chinese characters as percent-encoded GBK.
                const std::string target = percentEncode(gbk(picture.target), "/?&=");
                Response response = answer(get(picture.host, target));
                // A "%" can only come from the encoding of characters outside the plain ones, and
                // an "&" only from a query, since percentEncode was told to leave "&" alone.
                chinese |= target.find("%") != std::string::npos;
                query |= target.find("&") != std::string::npos;
                answers.insert(picture.answer);
                if (picture.answer == PictureAnswer::NotFound) {
                    EXPECT_EQ(response.status, 404u) << picture.target;
                    continue;
                }
                EXPECT_EQ(response.status, 200u) << picture.target;
                // What gets here is neither missing nor an ordinary picture, so its first answer
                // is an empty body with status 200. A picture of the kind Empty is done with that.
                // The other kind is asked again and must then give its bytes.
                if (picture.answer != PictureAnswer::Picture) {
                    EXPECT_EQ(response.body, "") << picture.target;
                    if (picture.answer == PictureAnswer::Empty) {
                        continue;
                    }
                    response = answer(get(picture.host, target));  // the bytes the second time
                }
                EXPECT_EQ(response.body, Catalogue::pictureBytes(picture));
                // `insert` reports false for bytes seen before, so two pictures with the same
                // content fail here. Pictures that are missing or empty never reach this line.
                EXPECT_TRUE(seen.insert(response.body).second) << "bytes of its own";
            }
        }
    }
    EXPECT_TRUE(chinese && query);
    // All four kinds of answer must have occurred: a picture, not found, empty and empty once.
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_EQ(answer(get(sandbox::kMarketPictureHost, "/bao/uploaded/none.jpg")).status, 404u);
}

TEST_F(MarketplaceTest, APictureAnsweredEmptyOnceIsEmptyAgainAfterAReset) {
    const sandbox::CataloguePicture& once = catalogue.pictureShowcase(true).descPictures[6];
    // The index relies on the order of the showcase's pictures. If that order changes, this stops
    // the test before the comparisons below can mislead.
    ASSERT_EQ(once.answer, sandbox::PictureAnswer::EmptyOnce);
    EXPECT_EQ(answer(get(once.host, once.target)).body, "");
    EXPECT_EQ(answer(get(once.host, once.target)).body, Catalogue::pictureBytes(once));
    control("/reset");
    EXPECT_EQ(answer(get(once.host, once.target)).body, "");
}

TEST(PicturesTest, MarkedPicturesKeepTheirFormat) {
    // The signature bytes stay in front, and the mark sits where the format allows comments.
    const std::string jpeg = sandbox::markedPicture(sandbox::jpegPicture(), "mark-1");
    EXPECT_TRUE(jpeg.starts_with("\xFF\xD8\xFF\xE0"));
    // A JPEG comment segment is FF FE, a two-byte length that counts itself, and the text: 2 + 2 +
    // 6 makes the ten bytes compared, with length 8. It stands at offset 20, behind the two-byte
    // start marker and the 18 bytes of the first segment. The string is given its length because
    // it holds a zero byte, which would end it early.
    EXPECT_EQ(jpeg.substr(20, 10), std::string("\xFF\xFE\x00\x08mark-1", 10));
    EXPECT_EQ(jpeg.substr(30), sandbox::jpegPicture().substr(20));

    const std::string png = sandbox::markedPicture(sandbox::pngPicture(), "mark-1");
    // Length 14, "tEXt", "Comment", NUL, the mark, then the CRC of type and data.
    EXPECT_EQ(png.substr(33, 22), std::string("\x00\x00\x00\x0EtEXtComment\x00mark-1", 22));
    EXPECT_EQ(png.substr(55, 4), "\x6D\xB2\xD8\x15");
    EXPECT_EQ(png.substr(59), sandbox::pngPicture().substr(33));

    const std::string gif = sandbox::markedPicture(sandbox::gifPicture(), "mark-1");
    const std::string_view plain = sandbox::gifPicture();
    // A GIF ends with the byte 3B, so the comment block has to go in before it. The plain picture
    // is compared without its last byte, then come 21 FE, the length 6, the mark, a closing zero
    // and the 3B.
    EXPECT_EQ(gif, std::string(plain.substr(0, plain.size() - 1)) +
                       std::string("\x21\xFE\x06mark-1\x00\x3B", 11));
}

TEST(SandboxOptionsTest, SwitchesSetTheMarketsBehaviour) {
    // The words are taken by value because `argv` needs pointers to writable text. They live until
    // the lambda returns, so the result must not point into them.
    const auto parse = [](std::vector<std::string> words) {
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        return sandbox::parseOptions(static_cast<int>(argv.size()), argv.data());
    };
    const auto options =
        parse({"sandbox", "--port", "0", "--seed", "7", "--refuse-key", "21000001:3",
               "--refuse-key", "a:b:1", "--malformed-every", "5", "--config-answer", "empty",
               "--gateway-hang-every", "9", "--picture-fault-every", "4"});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->seed, 7u);
    // The key ends at the last colon, as it may hold colons itself: "a:b:1" is the key "a:b" with
    // one call.
    EXPECT_EQ(options->market.refusals.at("21000001").calls, 3);
    EXPECT_EQ(options->market.refusals.at("a:b").calls, 1);
    EXPECT_EQ(options->market.malformedEvery, 5);
    EXPECT_EQ(options->market.configAnswer, sandbox::ConfigAnswer::Empty);
    EXPECT_EQ(options->market.gatewayHangEvery, 9);
    EXPECT_EQ(options->market.pictureFaultEvery, 4);
    for (const char* bad :
         {"--refuse-key=x", "--refuse-key", "--malformed-every", "--config-answer", "--seed",
          "--gateway-hang-every", "--picture-fault-every"}) {
        // Every switch is tried with each of the four values, so a value has to be wrong for all
        // of them: "k:0" names a key but no refusals, and "full" is neither a number nor a known
        // answer.
        for (const char* value : {"x", "k:0", "-1", "full"}) {
            EXPECT_FALSE(parse({"sandbox", "--port", "0", bad, value}).has_value())
                << bad << " " << value;
        }
    }
}

}  // namespace
}  // namespace tavelund
