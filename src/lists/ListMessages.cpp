/*
 * Builds the GBK text and title pairs that report how list operations ended. Each literal is
 * converted from UTF-8 once, on first use, and kept in a function-local static; the success
 * messages go out as copies, while the failures join a fixed lead text to the caller's reason.
 */
#include "lists/ListMessages.h"

#include <string>

#include "text/Encoding.h"

namespace tavelund {
namespace {

// Joins both parts byte for byte, so `reason` must already be GBK.
UserMessage failure(std::string_view what, std::string_view reason) {
    static const std::string kTitle = utf8ToGbk("提示");
    return {std::string(what) + std::string(reason), kTitle};
}

}  // namespace

UserMessage listSavedMessage() {
    static const UserMessage kMessage{utf8ToGbk("宝贝列表已经成功导出！"), utf8ToGbk("信息：")};
    return kMessage;
}

UserMessage listLoadedMessage() {
    static const UserMessage kMessage{utf8ToGbk("已经成功导入宝贝列表！"), utf8ToGbk("温馨提示：")};
    return kMessage;
}

UserMessage listSaveFailedMessage(std::string_view reason) {
    static const std::string kWhat = utf8ToGbk("宝贝列表导出失败：");
    return failure(kWhat, reason);
}

UserMessage listLoadFailedMessage(std::string_view reason) {
    static const std::string kWhat = utf8ToGbk("宝贝列表导入失败，原列表保持不变：");
    return failure(kWhat, reason);
}

UserMessage spreadsheetFailedMessage(std::string_view reason) {
    static const std::string kWhat = utf8ToGbk("无法生成表格文件 temp.xls：");
    return failure(kWhat, reason);
}

}  // namespace tavelund
