/*
 * Builds one XML text in memory by appending to a single string, so the benchmarks that include it
 * need neither a network nor a sample file. itemAnswer() makes the description first, then appends
 * the fields in name order, passing plain ones through addElement and writing the picture and SKU
 * lists in loops at their own place in that order. Nothing is random or read from outside, so each
 * call returns the same bytes and timings stay comparable between runs. The constants set how
 * often the loops run.
 */
#pragma once
// One item's gateway answer as the benchmarks use it, generated in the program.

#include <string>

namespace tavelund::bench {

// SKU i gets the property value 20509:2831 followed by the digit 5 + i, so three SKUs cover 28315
// to 28317, the sizes that props lists below. A fourth would name 28318, which props lacks.
inline constexpr int kSkus = 3;
inline constexpr int kItemPictures = 5;
// The pictures belong to 1627207:28340 and 1627207:28341, the two colours named in property_alias;
// a third would point to 28342, which no other field mentions.
inline constexpr int kPropertyPictures = 2;
// A paragraph takes about 410 bytes, with three for each Chinese character, so 125 of them make
// roughly 51 KB, nearly the whole answer.
inline constexpr int kDescriptionParagraphs = 125;

// The value goes in as it stands, without escaping. That lets callers pass nested elements or a
// CDATA section, but plain text must arrive with & already written as &amp;, as in detail_url and
// title. An empty value still leaves an element with nothing in it.
inline void addElement(std::string& xml, const std::string& name, const std::string& value) {
    xml += "<" + name + ">" + value + "</" + name + ">\n";
}

// A ~50 KB answer in the gateway's shape: UTF-8, fields in alphabetical order, a Chinese title
// and a long Chinese description with pictures in CDATA.
inline std::string itemAnswer() {
    std::string desc;
    for (int i = 0; i < kDescriptionParagraphs; ++i) {
        // 纯棉 and taobaocdn occur once in each paragraph, and export_item_bench.cpp replaces both,
        // so changing these texts changes the work it measures.
        desc += "<p style=\"text-align:center;\"><img src=\"http://img0" + std::to_string(i % 4) +
                ".taobaocdn.com/imgextra/i" + std::to_string(i % 4) + "/12345678/T2" +
                std::to_string(100000 + i) +
                "_!!12345678.jpg\" align=\"absmiddle\"></p>"
                "<p><span style=\"font-size:14px;color:#333333;\">【面料说明】本款连衣裙采用"
                "优质纯棉面料，手感柔软，透气舒适；做工精细，走线平整。第" +
                std::to_string(i + 1) +
                "段：洗涤时请翻面，30度以下水温手洗，不可漂白，阴凉处晾干。&nbsp;</span></p>\n";
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<item_get_response><item>\n";
    addElement(xml, "approve_status", "onsale");
    addElement(xml, "cid", "50010850");
    addElement(xml, "created", "2013-09-01 10:05:03");
    // CDATA lets the HTML tags and &nbsp;, an entity XML does not define, pass as plain
    // characters. The description must therefore never contain the closing mark ]]> itself.
    addElement(xml, "desc", "<![CDATA[" + desc + "]]>");
    addElement(xml, "detail_url", "http://item.taobao.com/item.htm?id=26123456789&amp;spm=2014.1");
    addElement(xml, "ems_fee", "20.00");
    addElement(xml, "express_fee", "10.00");
    addElement(xml, "features", "");
    addElement(xml, "freight_payer", "buyer");
    addElement(xml, "has_warranty", "true");
    addElement(xml, "input_pids", "");
    addElement(xml, "input_str", "");
    xml += "<item_imgs list=\"true\">\n";
    for (int i = 0; i < kItemPictures; ++i) {
        xml += "<item_img><id>" + std::to_string(1000 + i) + "</id><position>" + std::to_string(i) +
               "</position><url>http://img0" + std::to_string(i % 4) +
               ".taobaocdn.com/bao/uploaded/i" + std::to_string(i % 4) + "/T1main" +
               std::to_string(i) + "_!!0-item_pic.jpg</url></item_img>\n";
    }
    xml += "</item_imgs>\n";
    addElement(xml, "item_size", "");
    addElement(xml, "item_weight", "0.5");
    addElement(xml, "list_time", "2013-09-24 10:05:03");
    addElement(xml, "location", "<city>杭州</city><state>浙江</state>");
    addElement(xml, "modified", "2013-09-24 10:05:03");
    addElement(xml, "nick", "淘宝小店");
    addElement(xml, "num", "230");
    addElement(xml, "outer_id", "LYQ-2013-09");
    addElement(xml, "post_fee", "8.00");
    addElement(xml, "price", "128.00");
    xml += "<prop_imgs list=\"true\">\n";
    for (int i = 0; i < kPropertyPictures; ++i) {
        xml += "<prop_img><id>" + std::to_string(2000 + i) + "</id><position>" + std::to_string(i) +
               "</position><properties>1627207:2834" + std::to_string(i) +
               "</properties><url>http://img01.taobaocdn.com/bao/uploaded/i1/T1prop" +
               std::to_string(i) + ".jpg</url></prop_img>\n";
    }
    xml += "</prop_imgs>\n";
    addElement(xml, "property_alias", "1627207:28341:黑色;1627207:28340:白色");
    addElement(xml, "props", "20509:28315;20509:28316;20509:28317;1627207:28341;1627207:28340");
    addElement(
        xml, "props_name",
        "20509:28315:尺码:M;20509:28316:尺码:L;20509:28317:尺码:XL;1627207:28341:颜色分类:黑色");
    addElement(xml, "seller_cids", ",1234567,");
    xml += "<skus list=\"true\">\n";
    for (int i = 0; i < kSkus; ++i) {
        xml +=
            "<sku><created>2013-09-01 10:05:03</created><modified>2013-09-24 10:05:03"
            "</modified><outer_id>LYQ-" +
            std::to_string(i) + "</outer_id><price>" + std::to_string(128 + i) +
            ".00</price><properties>20509:2831" + std::to_string(5 + i) +
            ";1627207:28341</properties><properties_name>20509:2831" + std::to_string(5 + i) +
            ":尺码:M;1627207:28341:颜色分类:黑色</properties_name><quantity>" +
            std::to_string(70 + i) + "</quantity><sku_id>" + std::to_string(30000 + i) +
            "</sku_id><status>normal</status></sku>\n";
    }
    xml += "</skus>\n";
    addElement(xml, "stuff_status", "new");
    addElement(xml, "title", "2013秋装新款 韩版修身显瘦 纯棉长袖连衣裙 &amp; 打底裙");
    addElement(xml, "type", "fixed");
    addElement(xml, "valid_thru", "14");
    xml += "</item></item_get_response>\n";
    return xml;
}

}  // namespace tavelund::bench
