#pragma once
// The reader of the gateway's XML answers. It is a tokenizer of fixed rules, not a conforming
// parser: it cuts the document at every "<", decodes no entities, converts an answer declared as
// UTF-8 into GBK (a character GBK cannot hold becomes its character reference, "&#x1f600;"),
// keeps CDATA sections whole by lifting them out first, and answers path queries
// such as "item_get_response/item/title", "@1/msg" or "item_get_response/item/skus/@3/price".
// All texts it returns are GBK. One instance per worker; instances are not shared between threads.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/Result.h"

namespace tavelund {

struct XmlNode {
    std::string name;   // as written in the start tag
    std::string value;  // text after the start tag up to the next "<"; empty when blank
    std::vector<std::pair<std::string, std::string>> attributes;  // in the order written
    std::vector<std::int32_t> children;  // node numbers, in closing (document) order
    std::int32_t parent = 0;             // 0 for the root and for children of unclosed elements
    std::int32_t number = 0;             // 1-based, in the order elements were closed
};

class XmlDocument {
public:
    // Draws the five letters ("A" to "Z") of one candidate CDATA marker.
    using MarkerDraw = std::function<std::string()>;

    // Letters drawn uniformly, from a generator seeded from the clock at each load.
    XmlDocument() = default;
    // Lets a test choose the candidate markers.
    explicit XmlDocument(MarkerDraw draw) : draw_(std::move(draw)) {}

    // Replaces the content by the document read from `bytes`. Fails, with the document left
    // empty, when a piece has no ">", an end tag is also an empty-element tag, an end tag does
    // not match the open element, or an attribute has no "=". Elements left open are dropped.
    Status load(std::string_view bytes);
    // Leaves the document empty, as an answer that never came.
    void clear();

    // The value of the element the path selects; empty when it selects nothing.
    std::string text(std::string_view path) const;
    // The number of children of the element the path selects; 0 when it selects nothing.
    std::int32_t childCount(std::string_view path) const;

private:
    std::string chooseMarker(std::string_view bytes) const;
    void liftCdataSections(std::string_view document);
    Status readPieces(std::string_view document);
    Status readPiece(std::string_view piece, std::vector<XmlNode>& open);
    void closeElement(std::vector<XmlNode>& open);
    std::string restoredValue(std::string_view value) const;
    const XmlNode* select(std::string_view path) const;
    const XmlNode* step(const XmlNode* current, std::string_view step) const;
    const XmlNode* node(std::int64_t number) const;

    MarkerDraw draw_;
    // Every element closed by the last load, in closing order: node n is nodes_[n - 1].
    std::vector<XmlNode> nodes_;
    // Node number of the element closed last; 0 when the document is empty.
    std::int32_t root_ = 0;
    // The buffers of a load, kept with their room for the next: a worker loads one answer of
    // tens of kilobytes after another. The UTF-8 answer as GBK; the document with its CDATA
    // sections lifted; during a load, the contents of the sections where they lie in the bytes
    // loaded.
    std::string converted_;
    std::string lifted_;
    std::vector<std::string_view> cdataSections_;
    // "@" and five letters absent from the loaded bytes; empty when no such marker was left.
    std::string cdataMarker_;
};

}  // namespace tavelund
