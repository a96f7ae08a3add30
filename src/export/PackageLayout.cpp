/*
 * Holds the column tables of the two package versions and writes headers and item lines from them.
 * The order of a table's rows is the order of the fields in the file, and the positions other code
 * reads by are looked up in the same tables at compile time. An item's line is made either from
 * its record or from fields read back from a package; both ways end in appendField, which decides
 * on the quotes.
 */
#include "export/PackageLayout.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

using enum Quoting;
using R = ItemRecord;

constexpr std::string_view kLineEnd = "\r\n";

std::string itemIdOf(const LineSource& source) {
    return std::string(source.itemId);
}

// The "&" after the id is part of the value: id 123 gives a link ending in "id=123&".
std::string itemLinkOf(const LineSource& source) {
    return "http://" + std::string(source.mallItemHost) +
           "/item.htm?id=" + std::string(source.itemId) + "&";
}

// The 4.x column wants a ";" after the alias text, so an empty alias is written as ";" alone; the
// 5.x table takes the record's text unchanged.
std::string aliasWithEndOf(const LineSource& source) {
    return source.record.property_alias + ";";
}

// The listing tool's 4.x layout. It names its columns by their captions only; the names here are
// the 5.x columns' where there is one.
constexpr std::array<PackageColumn, 46> kLayout4{{
    {"title", "宝贝名称", &R::title, Quoted},
    {"cid", "宝贝类目", &R::cid, Plain},
    {"seller_cids", "店铺类目", &R::seller_cids, Quoted},
    {"stuff_status", "新旧程度", "0", Plain},
    {"location_state", "省", &R::state, Quoted},
    {"location_city", "城市", &R::city, Quoted},
    {"item_type", "出售方式", "1", Quoted},
    {"price", "宝贝价格", &R::price, Plain},
    {"auction_increment", "加价幅度", "0", Plain},
    {"num", "宝贝数量", &R::num, Plain},
    {"valid_thru", "有效期", &R::valid_thru, Plain},
    {"freight_payer", "运费承担", &R::freight_payer, Plain},
    {"post_fee", "平邮", &R::post_fee, Plain},
    {"ems_fee", "EMS", &R::ems_fee, Plain},
    {"express_fee", "快递", &R::express_fee, Plain},
    {"pay_method", "付款方式", "", Plain},
    {"alipay", "支付宝", "", Plain},
    {"has_invoice", "发票", "0", Plain},
    {"has_warranty", "保修", &R::has_warranty, Plain},
    {"auto_repost", "自动重发", "1", Plain},
    {"approve_status", "放入仓库", "0", Plain},
    {"has_showcase", "橱窗推荐", "1", Plain},
    {"list_time", "开始时间", &R::list_time, Quoted},
    {"story", "心情故事", "", Plain},
    {"description", "宝贝描述", &R::desc, QuotedAsIs},
    {"image", "宝贝图片", "", Plain},
    {"cateProps", "宝贝属性", &R::props, Quoted},
    {"group_price", "团购价", "", Plain},
    {"group_minimum", "最小团购件数", "", Plain},
    {"postage_id", "邮费模版ID", "0", Plain},
    {"has_discount", "会员打折", "0", Plain},
    {"modified", "修改时间", &R::modified, Quoted},
    {"upload_fail_msg", "上传状态", &R::approve_status, Plain},
    {"picture_status", "图片状态", "", Plain},
    {"auction_point", "返点比例", "0", Plain},
    {"picture", "新图片", &R::picture, Quoted},
    {"video", "视频", "", Quoted},
    {"skuProps", "销售属性组合", &R::skuProps, Quoted},
    {"inputPids", "用户输入ID串", &R::input_pids, Quoted},
    {"inputValues", "用户输入名-值对", &R::input_str, Quoted},
    {"outer_id", "商家编码", &R::outer_id, Quoted},
    {"propAlias", "销售属性别名", &aliasWithEndOf, Quoted},
    {"auto_fill", "代充类型", "0", Plain},
    {"item_number", "宝贝编号", &itemIdOf, Quoted},
    {"num_id", "数字ID", &itemIdOf, Plain},
    {"link", "宝贝链接 ", &itemLinkOf, Quoted},  // the space is the listing tool's
}};

