#pragma once
// Signed requests of the open platform's REST gateway: the method's parameters plus the
// gateway's own, sorted, signed with the application secret (MD5 over the GBK text, upper case)
// and written into one GET address.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "api/CredentialList.h"
#include "text/TimeText.h"

namespace tavelund {

struct GatewayParameter {
    std::string name;
    std::string value;

    friend bool operator==(const GatewayParameter&, const GatewayParameter&) = default;
};
using GatewayParameters = std::vector<GatewayParameter>;

// The value of "fields" in the item call. "post_fee", "input_str", "input_pids" and
// "has_warranty" stand in it twice; the gateway does not mind. It ends without a space: the
// gateway answers only the fields it names, and "features " names none. "item_img.position"
// places the main pictures; "sku" brings each SKU's status with it.
inline constexpr std::string_view itemGetFields =
    "prop_img.url,prop_img.properties,item_img.url,item_img.position,desc,title,cid,price,num,"
    "post_fee,input_str,input_pids,seller_cids,props,input_pids,input_str,property_alias,sku,"
    "outer_id,approve_status,has_discount,has_invoice,has_warranty,has_showcase,valid_thru,"
    "list_time,modified,delist_time,postage_id,location,freight_payer,post_fee,express_fee,"
    "ems_fee,has_warranty,item_weight,item_size,features";

class GatewayRequest {
public:
    using Clock = std::function<LocalTime()>;

    // `gatewayEndpoint` is the gateway's address (path "/router/rest"); `clock` gives the time
    // that the time stamp of every request is written from: GMT+8, which the gateway requires
    // within ten minutes, whatever the machine's zone.
    explicit GatewayRequest(std::string gatewayEndpoint, Clock clock = currentChinaTime)
        : endpoint_(std::move(gatewayEndpoint)), clock_(std::move(clock)) {}

    // The complete address of one call, or the empty text when the key or the secret is empty.
    // The parameters are followed by app_key, format ("xml" when empty), sign_method ("md5" when
    // empty), v "2.0", method, session and timestamp; sorted by name byte by byte; pairs with an
    // empty name or value dropped; signed over the secret, every name and value in that order,
    // and the secret again (always MD5, whatever sign_method says).
    //
    // On the wire every name and value is percent-encoded (only the unreserved characters
    // stay), so no value can add or change a parameter; the signature is made over the values
    // as they are, which is what the gateway checks after decoding the query.
    std::string signedUrl(std::string_view method, GatewayParameters parameters,
                          std::string_view key, std::string_view secret,
                          std::string_view session = {}, std::string_view format = {},
                          std::string_view signMethod = {}) const;

    // "taobao.item.get" of one item with every field the export reads.
    std::string itemGetUrl(std::string_view itemId, const AppCredential& credential) const;

private:
    std::string endpoint_;
    Clock clock_;
};

}  // namespace tavelund
