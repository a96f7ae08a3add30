#pragma once
// The sandbox's catalogue: a few hundred items generated from a seed, the same for the same seed
// on every machine, which the gateway answers "taobao.item.get" for and whose pictures the
// picture hosts serve. Tests link the sandbox library and build the same catalogue to know what
// an answer holds and what a package made from it must hold.
//
// Every text is UTF-8 and is the element's text exactly as a reader that decodes nothing reads
// it: entities stay as written ("&amp;", "&apos;"), and for a title or description written as a
// CDATA section it is the section's content. An empty text is left out of the answer.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavelund::sandbox {

inline constexpr std::uint32_t kDefaultSeed = 20130924;

// The drawn item whose title, as the answer writes it, holds character references and
// characters GBK cannot hold (emoji, raw and as a reference); it reads as "新款"潮"中文T恤"
// without U+1F600 and U+1F525.
inline constexpr std::size_t kReferencedTitleItem = 14;
inline constexpr std::string_view kReferencedTitle =
    "新款&#34;潮&#34;&#x4E2D;&#25991;\xF0\x9F\x98\x80T恤&#x1F525;";

// The picture hosts of the drawn items, told apart on loopback by their names: one whose name
// holds "taobao" and one outside the marketplace.
inline constexpr std::string_view kMarketPictureHost = "img.taobaocdn.localhost";
inline constexpr std::string_view kOutsidePictureHost = "img.shoppics.localhost";
// The marketplace's picture space under its own names, as today's descriptions address it
// (https, or scheme-less). Clients reach them on loopback only through a connect-to table
// (TransferLimits::connectTo), on their default ports.
inline constexpr std::string_view kTodayPictureHosts[] = {"img.alicdn.com", "gd1.alicdn.com"};

// What a picture host answers for one of its pictures.
enum class PictureAnswer {
    Picture,    // the picture's bytes
    NotFound,   // a 404 page (a picture gone from its host)
    Empty,      // 200 without a body
    EmptyOnce,  // 200 without a body the first time after the start or "/reset", then the bytes
};

struct CataloguePicture {
    std::string host;        // one of the two picture hosts
    std::string target;      // path and query as the host serves them, decoded, UTF-8
    std::string properties;  // a property picture's sales property ("1627207:28320")
    PictureAnswer answer = PictureAnswer::Picture;
    std::string scheme = "http://";  // as the answer writes it: also "https://", "//", "HTTPS://"

    // scheme + host + ":" + port + target, as an answer names the picture; a marketplace name
    // (kTodayPictureHosts) without the port, as it is served on its default one.
    std::string url(unsigned short port) const;
};

struct CatalogueSku {
    std::string price;
    std::string quantity;
    std::string outerId;  // may be empty
    std::string properties;
    std::string status = "normal";  // "delete" for a SKU the seller deleted
};

struct CatalogueItem {
    // Shows the item at `price`, as a shop's listing does: its SKUs' prices move with it, so
    // that the lowest of them is still the item's.
    void setPrice(const std::string& shown);

    std::string numIid;  // decimal
    std::string title;
    bool titleInCdata = false;  // titles holding "<" or ">" come as a CDATA section
    std::string cid;
    std::string sellerCids;
    std::string state;  // location/state
    std::string city;   // location/city
    std::string price;
    std::string num;
    std::string freightPayer;   // "seller", "buyer", "" or another word
    std::string approveStatus;  // "onsale", "instock" or ""
    std::string hasWarranty;    // "true", "false" or "True"
    std::string props;          // some end with ";"
    std::string propertyAlias;
    std::string inputPids;
    std::string inputStr;
    std::string outerId;  // only on the items the seller owns (one in three)
    std::string listTime;
    std::string modified;
    std::string features;
    std::string itemSize;
    std::string itemWeight;
    std::string validThru;
    std::string postFee;
    std::string expressFee;
    std::string emsFee;
    std::vector<CatalogueSku> skus;  // none: the answer has no "skus"; some "delete"
    std::vector<CataloguePicture> itemImgs;
    std::vector<CataloguePicture> propImgs;
    // The pictures the description shows, in the order they first appear. Some carry a query
    // (written "&amp;" in the description's HTML) or Chinese characters in their path; some are
    // not found.
    std::vector<CataloguePicture> descPictures;
    // A CDATA section of HTML, or HTML written with entities ("&lt;IMG src=&quot;...").
    bool descInCdata = true;
    std::string descTemplate;  // the description with "{port}" for the sandbox's port

    std::string desc(unsigned short port) const;
};