// More than the 4.x table with columns added or dropped: fixed values differ (stuff_status is "0"
// there, "1" here), and so does some quoting (item_type). A change to one table does not reach the
// other. The array size must match the rows: a row too many stops the build, but a row too few
// leaves an empty column at the end of the lines. In both tables the record's approve_status goes
// to upload_fail_msg, while the approve_status column is a fixed value.
constexpr std::array<PackageColumn, 47> kLayout5{{
    {"title", "宝贝名称", &R::title, Quoted},
    {"cid", "宝贝类目", &R::cid, Plain},
    {"seller_cids", "店铺类目", &R::seller_cids, Quoted},
    {"stuff_status", "新旧程度", "1", Plain},
    {"location_state", "省", &R::state, Quoted},
    {"location_city", "城市", &R::city, Quoted},
    {"item_type", "出售方式", "1", Plain},
    {"price", "宝贝价格", &R::price, Plain},
    {"auction_increment", "加价幅度", "0", Plain},
    {"num", "宝贝数量", &R::num, Plain},
    {"valid_thru", "有效期", &R::valid_thru, Plain},
    {"freight_payer", "运费承担", &R::freight_payer, Plain},
    {"post_fee", "平邮", &R::post_fee, Plain},
    {"ems_fee", "EMS", &R::ems_fee, Plain},
    {"express_fee", "快递", &R::express_fee, Plain},
    {"has_invoice", "发票", "0", Plain},
    {"has_warranty", "保修", &R::has_warranty, Plain},
    {"approve_status", "放入仓库", "1", Plain},
    {"has_showcase", "橱窗推荐", "0", Plain},
    {"list_time", "开始时间", &R::list_time, Quoted},
    {"description", "宝贝描述", &R::desc, QuotedAsIs},
    {"cateProps", "宝贝属性", &R::props, Quoted},
    {"postage_id", "邮费模版ID", "0", Plain},
    {"has_discount", "会员打折", "0", Plain},
    {"modified", "修改时间", &R::modified, Quoted},
    {"upload_fail_msg", "上传状态", &R::approve_status, Plain},
    {"picture_status", "图片状态", "", Plain},
    {"auction_point", "返点比例", "0", Plain},
    {"picture", "新图片", &R::picture, Quoted},
    {"video", "视频", "", Quoted},
    {"skuProps", "销售属性组合", &R::skuProps, Quoted},
    {"inputPids", "用户输入ID串", &R::input_pids, Quoted},
    {"inputValues", "用户输入名-值对", &R::input_str, Quoted},
    {"outer_id", "商家编码", &R::outer_id, Quoted},
    {"propAlias", "销售属性别名", &R::property_alias, Quoted},
    {"auto_fill", "代充类型", "0", Plain},
    {"num_id", "数字ID", &itemIdOf, Plain},
    {"local_cid", "本地ID", "0", Plain},
    {"navigation_type", "宝贝分类", "2", Plain},
    {"user_name", "账户名称", "", Plain},
    {"syncStatus", "宝贝状态", "1", Plain},
    {"is_lighting_consigment", "闪电发货", "0", Plain},
    {"is_xinpin", "新品", "0", Plain},
    {"foodparame", "食品专项", "", Plain},
    {"features", "尺码库", &R::features, Quoted},
    {"item_size", "物流体积", &R::item_size, Plain},
    {"item_weight", "物流重量", &R::item_weight, Plain},
}};

// Evaluated while compiling: a name missing from its table stops the build.
consteval std::size_t positionOf(std::span<const PackageColumn> columns, std::string_view name) {
    // Counts from 0: "price" is the eighth row of both tables, so its position is 7.
    for (std::size_t at = 0; at < columns.size(); ++at) {
        if (columns[at].name == name) {
            return at;
        }
    }
    // A throw cannot be part of a constant expression, so reaching it is the compile error.
    throw std::logic_error("no such column");
}

// Each name looked up here must be in both tables, though its place may differ: "picture" is at 35
// in 4.x and at 28 in 5.x. The item id is taken from num_id, which both have; item_number exists
// in 4.x alone.
consteval ColumnPositions positionsOf(std::span<const PackageColumn> columns) {
    return {.fields = columns.size(),
            .price = positionOf(columns, "price"),
            .num = positionOf(columns, "num"),
            .desc = positionOf(columns, "description"),
            .picture = positionOf(columns, "picture"),
            .skuProps = positionOf(columns, "skuProps"),
            .itemId = positionOf(columns, "num_id"),
            .title = positionOf(columns, "title"),
            .props = positionOf(columns, "cateProps"),
            .inputStr = positionOf(columns, "inputValues"),
            .outerId = positionOf(columns, "outer_id"),
            .propertyAlias = positionOf(columns, "propAlias"),
            .freightPayer = positionOf(columns, "freight_payer"),
            .expressFee = positionOf(columns, "express_fee"),
            .postageId = positionOf(columns, "postage_id")};
}

// The layouts refer to the tables by span and are handed out by reference; both live as long as
// the program, so callers may keep the reference, as Fixer does.
constexpr PackageLayout kPackage4{4, kLayout4, false, positionsOf(kLayout4)};
constexpr PackageLayout kPackage5{5, kLayout5, true, positionsOf(kLayout5)};

