#pragma once
// Addresses the program hands to the desktop, and the addresses of its own web pages.

#include <QString>

#include <string>
#include <string_view>

class QWidget;

namespace tavelund {

class Desktop;

// Only http and https addresses reach the desktop's opener; anything else (a file, a program,
// an empty text) is refused with a message.
void openWebAddress(Desktop& desktop, QWidget* parent, const QString& address);

// The address of one of the program's web pages on `site` (the "site" setting: a host, or an
// address with its scheme); empty when no site is set.
QString sitePageAddress(std::string_view site, std::string_view path);

}  // namespace tavelund
