// XmlDocument::load over any bytes, then path queries. The input's first line is one more path
// to ask (so the path reader is explored too); the rest is the document.

#include "FuzzCheck.h"
#include "api/XmlDocument.h"

namespace {

// The paths the export asks, and the path forms the reader knows.
constexpr std::string_view kPaths[] = {
    "@1/msg",
    "item_get_response/item/title",
    "item_get_response/item/desc",
    "item_get_response/item/skus",
    "item_get_response/item/skus/@1/price",
    "item_get_response/item/item_imgs/@2/url",
    "item_get_response/item/prop_imgs/@1/properties",
    "@#0",
    "@#1",
    "@#0/@1/@1",
    "@#2147483648",
    "@#99999999999999999999",
    "@#-1",
    "@",
    "@0",
    "@-1",
    "a//b",
    "/",
    "",
};

void query(const tavelund::XmlDocument& document, std::string_view path) {
    const std::string text = document.text(path);
    const std::int32_t children = document.childCount(path);
    FUZZ_CHECK(children >= 0);
    if (document.root() == 0) {
        FUZZ_CHECK(text.empty() && children == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = tavelund::fuzz::bytesOf(data, size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view extraPath = input.substr(0, std::min(lineEnd, input.size()));
    const std::string_view bytes =
        lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);

    // Fixed markers keep a run repeatable; one of them is often in the input on purpose.
    int draws = 0;
    tavelund::XmlDocument document([&draws] { return ++draws % 2 == 1 ? "AAAAA" : "ZZZZZ"; });
    const bool loaded = document.load(bytes);
    const auto& nodes = document.nodes();
    if (!loaded) {
        FUZZ_CHECK(nodes.empty() && document.root() == 0);
    }
    FUZZ_CHECK(document.root() >= 0 && document.root() <= static_cast<std::int32_t>(nodes.size()));
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const tavelund::XmlNode& node = nodes[n];
        FUZZ_CHECK(node.number == static_cast<std::int32_t>(n + 1));
        for (const std::int32_t child : node.children) {
            FUZZ_CHECK(child >= 1 && child < node.number);
        }
        const std::string self = "@#" + std::to_string(node.number);
        FUZZ_CHECK(document.childCount(self) == static_cast<std::int32_t>(node.children.size()));
    }
    for (const std::string_view path : kPaths) {
        query(document, path);
    }
    query(document, extraPath);
    return 0;
}