// Appends the value as its column writes it. A plain value is quoted when it holds a comma, a
// quote or a line break: marking a broken character leaves those bytes as they are.
void appendField(std::string& line, std::string_view value, Quoting quoting) {
    // A plain 15 stays bare, while a plain 1,5 goes between quotes, as it would otherwise read
    // back as two fields.
    const bool quoted =
        quoting != Plain || value.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted) {
        line += '"';
    }
    // The last argument asks for doubled quotes: true for Quoted and for a plain value quoted
    // after all, false for QuotedAsIs, whose quotes arrive doubled and would otherwise be doubled
    // twice.
    appendMarkingBrokenCharacters(line, value, quoting != QuotedAsIs && quoted);
    if (quoted) {
        line += '"';
    }
}

// Calls `use` with the column's value for the line.
template <typename Use>
void withValueOf(const PackageColumn& column, const LineSource& source, Use use) {
    // One overload for each alternative of ColumnValue. The value is passed as a view, so a long
    // description is not copied on the way.
    struct Visitor {
        const LineSource& source;
        Use& use;
        void operator()(std::string_view fixed) const { use(fixed); }
        void operator()(std::string ItemRecord::*member) const {
            use(std::string_view(source.record.*member));
        }
        void operator()(std::string (*made)(const LineSource&)) const {
            // The made string is a temporary that lives until `use` returns, so `use` must not
            // keep the view.
            use(std::string_view(made(source)));
        }
    };
    std::visit(Visitor{source, use}, column.value);
}

// The texts of `columns` chosen by `part`, joined by commas, then the line end.
template <typename Part>
std::string headerLine(std::span<const PackageColumn> columns, Part part) {
    std::string line;
    for (const PackageColumn& column : columns) {
        // The column's address tells the first one, which gets no comma before it. Names and
        // captions are written without quotes, so none may hold a comma, a quote or a line break.
        line.append(&column == columns.data() ? "" : ",").append(part(column));
    }
    return line.append(kLineEnd);
}

std::string headerOf(const PackageLayout& layout) {
    std::string header;
    if (layout.headerNamesColumns) {
        // The commas fill the version line up to the layout's field count: 47 columns give 46
        // commas, hence 47 fields, all but the first empty.
        header = "version 1.00" + std::string(layout.columns.size() - 1, ',') +
                 std::string(kLineEnd) +
                 headerLine(layout.columns, [](const PackageColumn& c) { return c.name; });
    }
    // The captions alone need converting; the version line and the names are ASCII, which has the
    // same bytes in GBK.
    return header +
           utf8ToGbk(headerLine(layout.columns, [](const PackageColumn& c) { return c.caption; }));
}

}  // namespace

const PackageLayout& packageLayout(int packageVersion) {
    return packageVersion == 4 ? kPackage4 : kPackage5;
}

// Both headers are built on the first call, whichever version is asked for, and kept, so the
// reference stays valid. Initialisation of local statics is thread-safe.
const std::string& packageHeader(int packageVersion) {
    static const std::string header4 = headerOf(kPackage4);
    static const std::string header5 = headerOf(kPackage5);
    return packageVersion == 4 ? header4 : header5;
}

std::string packageLine(const PackageLayout& layout, const LineSource& source) {
    // One allocation for the whole line, whatever the size of the description (quotes doubled
    // may add a few bytes).
    std::size_t size = 3 * layout.columns.size() + kLineEnd.size();
    // The first of two passes over the columns adds up the value sizes. The 3 per column stands
    // for a comma and two quotes: 47 columns give 141, and 143 with the line end. Made values such
    // as the link are built in both passes.
    for (const PackageColumn& column : layout.columns) {
        withValueOf(column, source, [&size](std::string_view value) { size += value.size(); });
    }
    std::string line;
    line.reserve(size);
    for (const PackageColumn& column : layout.columns) {
        if (&column != layout.columns.data()) {
            line += ',';
        }
        withValueOf(column, source, [&line, &column](std::string_view value) {
            appendField(line, value, column.quoting);
        });
    }
    return line.append(kLineEnd);
}

// Writes as many fields as it is given: a short line is not padded and a long one not cut, so a
// line whose count does not match the layout keeps its count.
std::string packageLineOfFields(const PackageLayout& layout,
                                const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t at = 0; at < fields.size(); ++at) {
        // Fields beyond the layout's columns have no quoting of their own and go between quotes,
        // which suits any text.
        const Quoting quoting = at < layout.columns.size() ? layout.columns[at].quoting : Quoted;
        // A field read back holds its quotes once: they are doubled again, the description's too.
        line.append(at == 0 ? "" : ",");
        // Left as QuotedAsIs, a description holding a quote, as HTML attributes do, would seem to
        // a CSV reader to end at that quote.
        appendField(line, fields[at], quoting == QuotedAsIs ? Quoted : quoting);
    }
    return line.append(kLineEnd);
}

}  // namespace tavelund
