#pragma once
// What a job's lines carried, handed to an ExportedLineSink (the shop history) as each item's
// line is made: stages that wrap the job's own and watch them, so the job itself knows nothing
// of where it goes.

#include <optional>

#include "api/XmlDocument.h"
#include "core/ExportedLine.h"
#include "export/ItemRecord.h"
#include "export/ItemStages.h"

namespace tavelund {

// The line's values of `record` as read from `answer`: its SKUs' prices and quantities with the
// seller's rules of `options` applied (the SKUs the gateway marks deleted left out), and hashes
// of the description and the picture addresses as the gateway gave them.
ExportedLine exportedLineOf(const XmlDocument& answer, const ItemRecord& record,
                            const OptionsSource& options, std::string itemId);

class LineRecordingFactory : public ItemStagesFactory {
public:
    LineRecordingFactory(ItemStagesFactory& stages, ExportedLineSink& sink)
        : stages_(stages), sink_(sink) {}
    std::unique_ptr<ItemStages> create(WorkerContext& context) override;

private:
    ItemStagesFactory& stages_;
    ExportedLineSink& sink_;
};

}  // namespace tavelund
