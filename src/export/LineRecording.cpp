/*
 * Turns an item's answer and record into values that two exports can be compared by, and passes
 * them to a sink once the item's line is made. The factory puts a wrapper around each set of
 * stages it is asked for. The wrapper works the values out when the record is read and parks them,
 * then adds the main picture and hands them over when the package line succeeds. Both calls must
 * therefore reach the same stages object, record first.
 */
#include "export/LineRecording.h"

#include <algorithm>
#include <vector>

#include "export/SellerRules.h"
#include "text/Md5Text.h"

namespace tavelund {
namespace {

constexpr std::string_view kItem = "item_get_response/item/";

// The addresses of one list of pictures, sorted: the gateway promises no order of them.
std::string pictureAddresses(const XmlDocument& answer, const std::string& list) {
    std::vector<std::string> addresses;
    const int count = answer.childCount(list);
    for (int number = 1; number <= count; ++number) {
        addresses.push_back(answer.text(list + "/@" + std::to_string(number) + "/url"));
    }
    std::ranges::sort(addresses);
    std::string joined;
    for (const std::string& address : addresses) {
        // The break after each address keeps neighbours apart: "a", "bc" and "ab", "c" would
        // otherwise join to the same text.
        joined += address + "\n";
    }
    return joined;
}

class LineRecordingStages : public ForwardingStages {
public:
    LineRecordingStages(std::unique_ptr<ItemStages> stages, ExportedLineSink& sink)
        : ForwardingStages(std::move(stages)), sink_(sink) {}

    Result<ItemRecord> readRecord(WorkerContext& context, const XmlDocument& answer) override {
        Result<ItemRecord> record = ForwardingStages::readRecord(context, answer);
        // Dropped before the result is looked at, so a failed read can't leave the previous item's
        // values waiting.
        pending_.reset();
        if (record) {
            pending_ = exportedLineOf(answer, *record, context.options, context.itemId);
        }
        return record;
    }
    Result<std::string> packageLine(WorkerContext& context, const ItemRecord& record) override {
        Result<std::string> line = ForwardingStages::packageLine(context, record);
        if (line && pending_ && pending_->itemId == context.itemId) {
            // Taken now because the later stages may have changed the record since it was read.
            // With no ':' find gives npos and the whole text is kept.
            pending_->mainPicture = record.picture.substr(0, record.picture.find(':'));
            sink_.lineExported(std::move(*pending_));
        }
        // Also clears values whose line failed or whose item differs, so none are handed over
        // twice or late.
        pending_.reset();
        return line;
    }

private:
    ExportedLineSink& sink_;
    std::optional<ExportedLine> pending_;  // of the item whose record was read last
};

}  // namespace

ExportedLine exportedLineOf(const XmlDocument& answer, const ItemRecord& record,
                            const OptionsSource& options, std::string itemId) {
    const PriceRule priceRule(options);
    const StockRule stockRule(options);
    ExportedLine line{std::move(itemId), record.title, record.price, record.num, {}, {}, {}, {}};
    const std::string skus = std::string(kItem) + "skus";
    const int count = answer.childCount(skus);
    for (int number = 1; number <= count; ++number) {
        const std::string sku = skus + "/@" + std::to_string(number);
        if (answer.text(sku + "/status") == "delete") {
            continue;
        }
        const std::string properties = answer.text(sku + "/properties");
        // A SKU "1627207:28320" with a price of 12.50 after the rule adds "1627207:28320=12.50;".
        line.skuPrices += properties + "=" + priceRule.apply(answer.text(sku + "/price")) + ";";
        line.skuQuantities +=
            properties + "=" + stockRule.apply(answer.text(sku + "/quantity")) + ";";
    }
    line.descriptionHash = md5Text(answer.text(std::string(kItem) + "desc"));
    // The extra break marks where the first list ends, so a picture moving from one list to the
    // other changes the hash: "a\n\n" against "\na\n".
    line.picturesHash = md5Text(pictureAddresses(answer, std::string(kItem) + "item_imgs") + "\n" +
                                pictureAddresses(answer, std::string(kItem) + "prop_imgs"));
    return line;
}

std::unique_ptr<ItemStages> LineRecordingFactory::create(WorkerContext& context) {
    return std::make_unique<LineRecordingStages>(stages_.create(context), sink_);
}

}  // namespace tavelund
