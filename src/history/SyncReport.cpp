/*
 * Writes a sync's changes in two forms: a CSV text and a single HTML page with its pictures
 * embedded. Both turn GBK values into UTF-8 and then quote or escape them for their format. The
 * page goes through a fixed table of sections, picks the changes of each kind, and builds their
 * rows from small cell helpers. Nothing is written to disk here; the finished texts are returned.
 */
#include "history/SyncReport.h"

#include <array>

#include "text/Encoding.h"

namespace tavelund {
namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char matters: a byte from 0x80 up could otherwise be negative and
        // set the higher bits of the group.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        if (i + 2 < bytes.size()) {
            group |= static_cast<unsigned char>(bytes[i + 2]);
        }
        // Three bytes make four digits of six bits each, and '=' stands in for missing bytes: "Ma"
        // gives "TWE=" and "M" gives "TQ==".
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

// The picture's type for a data address, by its first bytes; empty for any other.
std::string_view pictureType(std::string_view bytes) {
    // Only the opening bytes are looked at, so a damaged picture still gets its type.
    if (bytes.starts_with("\xFF\xD8")) {
        return "image/jpeg";
    }
    if (bytes.starts_with("\x89PNG")) {
        return "image/png";
    }
    if (bytes.starts_with("GIF8")) {
        return "image/gif";
    }
    return {};
}

std::string cell(std::string_view html) {
    return "<td>" + std::string(html) + "</td>";
}

std::string textCell(const std::string& gbk) {
    return cell(escapeHtml(gbkToUtf8(gbk)));
}

// The title, linked to the item's page when that is a web address.
std::string titleCell(const ShopChange& change) {
    const std::string title = escapeHtml(gbkToUtf8(change.title));
    // An empty address or one with another scheme gives the plain title, so the page links only to
    // web pages.
    if (!change.address.starts_with("http://") && !change.address.starts_with("https://")) {
        return cell(title);
    }
    return cell("<a href=\"" + escapeHtml(gbkToUtf8(change.address)) + "\">" + title + "</a>");
}

std::string thumbnailCell(const ShopChange& change,
                          const std::map<std::string, std::string>& thumbnails) {
    const auto found = thumbnails.find(change.itemId);
    // With no thumbnail, or one of an unknown type, an empty cell still goes in to keep the later
    // columns under their headings.
    if (found == thumbnails.end() || pictureType(found->second).empty()) {
        return cell("");
    }
    return cell("<img alt=\"\" src=\"data:" + std::string(pictureType(found->second)) + ";base64," +
                base64(found->second) + "\">");
}

// The class follows the sign of the written percentage, so the colour agrees with the text. A
// price that is no number, or an old price of zero, gives no percentage and no class.
std::string priceClass(const ShopChange& change) {
    const std::string percent = priceChangePercent(change.oldValue, change.newValue);
    return percent.starts_with('+') ? "up" : percent.starts_with('-') ? "down" : "";
}

// One kind of change on the page: its caption and the heading cells of its table. The cells must
// match in number and order what rowOf writes for that kind.
struct Section {
    ChangeKind kind;
    const char* caption;
    const char* header;
};

// The page shows its counts and tables in this order, whatever the order of the changes. A kind
// without an entry here would not appear at all.
constexpr std::array<Section, 5> kSections{{
    {ChangeKind::New, "新宝贝", "<th>图片</th><th>ID</th><th>名称</th><th>价格</th>"},
    {ChangeKind::Gone, "已下架", "<th>图片</th><th>ID</th><th>名称</th>"},
    {ChangeKind::Back, "重新上架", "<th>图片</th><th>ID</th><th>名称</th>"},
    {ChangeKind::Price, "价格变化",
     "<th>图片</th><th>ID</th><th>名称</th><th>原价</th><th>现价</th><th>涨跌</th>"},
    {ChangeKind::Changed, "宝贝变化",
     "<th>图片</th><th>ID</th><th>名称</th><th>项目</th><th>原值</th><th>现值</th>"},
}};

// Starts each row with picture, id and title, then adds the columns of its kind. A new item shows
// only its price, which compareShop stores as the new value.
std::string rowOf(const ShopChange& change, const std::map<std::string, std::string>& thumbnails) {
    std::string row =
        thumbnailCell(change, thumbnails) + textCell(change.itemId) + titleCell(change);
    switch (change.kind) {
        case ChangeKind::New:
            row += textCell(change.newValue);
            break;
        case ChangeKind::Price:
            row += textCell(change.oldValue) + textCell(change.newValue) +
                   cell(priceChangePercent(change.oldValue, change.newValue));
            break;
        case ChangeKind::Changed:
            row += textCell(change.field) + textCell(change.oldValue) + textCell(change.newValue);
            break;
        // Gone and back items have no values to show, so their rows end after the title.
        default:
            break;
    }
    const std::string colour = change.kind == ChangeKind::Price ? priceClass(change) : "";
    return (colour.empty() ? "<tr>" : "<tr class=\"" + colour + "\">") + row + "</tr>\n";
}

}  // namespace

// Escapes in one pass, so the '&' of an inserted entity is not escaped again. Both kinds of quotes
// are covered, which lets the result stand inside an attribute as well as in text.
std::string escapeHtml(std::string_view text) {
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
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string changesCsv(const std::vector<ShopChange>& changes) {
    // The column names must stay in the order the fields are added below. Rows end with a carriage
    // return and line feed, and no changes leave just this heading.
    std::string csv = "change,item_id,title,field,old,new\r\n";
    for (const ShopChange& change : changes) {
        // The kind comes from a fixed set of plain words and needs no quoting.
        csv += std::string(changeKindName(change.kind)) + "," + csvField(change.itemId) + "," +
               csvField(gbkToUtf8(change.title)) + "," + csvField(change.field) + "," +
               csvField(gbkToUtf8(change.oldValue)) + "," + csvField(gbkToUtf8(change.newValue)) +
               "\r\n";
    }
    return csv;
}

std::string syncReportPage(const SyncSummary& summary, const std::vector<ShopChange>& changes,
                           const std::map<std::string, std::string>& thumbnails) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "img-src data:; style-src 'unsafe-inline'\">\n"
        "<title>同步店铺</title>\n<style>body{font-family:sans-serif}"
        "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:4px}"
        "img{max-width:80px;max-height:80px}.up{color:#c00}.down{color:#080}</style>\n"
        "</head><body>\n<h1>同步店铺</h1>\n<p>店铺：" +
        escapeHtml(gbkToUtf8(summary.shopAddress)) + "</p>\n<p>时间：" +
        escapeHtml(gbkToUtf8(summary.time)) + "</p>\n<p>宝贝：" +
        std::to_string(summary.itemCount) + "</p>\n<ul>\n";
    // The tables are gathered apart because the list of counts comes first on the page, while both
    // are built in the same loop.
    std::string tables;
    for (const Section& section : kSections) {
        std::string rows;
        std::size_t count = 0;
        for (const ShopChange& change : changes) {
            if (change.kind == section.kind) {
                rows += rowOf(change, thumbnails);
                ++count;
            }
        }
        // A kind without changes is still listed with 0, but gets no heading or table.
        page += "<li>" + std::string(section.caption) + "：" + std::to_string(count) + "</li>\n";
        if (count > 0) {
            tables += "<h2>" + std::string(section.caption) + "</h2>\n<table><tr>" +
                      section.header + "</tr>\n" + rows + "</table>\n";
        }
    }
    return page + "</ul>\n" + tables + "</body></html>\n";
}

}  // namespace tavelund
