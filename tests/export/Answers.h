#pragma once
// Gateway answers for one item, in UTF-8 as the gateway sends them, for the record and package
// tests.

#include <string>

namespace tavelund::testing {

// An item with two SKUs (prices 19.9 and 128.00) and every field the record reads, sold at the
// seller's charge and on sale. Its title holds what the cleaning removes.
inline std::string answerWithSkus() {
    return R"(<?xml version="1.0" encoding="utf-8" ?>
<item_get_response><item>
<approve_status>onsale</approve_status>
<cid>50010850</cid>
<desc>&lt;p&gt;夏季新款&lt;/p&gt;</desc>
<ems_fee>20.00</ems_fee>
<express_fee>15.00</express_fee>
<features>mall_tag:1</features>
<freight_payer>seller</freight_payer>
<has_warranty>true</has_warranty>
<input_pids>20000</input_pids>
<input_str>品牌</input_str>
<item_imgs><item_img><url>http://img.localhost/1.jpg</url></item_img></item_imgs>
<item_size>bulk:0.5</item_size>
<item_weight>1.2</item_weight>
<list_time>2013-09-24 10:05:03</list_time>
<location><city>杭州</city><state>浙江</state></location>
<modified>2013-09-25 11:00:00</modified>
<num>30</num>
<outer_id>A-1</outer_id>
<post_fee>10.00</post_fee>
<price>19.9</price>
<property_alias>1627207:28320:墨绿</property_alias>
<props>20000:3275069;1627207:28320</props>
<seller_cids>,123,</seller_cids>
<skus>
<sku><outer_id>S1</outer_id><price>19.9</price><properties>1627207:28320</properties><quantity>10</quantity></sku>
<sku><outer_id>S2</outer_id><price>128.00</price><properties>1627207:28341</properties><quantity>20</quantity></sku>
</skus>
<title>新款&amp;amp;连衣裙*夏|女.款?</title>
<valid_thru>7</valid_thru>
</item></item_get_response>)";
}

// An item without SKUs, paid by the buyer, in stock, without warranty, whose title carries a
// double quote.
inline std::string answerWithoutSkus() {
    return R"(<?xml version="1.0" encoding="utf-8" ?>
<item_get_response><item>
<approve_status>instock</approve_status>
<cid>121</cid>
<desc>简单描述</desc>
<ems_fee>0.00</ems_fee>
<express_fee>8.00</express_fee>
<features></features>
<freight_payer>buyer</freight_payer>
<has_warranty>false</has_warranty>
<item_size></item_size>
<item_weight>0.3</item_weight>
<list_time>2013-01-02 03:04:05</list_time>
<location><city>广州</city><state>广东</state></location>
<modified>2013-01-03 00:00:00</modified>
<num>5</num>
<outer_id></outer_id>
<post_fee>6.00</post_fee>
<price>128.00</price>
<property_alias></property_alias>
<props>20000:1;</props>
<seller_cids></seller_cids>
<title>手机壳 "特价" 亅</title>
<valid_thru>14</valid_thru>
</item></item_get_response>)";
}

// What the gateway answers when it refuses a call: no item at all.
inline std::string refusalAnswer() {
    return R"(<?xml version="1.0" encoding="utf-8" ?>
<error_response><code>25</code><msg>Invalid signature</msg></error_response>)";
}

}  // namespace tavelund::testing
