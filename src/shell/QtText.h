#pragma once
// The engine's GBK texts at the edge of the windows.

#include <QString>

#include <string>
#include <string_view>

namespace tavelund {

QString fromGbk(std::string_view gbk);
// Characters that GBK lacks become "?".
std::string toGbk(const QString& text);

}  // namespace tavelund
