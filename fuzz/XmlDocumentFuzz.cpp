// XmlDocument::load over any bytes, then path queries. The input's first line is one more path
// to ask (so the path reader is explored too); the rest is the document.

#include <algorithm>
#include <string>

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

// Queries `path`; after a failed load every path must select nothing.
void query(const tavelund::XmlDocument& document, bool loaded, std::string_view path) {
    const std::string text = document.text(path);
    const std::int32_t children = document.childCount(path);
    FUZZ_CHECK(children >= 0);
    if (!loaded) {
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
    const tavelund::Status status = document.load(bytes);
    const bool loaded = status.ok();
    FUZZ_CHECK(loaded || !status.reason().empty());

    // "@1" and "@#0" both name the root.
    FUZZ_CHECK(document.text("@1") == document.text("@#0"));
    FUZZ_CHECK(document.childCount("@1") == document.childCount("@#0"));

    // Every element starts at a "<", so element numbers and child counts stay within their
    // count, and the number past it selects nothing. Each element's children are asked by
    // position; the position past the last selects nothing either.
    const auto pieces = static_cast<std::int32_t>(std::count(bytes.begin(), bytes.end(), '<'));
    for (std::int32_t n = 1; n <= pieces + 1; ++n) {
        const std::string self = "@#" + std::to_string(n);
        const std::int32_t children = document.childCount(self);
        FUZZ_CHECK(children >= 0 && children <= pieces);
        if (n == pieces + 1) {
            FUZZ_CHECK(children == 0 && document.text(self).empty());
        }
        for (std::int32_t k = 1; k <= children; ++k) {
            query(document, loaded, self + "/@" + std::to_string(k));
        }
        const std::string pastLast = self + "/@" + std::to_string(children + 1);
        FUZZ_CHECK(document.childCount(pastLast) == 0 && document.text(pastLast).empty());
        query(document, loaded, self);
    }
    for (const std::string_view path : kPaths) {
        query(document, loaded, path);
    }
    query(document, loaded, extraPath);
    return 0;
}
