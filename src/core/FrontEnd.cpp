/*
 * Joins time and message first, so one append carries both.
 */
#include "core/FrontEnd.h"

#include "text/TimeText.h"

namespace tavelund {

void OperationLog::write(std::string_view message) {
    append(dateTimeText() + std::string(message));
}

}  // namespace tavelund
