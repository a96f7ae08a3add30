#pragma once
// What the front ends show after the list file and spreadsheet operations, in one place.

#include <string_view>

#include "text/UserMessage.h"

namespace tavelund {

// "宝贝列表已经成功导出！", title "信息：".
UserMessage listSavedMessage();
// "已经成功导入宝贝列表！", title "温馨提示：".
UserMessage listLoadedMessage();

// The failures name their reason (GBK), under the title "提示".
UserMessage listSaveFailedMessage(std::string_view reason);
UserMessage listLoadFailedMessage(std::string_view reason);
UserMessage spreadsheetFailedMessage(std::string_view reason);

}  // namespace tavelund
