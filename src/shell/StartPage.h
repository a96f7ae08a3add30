#pragma once
// The page "开始": the introduction, the news page of the program's web site and "使用说明".

#include <QWidget>

#include <string>

class QPlainTextEdit;

namespace tavelund {

class BackgroundWork;
class Desktop;
class OperationLog;
class WebPageView;

class StartPage : public QWidget {
    Q_OBJECT

public:
    // A page that cannot be had is logged in `log`.
    StartPage(Desktop& desktop, OperationLog& log, QWidget* parent = nullptr);

    // Fetches the news page from `site` (the "site" setting) and keeps the help page's address
    // for "使用说明".
    void load(BackgroundWork& work, const std::string& site);

    WebPageView& news() const { return *news_; }

private:
    void openHelp();

    Desktop& desktop_;
    QString helpAddress_;
    WebPageView* news_ = nullptr;  // "超文本浏览框1"
};

// The help page "超文本浏览框2" on the page "帮助".
class HelpPage : public QWidget {
    Q_OBJECT

public:
    HelpPage(Desktop& desktop, OperationLog& log, QWidget* parent = nullptr);

    void load(BackgroundWork& work, const std::string& site);

    WebPageView& browser() const { return *browser_; }

private:
    WebPageView* browser_ = nullptr;
};

// The paths of the site's pages.
inline constexpr const char* kNewsPath = "/news.html";
inline constexpr const char* kHelpPath = "/zandlehelp.html";

}  // namespace tavelund
