/*
 * Feeds each pair the result of the one before: with a→b, then b→c, an "a" ends as "c".
 */
#include "export/TextReplacements.h"

#include "text/GbkText.h"

namespace tavelund {

std::string applyReplacements(std::string_view text, const ExportOptions& options) {
    std::string result(text);
    for (const TextReplacement& pair : options.replacements) {
        if (!pair.find.empty()) {
            result = replaceAll(result, pair.find, pair.replaceWith);
        }
    }
    return result;
}

}  // namespace tavelund
