#pragma once
// Tests write their texts readably in UTF-8 and hand them to the engine as GBK.

#include <string>
#include <string_view>

#include "text/Encoding.h"

namespace tavelund::testing {

inline std::string gbk(std::string_view utf8) {
    return utf8ToGbk(utf8);
}
inline std::string utf8(std::string_view gbkText) {
    return gbkToUtf8(gbkText);
}

}  // namespace tavelund::testing
