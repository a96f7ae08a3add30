/*
 * Draws a catalogue of shop items from a seed and writes an item as the XML answer to a request.
 * The constructor has one Generator draw the ordinary items, then the picture showcases, then the
 * limit showcases; asToday adjusts the ordinary ones, and only then are items and pictures indexed
 * for lookup. All draws share one random stream, so their order is part of the result. Titles and
 * descriptions are stored ready for XML, with "{port}" left in the descriptions until desc() fills
 * it in, and itemAnswerXml writes only the fields a request names.
 */
#include "Catalogue.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "LimitShowcases.h"
#include "Pictures.h"
#include "text/Md5Text.h"

namespace tavelund::sandbox {
namespace {

// Keeps the port's place in a description until an answer is written. Its braces pass through
// xmlEscaped unchanged, so it is still found in the entity form.
constexpr std::string_view kPortMark = "{port}";

// Byte-wise replacement for UTF-8 texts (the GBK helpers would step over UTF-8 bytes wrongly).
std::string replaceEvery(std::string text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text, so a replacement that holds `from` is not
    // replaced again: "a&b" with "&" to "&amp;" gives "a&amp;b" and ends there.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Prices are compared and shifted as whole cents. The rounding matters: 19.9 * 100 falls just
// below 1990 in a double, and plain truncation would give 1989. Text that starts with no number
// makes std::stod throw.
long long cents(const std::string& price) {
    return std::llround(std::stod(price) * 100);
}

// The added 100 keeps the leading zero of the cents: 1905 gives "19" and 105, whose first digit is
// cut, so "19.05". Expects an amount of zero or more, as a negative remainder would upset the
// padding.
std::string priceText(long long cents) {
    const std::string whole = std::to_string(cents / 100);
    const std::string part = std::to_string(100 + cents % 100).substr(1);
    return whole + "." + part;
}

// Works in one pass, so the ampersands it adds are not escaped again, while an entity already in
// the text is: "&nbsp;" becomes "&amp;nbsp;", which an XML parser turns back into the HTML's
// "&nbsp;". Apostrophes stay as they are.
std::string xmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// What a title may carry: each is written into the answer as it stands here.
struct TitleMark {
    std::string_view text;
    // True where the text holds a bare "<" or "&", which would break the document outside a CDATA
    // section.
    bool needsCdata;
};
constexpr TitleMark kTitleMarks[] = {
    {" &amp; 短裤套装", false},
    {"满100&amp;amp;减20", false},
    {"买一送一amp;包邮", false},
    {"Levi&apos;s同款", false},
    {"2*3米", false},
    {"夏季|新款", false},
    {"<特价>&<包邮>", true},
    {"1.5米", false},
    {"还在等什么?", false},
    {"\"爆款\"", false},
    {"亅字挂钩", false},
    {"清仓.", false},
};

// The size and order of these tables are part of what a seed yields: pick takes a random number
// modulo the table's size, so one more entry changes which values are drawn.
const std::vector<std::string_view> kTitleStarts = {"2013秋装新款", "包邮",   "正品", "特价",
                                                    "韩版",         "欧美风", "热卖"};
const std::vector<std::string_view> kTitleGoods = {
    "纯棉长袖T恤", "修身连衣裙", "真皮女包", "透气运动鞋", "羊毛围巾",
    "保温杯",      "蓝牙耳机",   "实木书架", "儿童积木",   "不锈钢汤锅"};
const std::vector<std::string_view> kTitleEnds = {"", " 女", " 男款", " 买二送一", " 限时折扣"};

// The prices differ in their number of decimals on purpose of comparison by cents(), not as text:
// as text "9.90" would sort above "12.50".
const std::vector<std::string_view> kPrices = {"19.9", "128.00",  "12.50", "9.90",
                                               "268",  "1280.00", "0.01",  "35.8"};
const std::vector<std::string_view> kCids = {"50010850", "162104", "50012027", "50019780",
                                             "121434004"};
const std::vector<std::pair<std::string_view, std::string_view>> kLocations = {
    {"浙江", "杭州"}, {"广东", "广州"}, {"上海", "上海"}, {"江苏", "苏州"},
    {"北京", "北京"}, {"福建", "泉州"}, {"浙江", ""}};
// An empty entry in this table or those below makes the answer leave the element out, since
// element() writes nothing for empty text.
const std::vector<std::string_view> kSellerCids = {",1234567,", ",1234567,7654321,", ""};
const std::vector<std::string_view> kWeights = {"", "0.5", "1.25"};
const std::vector<std::string_view> kFreightPayers = {"seller", "buyer", "", "other"};
// "onsale" stands twice so that it is drawn twice as often as either other value.
const std::vector<std::string_view> kApproveStatuses = {"onsale", "onsale", "instock", ""};
const std::vector<std::string_view> kWarranties = {"true", "false", "True"};
const std::vector<std::string_view> kFees = {"8.00", "10.00", "20.00", "0.00"};
// Colour values (property 1627207) with their names, and sizes (property 20509).
const std::vector<std::pair<std::string_view, std::string_view>> kColours = {
    {"28320", "深灰色"}, {"28326", "米白"}, {"28341", "黑色"}, {"3232483", "军绿色"}};
const std::vector<std::string_view> kSizes = {"28315", "28316", "28317"};
const std::vector<std::string_view> kSentences = {
    "本款采用优质面料,手感柔软,透气舒适。",
    "&ldquo;品质保证&rdquo;,七天无理由退换&hellip;",
    "洗涤时请翻面,30度以下水温手洗&nbsp;&nbsp;阴凉处晾干。",
    "实物拍摄,颜色以实物为准。",
};

// A picture's address on `port` (a marketplace name is served on its default port).
std::string addressOf(const CataloguePicture& picture, std::string_view port) {
    // Only hosts ending in ".localhost" get a port: "img.localhost" with "8080" gives
    // "img.localhost:8080", while other names are written bare.
    const std::string portPart =
        picture.host.ends_with(".localhost") ? ":" + std::string(port) : std::string();
    return picture.scheme + picture.host + portPart + picture.target;
}

// A picture's address as a description's HTML writes it, "{port}" standing for the port.
std::string descriptionUrl(const CataloguePicture& picture) {
    // Passing the mark as the port leaves "{port}" in the address. The ampersands are escaped for
    // HTML here, so "?w=750&h=420" becomes "?w=750&amp;h=420"; the entity form of a description is
    // escaped once more as a whole.
    return replaceEvery(addressOf(picture, kPortMark), "&", "&amp;");
}

// Draws items from one random stream. Each draw moves the stream on, so a draw added, removed or
// moved changes the values drawn after it, in this item and in the later ones.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    // std::mt19937 gives the same numbers everywhere; its distributions would not.
    std::size_t below(std::size_t n) { return random_() % n; }
    // True for the numbers 0 to percent - 1 out of 0 to 99, so chance(30) holds for 0 to 29. It
    // spends one draw whatever the outcome.
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    // The table must not be empty, as its size is the divisor in below. The reference points into
    // the table itself.
    template <typename T>
    const T& pick(const std::vector<T>& values) {
        return values[below(values.size())];
    }
    // The limit itself is never reached: number(1000) gives "0" to "999".
    std::string number(std::size_t limit) { return std::to_string(below(limit)); }

    // The index picks the title's mark and the picture folder; everything else comes from the
    // draws and numIid. A draw inside a "?:" is spent only when its branch is taken, so items use
    // differing numbers of draws.
    CatalogueItem item(int index, std::uint64_t numIid) {
        CatalogueItem item;
        item.numIid = std::to_string(numIid);
        title(item, index);
        item.cid = pick(kCids);
        item.sellerCids = pick(kSellerCids);
        const auto& [state, city] = pick(kLocations);
        item.state = state;
        item.city = city;
        item.price = pick(kPrices);
        item.num = number(1000);
        item.freightPayer = pick(kFreightPayers);
        item.approveStatus = pick(kApproveStatuses);
        item.hasWarranty = pick(kWarranties);
        item.inputPids = chance(30) ? "20000" : "";
        // The typed-in value goes with the typed-in property: both are set or both are empty.
        item.inputStr = item.inputPids.empty() ? "" : "自定义品牌";
        item.outerId = chance(60) ? "TV-" + std::to_string(10000 + below(90000)) : "";
        // Days run from 10 to 27 and the hours below from 10 to 21, so both have two digits
        // without padding, and the change on the 28th comes after every listing.
        item.listTime = "2013-09-" + std::to_string(10 + below(18)) + " 10:05:03";
        item.modified = "2013-09-28 " + std::to_string(10 + below(12)) + ":30:00";
        item.features = chance(20) ? "xinpin:1" : "";
        item.itemSize = chance(30) ? "bulk:0.5" : "";
        item.itemWeight = pick(kWeights);
        item.validThru = chance(50) ? "7" : "14";
        item.postFee = pick(kFees);
        item.expressFee = pick(kFees);
        item.emsFee = pick(kFees);
        // The order of these calls matters: the price is taken from the SKUs, the property
        // pictures are limited by the number of SKUs, and the description is built around the
        // description pictures.
        skus(item);
        lowestSkuPrice(item);
        pictures(item, index);
        description(item);
        return item;
    }

    // A drawn item with the showcase's title, pictures and description (see
    // Catalogue::pictureShowcase).
    CatalogueItem showcase(int index, std::uint64_t numIid, bool inCdata) {
        // The whole item is drawn first, and its title, pictures and description are overwritten
        // below. "this->" is needed because the new variable hides the method of the same name.
        CatalogueItem item = this->item(index, numIid);
        item.title = inCdata ? "描述图片 样品/一 100%" : "描述图片 样品/二.款";
        item.titleInCdata = false;
        const std::string base = "/imgextra/" + item.numIid + "/";
        const std::string img(kTodayPictureHosts[0]);
        const std::string gd1(kTodayPictureHosts[1]);
        using enum PictureAnswer;
        // Replaces the drawn pictures. A picture's place in this list is the number that stands
        // for it in the HTML below, so the two must be changed together.
        item.descPictures = {
            {img, base + "desc_a.jpg", "", Picture, "https://"},
            {std::string(kOutsidePictureHost), base + "desc_b.png", "", Picture, "http://"},
            {img, base + "详情图/desc_c.gif", "", Picture, "//"},
            {gd1, base + "desc_d.jpg?w=750&h=420", "", Picture, "https://"},
            {img, base + "desc_e,f.jpg", "", Picture, "//"},
            {gd1, base + "desc_g.jpg", "", Empty, "HTTPS://"},
            {img, base + "desc_h.png", "", EmptyOnce, "http://"},
            {img, base + "back_a.jpg", "", Picture, "https://"},
            {gd1, base + "back_b.gif", "", Empty, "//"},
        };
        // "{k}" stands for picture k's address.
        std::string html =
            "<P>面料舒适,做工精细 \"实拍\"</P>\r\n"
            "<P><img src=\"{0}\" alt=\"正面\"></P>\r\n"
            "<P><IMG SRC='{1}' ALIGN='absmiddle'></P>\r\n"
            "<P><img src=\"{2}\"><Img Src=\"{3}\"></P>\r\n"
            "<P><img src=\"{4}\"></P>\r\n"
            "<P><img src=\"{5}\"><img src=\"{6}\"></P>\r\n"
            "<P><img src=\"{0}\"></P>\r\n"
            "<TABLE><TR><TD background=\"{7}\">细节</TD><td BACKGROUND='{8}'>尺码</td></TR>"
            "</TABLE>";
        // Every occurrence is filled in, so picture 0, which stands in the HTML twice, gets the
        // same address both times. The "{port}" inside an inserted address is no number and is
        // left alone by the later rounds.
        for (std::size_t k = 0; k < item.descPictures.size(); ++k) {
            html = replaceEvery(html, "{" + std::to_string(k) + "}",
                                descriptionUrl(item.descPictures[k]));
        }
        item.descInCdata = inCdata;
        item.descTemplate = inCdata ? html : xmlEscaped(html);
        return item;
    }

private:
    void title(CatalogueItem& item, int index) {
        const std::size_t markCount = std::size(kTitleMarks);
        const TitleMark* mark = nullptr;
        // The first items take the marks in order, so each mark occurs at least once whatever the
        // seed. Only the items after them draw whether to have one, and which.
        if (static_cast<std::size_t>(index) < markCount) {
            mark = &kTitleMarks[index];
        } else if (chance(30)) {
            mark = &kTitleMarks[below(markCount)];
        }
        item.title = std::string(pick(kTitleStarts)) + " " + std::string(pick(kTitleGoods));
        if (mark != nullptr) {
            item.title += mark->text;
            item.titleInCdata = mark->needsCdata;
        }
        // A mark that ends in "." must stay the end of the title, so no ending is drawn after it.
        if (mark == nullptr || mark->text.back() != '.') {
            item.title += pick(kTitleEnds);
        }
    }

    void skus(CatalogueItem& item) {
        std::string props = "20000:3275069;";
        if (chance(50)) {
            // One to four SKUs. Each takes the colour at its own position, so no colour repeats
            // within an item, and kColours must hold at least as many entries as the largest
            // count.
            const std::size_t count = 1 + below(4);
            for (std::size_t k = 0; k < count; ++k) {
                const std::string colour(kColours[k].first);
                const std::string size(pick(kSizes));
                item.skus.push_back({std::string(pick(kPrices)), number(200),
                                     chance(50) ? item.numIid + "-" + std::to_string(k) : "",
                                     "1627207:" + colour + ";20509:" + size});
                // Each SKU's pairs are also added to the item's properties: a first SKU of size
                // 28315 gives "20000:3275069;1627207:28320;20509:28315;".
                props += "1627207:" + colour + ";20509:" + size + ";";
            }
            // Only the first colour gets an alias, and only on an item with SKUs, as the first SKU
            // is the one sure to have that colour.
            if (chance(50)) {
                item.propertyAlias = "1627207:" + std::string(kColours[0].first) + ":" +
                                     std::string(kColours[0].second);
            }
        }
        // Some props end with ";", some do not.
        item.props = chance(50) ? props : props.substr(0, props.size() - 1);
    }

    // The marketplace shows an item with SKUs at the lowest of their prices.
    static void lowestSkuPrice(CatalogueItem& item) {
        for (const CatalogueSku& sku : item.skus) {
            // The first SKU replaces the drawn price even when it is higher; after it only a lower
            // one does. SKUs at "128.00" and "9.90" leave "9.90", and an item without SKUs keeps
            // its drawn price.
            if (&sku == &item.skus.front() || cents(sku.price) < cents(item.price)) {
                item.price = sku.price;
            }
        }
    }

    void pictures(CatalogueItem& item, int index) {
        static const std::vector<std::string_view> kExtensions = {"jpg", "jpg", "png", "gif"};
        // Spreads the items over the folders i1 to i4: index 5 gives i2.
        const std::string folder = "/bao/uploaded/i" + std::to_string(index % 4 + 1) + "/";
        // One to five, so an item has at least one main picture. The item's number and the
        // position in the file name keep the addresses of different pictures apart.
        const std::size_t mainCount = 1 + below(5);
        for (std::size_t k = 0; k < mainCount; ++k) {
            const std::string host(chance(85) ? kMarketPictureHost : kOutsidePictureHost);
            item.itemImgs.push_back({host,
                                     folder + item.numIid + "_" + std::to_string(k) + "." +
                                         std::string(pick(kExtensions)),
                                     "", PictureAnswer::Picture});
        }
        // From none up to one for each SKU. Picture k takes colour k, just as SKU k does, so each
        // of these pictures belongs to a colour the item is sold in.
        const std::size_t propertyCount = item.skus.empty() ? 0 : below(item.skus.size() + 1);
        for (std::size_t k = 0; k < propertyCount; ++k) {
            item.propImgs.push_back({std::string(kMarketPictureHost),
                                     folder + item.numIid + "_p" + std::to_string(k) + ".jpg",
                                     "1627207:" + std::string(kColours[k].first),
                                     PictureAnswer::Picture});
        }
        const std::size_t descCount = below(5);
        for (std::size_t k = 0; k < descCount; ++k) {
            const std::string host(chance(70) ? kMarketPictureHost : kOutsidePictureHost);
            std::string target = chance(20) ? "/imgextra/详情图/" : "/imgextra/i2/";
            target += item.numIid + "_d" + std::to_string(k) + "." + std::string(pick(kExtensions));
            // Gives some addresses a query with an ampersand, which has to survive both the HTML
            // and the XML escaping. The height runs from 300 to 799.
            if (chance(25)) {
                target += "?w=750&h=" + std::to_string(300 + below(500));
            }
            item.descPictures.push_back(
                {host, target, "", chance(10) ? PictureAnswer::NotFound : PictureAnswer::Picture});
        }
    }

    // HTML with the pictures, the marketplace's entities and commas; in entity form the last
    // of several pictures becomes a table cell's background.
    void description(CatalogueItem& item) {
        item.descInCdata = chance(50);
        std::string html;
        for (std::size_t k = 0; k < item.descPictures.size(); ++k) {
            const std::string url = descriptionUrl(item.descPictures[k]);
            // With three pictures only the third becomes a background; a single picture stays an
            // image in either form.
            if (!item.descInCdata && k > 0 && k + 1 == item.descPictures.size()) {
                html += "<TABLE><TR><TD background=\"" + url + "\">" +
                        std::string(pick(kSentences)) + "</TD></TR></TABLE>\r\n";
            } else {
                html += "<P><IMG src=\"" + url + "\" align=\"absmiddle\"></P>\r\n";
            }
            html += "<P>" + std::string(pick(kSentences)) + "</P>\r\n";
        }
        // Keeps the description from being empty when no picture was drawn.
        if (item.descPictures.empty()) {
            html = "<P>" + std::string(pick(kSentences)) + "</P>";
        }
        item.descTemplate = item.descInCdata ? html : xmlEscaped(html);
    }

    std::mt19937 random_;
};

// Empty text leaves the element out altogether. The text is written as given, so the caller must
// have escaped it or wrapped it in CDATA.
void element(std::string& xml, std::string_view name, std::string_view text) {
    if (!text.empty()) {
        xml += "<" + std::string(name) + ">" + std::string(text) + "</" + std::string(name) + ">";
    }
}

// The text must not hold "]]>", which would end the section early.
std::string cdata(std::string_view text) {
    return "<![CDATA[" + std::string(text) + "]]>";
}

// The fields an answer holds: every one, or those a request names in "fields" (split at ",",
// each name compared as sent, so "features " names nothing), as the gateway answers.
class Fields {
public:
    // No value at all means every field, while an empty string names none. "title,item_img.url"
    // gives the two names "title" and "item_img.url".
    explicit Fields(std::optional<std::string_view> named) : every_(!named) {
        std::string_view rest = named.value_or("");
        while (!rest.empty()) {
            // Without a further comma the rest of the text is the name. The bound on the removal
            // below keeps it within the text after that last name.
            const std::size_t comma = std::min(rest.find(','), rest.size());
            names_.emplace_back(rest.substr(0, comma));
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
    }

    bool has(std::string_view field) const {
        return every_ || std::ranges::find(names_, field) != names_.end();
    }
    // A part of a structure: named whole ("item_img") or by its part ("item_img.url").
    bool hasPart(std::string_view structure, std::string_view part) const {
        return has(structure) || has(std::string(structure) + "." + std::string(part));
    }
    // Tells whether the enclosing element is to be written at all. The dot in the prefix keeps a
    // longer name apart: "item_imgs.url" does not count as a part of "item_img".
    bool hasAnyPart(std::string_view structure) const {
        const std::string prefix = std::string(structure) + ".";
        return has(structure) || std::ranges::any_of(names_, [&prefix](const std::string& name) {
                   return name.starts_with(prefix);
               });
    }

private:
    bool every_;
    std::vector<std::string> names_;
};

// The pictures with their "position"; `rotated`, in the order of the answer the first one (the
// picture at position 0) comes last, as the gateway promises no order of the elements.
void pictureList(std::string& xml, std::string_view list, std::string_view entry,
                 const std::vector<CataloguePicture>& pictures, std::size_t firstId,
                 unsigned short port, bool rotated, const Fields& fields) {
    if (pictures.empty() || !fields.hasAnyPart(entry)) {
        return;
    }
    const auto part = [&](std::string_view name, const std::string& text) {
        if (fields.hasPart(entry, name)) {
            element(xml, name, text);
        }
    };
    xml += "<" + std::string(list) + " list=\"true\">";
    for (std::size_t j = 0; j < pictures.size(); ++j) {
        // With three pictures the rotated order is 1, 2, 0. The id and position are made from k,
        // not j, so they stay with their picture wherever it stands in the answer.
        const std::size_t k = rotated ? (j + 1) % pictures.size() : j;
        xml += "<" + std::string(entry) + ">";
        part("id", std::to_string(firstId + k));
        part("position", std::to_string(k));
        part("properties", pictures[k].properties);
        // The address may carry a query, whose "&" must be escaped here because element() writes
        // its text as given.
        part("url", xmlEscaped(pictures[k].url(port)));
        xml += "</" + std::string(entry) + ">";
    }
    xml += "</" + std::string(list) + ">";
}

void skuList(std::string& xml, const std::vector<CatalogueSku>& skus, const Fields& fields) {
    if (skus.empty() || !fields.hasAnyPart("sku")) {
        return;
    }
    const auto part = [&](std::string_view name, const std::string& text) {
        if (fields.hasPart("sku", name)) {
            element(xml, name, text);
        }
    };
    xml += "<skus list=\"true\">";
    for (std::size_t k = 0; k < skus.size(); ++k) {
        const CatalogueSku& sku = skus[k];
        xml += "<sku>";
        part("outer_id", sku.outerId);
        part("price", sku.price);
        part("properties", sku.properties);
        part("quantity", sku.quantity);
        // These ids count from the same number in each item, so they tell SKUs apart only within
        // one item.
        part("sku_id", std::to_string(30000 + k));
        part("status", sku.status);
        xml += "</sku>";
    }
    xml += "</skus>";
}

// What today's gateway gives that the drawn values lack, set after the draw so that every value
// drawn stays the same for a seed: outer ids only on the items the seller owns (one in three),
// the last SKU of one item with SKUs in five deleted, and on item 14 a title with character
// references and characters GBK cannot hold.
void asToday(CatalogueItem& item, std::size_t index) {
    // Items 0, 3, 6 and so on keep their outer ids; the others lose them on the SKUs too.
    if (index % 3 != 0) {
        item.outerId.clear();
        for (CatalogueSku& sku : item.skus) {
            sku.outerId.clear();
        }
    }
    // Concerns items 2, 7, 12 and so on. At least two SKUs are required, so that one is still for
    // sale and the first, from which the price search starts, is never the deleted one.
    if (index % 5 == 2 && item.skus.size() >= 2) {
        item.skus.back().status = "delete";
        // Shown at the lowest price of the SKUs it still sells.
        item.price = item.skus.front().price;
        for (const CatalogueSku& sku : item.skus) {
            if (sku.status != "delete" && cents(sku.price) < cents(item.price)) {
                item.price = sku.price;
            }
        }
    }
    if (index == kReferencedTitleItem) {
        item.title = kReferencedTitle;
        item.titleInCdata = false;
    }
}

}  // namespace

std::string CataloguePicture::url(unsigned short port) const {
    return addressOf(*this, std::to_string(port));
}

// Moves every SKU by the same amount, so their differences stay. From 9.90 to a shown "19.9" the
// shift is 1000 cents, and a SKU at 12.50 goes to 22.50. The shift has to be taken before the old
// price is overwritten.
void CatalogueItem::setPrice(const std::string& shown) {
    const long long shift = cents(shown) - cents(price);
    for (CatalogueSku& sku : skus) {
        sku.price = priceText(cents(sku.price) + shift);
    }
    price = shown;
}

// The port is filled into a copy at each call, so the same item can be answered on different
// ports.
std::string CatalogueItem::desc(unsigned short port) const {
    return replaceEvery(descTemplate, kPortMark, std::to_string(port));
}

Catalogue::Catalogue(std::uint32_t seed) {
    Generator generator(seed);
    std::uint64_t numIid = 520000000000;
    for (int index = 0; index < kDrawnItemCount; ++index) {
        // Each step is at least 1, so the numbers rise strictly and no two items share one.
        numIid += 1 + generator.below(100000);
        items_.push_back(generator.item(index, numIid));
    }
    // The CDATA form comes first; pictureShowcase counts on this order, and limitShowcase on there
    // being exactly two items here.
    for (const bool inCdata : {true, false}) {
        numIid += 1 + generator.below(100000);
        items_.push_back(generator.showcase(static_cast<int>(items_.size()), numIid, inCdata));
    }
    for (const LimitCase which : kLimitCases) {
        numIid += 1 + generator.below(100000);
        // The namespace is spelled out because inside the class the plain name would find the
        // member limitShowcase.
        items_.push_back(
            sandbox::limitShowcase(generator.item(static_cast<int>(items_.size()), numIid), which));
    }
    // Runs after all drawing and covers only the ordinary items, so the showcases keep what they
    // were built with.
    for (std::size_t i = 0; i < kDrawnItemCount; ++i) {
        asToday(items_[i], i);
    }
    // Comes last because pictures_ holds pointers to the pictures inside the items, so their
    // picture lists must no longer change from here on.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        byId_.emplace(items_[i].numIid, i);
        for (const auto* list :
             {&items_[i].itemImgs, &items_[i].propImgs, &items_[i].descPictures}) {
            for (const CataloguePicture& picture : *list) {
                pictures_.emplace(picture.host + " " + picture.target, &picture);
            }
        }
    }
}

// Gives null for a number the catalogue does not hold.
const CatalogueItem* Catalogue::find(std::string_view numIid) const {
    const auto found = byId_.find(numIid);
    return found == byId_.end() ? nullptr : &items_[found->second];
}

const CatalogueItem& Catalogue::recordOfShopItem(std::uint64_t shopItemId) const {
    // The remainder ties a shop item's id to the same record each time, though several ids may
    // share one. The listed items must not be empty.
    return listedItems()[shopItemId % listedItems().size()];
}

const CatalogueItem& Catalogue::pictureShowcase(bool inCdata) const {
    return items_[kDrawnItemCount + (inCdata ? 0 : 1)];
}

const CatalogueItem& Catalogue::limitShowcase(int which) const {
    // Steps over the ordinary items and the two picture showcases. `which` counts from zero in the
    // order of kLimitCases and must lie within it, as nothing here checks it.
    return items_[static_cast<std::size_t>(kDrawnItemCount + 2 + which)];
}

const CataloguePicture* Catalogue::findPicture(std::string_view host,
                                               std::string_view target) const {
    // The key is host and target with the query included, but no scheme or port, so a target asked
    // without its "?w=750&h=420" is not found.
    const auto found = pictures_.find(std::string(host) + " " + std::string(target));
    return found == pictures_.end() ? nullptr : found->second;
}

std::string Catalogue::pictureBytes(const CataloguePicture& picture) {
    if (std::optional<std::string> made = limitPictureBytes(picture.target)) {
        return std::move(*made);
    }
    // The query is cut off before the ending is looked at: "a.png?w=750" counts as ".png". Without
    // a "?" the whole target is kept, and any ending but .png and .gif gives a JPEG.
    const std::string_view path =
        std::string_view(picture.target).substr(0, picture.target.find('?'));
    std::string_view base = jpegPicture();
    if (path.ends_with(".png")) {
        base = pngPicture();
    } else if (path.ends_with(".gif")) {
        base = gifPicture();
    }
    // The mark comes from the address, so the same picture gets the same mark at every call, and
    // pictures that share a base image get different ones.
    return markedPicture(base, md5Text(picture.host + picture.target));
}

std::string itemAnswerXml(const CatalogueItem& item, unsigned short port,
                          std::optional<std::string_view> fieldNames) {
    const Fields fields(fieldNames);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item>";
    const auto field = [&](std::string_view name, const std::string& text) {
        if (fields.has(name)) {
            element(xml, name, text);
        }
    };
    field("approve_status", item.approveStatus);
    field("cid", item.cid);
    // Outside CDATA the template was escaped when it was made, so escaping it again here would
    // spoil it. The title below is likewise written as stored.
    field("desc", item.descInCdata ? cdata(item.desc(port)) : item.desc(port));
    field("ems_fee", item.emsFee);
    field("express_fee", item.expressFee);
    field("features", item.features);
    field("freight_payer", item.freightPayer);
    field("has_warranty", item.hasWarranty);
    field("input_pids", item.inputPids);
    field("input_str", item.inputStr);
    // The main pictures come rotated with ids from 1000, the property pictures further down in
    // plain order with ids from 2000, so the two ranges stay apart.
    pictureList(xml, "item_imgs", "item_img", item.itemImgs, 1000, port, true, fields);
    field("item_size", item.itemSize);
    field("item_weight", item.itemWeight);
    field("list_time", item.listTime);
    // The element is written if either part is asked for. A location drawn without a city then
    // holds only the state.
    if (fields.hasAnyPart("location")) {
        xml += "<location>";
        if (fields.hasPart("location", "city")) {
            element(xml, "city", item.city);
        }
        if (fields.hasPart("location", "state")) {
            element(xml, "state", item.state);
        }
        xml += "</location>";
    }
    field("modified", item.modified);
    field("num", item.num);
    field("num_iid", item.numIid);
    field("outer_id", item.outerId);
    field("post_fee", item.postFee);
    field("price", item.price);
    pictureList(xml, "prop_imgs", "prop_img", item.propImgs, 2000, port, false, fields);
    field("property_alias", item.propertyAlias);
    field("props", item.props);
    field("seller_cids", item.sellerCids);
    skuList(xml, item.skus, fields);
    field("title", item.titleInCdata ? cdata(item.title) : item.title);
    field("valid_thru", item.validThru);
    return xml + "</item></item_get_response>";
}

}  // namespace tavelund::sandbox
