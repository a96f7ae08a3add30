#pragma once
// The three find-and-replace pairs of the settings page ("替换一：" to "替换三："), applied to the
// cleaned title and to the finished description.

#include <string>
#include <string_view>

#include "settings/ExportOptions.h"

namespace tavelund {

// Pairs 1, 2 and 3 in turn, each replacing every occurrence of its find text, with case and
// stepping over double-byte characters; a pair whose find text is empty is skipped.
std::string applyReplacements(std::string_view text, const ExportOptions& options);

}  // namespace tavelund
