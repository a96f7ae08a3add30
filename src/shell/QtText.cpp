#include "shell/QtText.h"

#include "text/Encoding.h"

namespace tavelund {

QString fromGbk(std::string_view gbk) {
    return QString::fromStdString(gbkToUtf8(gbk));
}

std::string toGbk(const QString& text) {
    return utf8ToGbk(text.toStdString());
}

}  // namespace tavelund
