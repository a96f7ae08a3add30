/*
 * Draws each name as an MD5 over clock text, title and item id, and remembers it under a mutex
 * until reset().
 */
#include "export/PictureNames.h"

#include "text/Md5Text.h"
#include "text/TimeText.h"

namespace tavelund {

PictureNames::PictureNames() : clock_([] { return millisecondsText(currentLocalTime()); }) {}

void PictureNames::reset() {
    std::lock_guard lock(mutex_);
    used_.clear();
}

std::string PictureNames::next(std::string_view title, std::string_view itemId) {
    // The clock runs before the lock is taken, so a Clock must stand calls from several threads.
    const std::string hashed = clock_() + std::string(title) + std::string(itemId);
    std::lock_guard lock(mutex_);
    std::string name = md5Text(hashed);
    for (int counter = 1; used_.contains(name); ++counter) {
        name = md5Text(hashed + "#" + std::to_string(counter));
    }
    used_.insert(name);
    return name;
}

}  // namespace tavelund
