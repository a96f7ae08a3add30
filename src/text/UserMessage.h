#pragma once

#include <string>

namespace tavelund {

// What the engine hands a front end to show in a message box: GBK text and title.
struct UserMessage {
    std::string text;
    std::string title;
};

}  // namespace tavelund