class Catalogue {
public:
    // Items drawn from the seed, followed by the two picture showcases and the showcases of the
    // listing tool's limits (LimitShowcases.h), one a case.
    static constexpr int kDrawnItemCount = 300;
    static constexpr int kLimitShowcaseCount = 6;
    static constexpr int kItemCount = kDrawnItemCount + 2 + kLimitShowcaseCount;

    // The first items carry, one each, a title with "&amp;", "&amp;amp;", "amp;", "&apos;",
    // "*", "|", "<" and ">" (in CDATA), ".", "?", a double quote, "亅" (whose second GBK byte
    // is "|") and a final "."; later items draw theirs.
    explicit Catalogue(std::uint32_t seed = kDefaultSeed);

    // The last two items: their descriptions show every kind of picture a description can hold,
    // the same in both but for the form, a CDATA section or HTML written with entities. Their
    // pictures lie under "/imgextra/<numIid>/" (called B below) and are, in this order:
    //   0 https://img.alicdn.com B "desc_a.jpg", in a lower-case <img> tag, shown twice;
    //   1 http:// outside host, B "desc_b.png", in an upper-case <IMG SRC='...'> tag, single
    //     quotes;
    //   2 //img.alicdn.com (no scheme) B "详情图/desc_c.gif": Chinese characters;
    //   3 https://gd1.alicdn.com B "desc_d.jpg?w=750&h=420": a query, "&amp;" in the HTML, in an
    //     <Img Src=...> tag;
    //   4 //img.alicdn.com B "desc_e,f.jpg": a comma, so the full-width comma a client makes of
    //     it finds only a 404 page;
    //   5 HTTPS://gd1.alicdn.com B "desc_g.jpg", answered empty;
    //   6 http://img.alicdn.com B "desc_h.png", answered empty once;
    //   7 https://img.alicdn.com B "back_a.jpg", as a table cell's background;
    //   8 //gd1.alicdn.com B "back_b.gif", answered empty, as a BACKGROUND in upper case with
    //     single quotes.
    // The description (with "{port}" for the port and URL k for the address of picture k, its
    // "&" written "&amp;"), in CDATA as it stands, otherwise with "&", "<", ">" and double quotes
    // written as entities:
    //   <P>面料舒适,做工精细 "实拍"</P>CRLF
    //   <P><img src="URL0" alt="正面"></P>CRLF
    //   <P><IMG SRC='URL1' ALIGN='absmiddle'></P>CRLF
    //   <P><img src="URL2"><Img Src="URL3"></P>CRLF
    //   <P><img src="URL4"></P>CRLF
    //   <P><img src="URL5"><img src="URL6"></P>CRLF
    //   <P><img src="URL0"></P>CRLF
    //   <TABLE><TR><TD background="URL7">细节</TD><td BACKGROUND='URL8'>尺码</td></TR></TABLE>
    const CatalogueItem& pictureShowcase(bool inCdata) const;
    // The item of case `which` of LimitShowcases.h (`LimitCase`, by its number).
    const CatalogueItem& limitShowcase(int which) const;
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    const std::vector<CatalogueItem>& items() const { return items_; }
    // The items a shop and "/items" list: all but the limit showcases, whose large pictures are
    // made only for those who ask for them.
    std::span<const CatalogueItem> listedItems() const {
        return std::span(items_).first(items_.size() - kLimitShowcaseCount);
    }
    std::span<const CatalogueItem> limitShowcases() const {
        return std::span(items_).last(kLimitShowcaseCount);
    }
    const CatalogueItem* find(std::string_view numIid) const;
    // The record a shop's item of `shopItemId` answers with (under its own id, title and
    // price). The limit showcases stay out: a shop's items export as they always did.
    const CatalogueItem& recordOfShopItem(std::uint64_t shopItemId) const;
    // The picture a host serves at a decoded target; nothing for one it does not know.
    const CataloguePicture* findPicture(std::string_view host, std::string_view target) const;

    // A picture's bytes: a real JPEG, PNG or GIF after the extension of its path, marked with
    // its host and target, so every picture has bytes of its own.
    static std::string pictureBytes(const CataloguePicture& picture);

private:
    std::vector<CatalogueItem> items_;
    std::map<std::string, std::size_t, std::less<>> byId_;
    std::map<std::string, const CataloguePicture*> pictures_;  // by host + " " + target
};

// The gateway's answer to "taobao.item.get" for the item: XML declared "utf-8", root
// "item_get_response", then "item" with its fields in alphabetical order, the picture addresses
// on `port`. Only the fields `fields` names (the request's "fields", split at ","; "sku",
// "item_img", "prop_img" and "location" name every part, "item_img.url" one), or every field;
// the main pictures come with the one at position 0 last.
std::string itemAnswerXml(const CatalogueItem& item, unsigned short port,
                          std::optional<std::string_view> fields = std::nullopt);

}  // namespace tavelund::sandbox
