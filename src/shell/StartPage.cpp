/*
 * Builds two pages around web views. Their constructors show built-in HTML at once, and load()
 * then asks for the site's page, handing over the same HTML as the text to fall back on. Both take
 * the help address from the same site and path: HelpPage shows that page inside itself, while
 * StartPage keeps the address until its button is clicked.
 */
#include "shell/StartPage.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

#include "shell/Controls.h"
#include "shell/Desktop.h"
#include "shell/WebPageView.h"
#include "text/Encoding.h"

namespace tavelund {
namespace {

// The text is made on the first call and shared by reference after that, as with the two HTML
// texts below.
const QString& introduction() {
    static const QString kText = QStringLiteral(
        "1、Tavelund能批量复制淘宝上任何宝贝，让广大店主快速开店，每秒钟复制1-5个宝贝，快速稳定，"
        "让您把更多的时间放在如何发展店铺上。\n\n"
        "2、淘宝宝贝复制，完全傻瓜操作，使用极其简便：地址栏中输入被下载宝贝或店铺或分类的地址，"
        "点击“添加到列表”便可以看到效果，点击“开始采集”便可下载完整宝贝信息。\n\n"
        "3、可以复制任意淘宝店铺宝贝，数据准确。支持多种复制方式 1：单个采集 2：按列表采集 "
        "3：按店铺采集。");
    return kText;
}

// Shown when the site is not set or cannot be reached.
const QString& builtInNews() {
    static const QString kHtml = QStringLiteral(
        "<h3>Tavelund V3.12</h3>"
        "<p>欢迎使用 Tavelund。</p>"
        "<p>暂时无法读取网站上的最新消息，以下是本机自带的说明：</p>"
        "<ul><li>在上方选择采集方式，输入地址后点击“添加到列表”；</li>"
        "<li>在“下载配置”中设置图片、价格、库存与数据包版本；</li>"
        "<li>点击“生成数据包”，完成后用淘宝助理导入生成的 CSV 文件。</li></ul>");
    return kHtml;
}

const QString& builtInHelp() {
    static const QString kHtml = QStringLiteral(
        "<h3>使用帮助</h3>"
        "<p><b>一、采集宝贝</b></p>"
        "<p>单个采集：输入宝贝页面的地址，点击“添加到列表”，宝贝即加入列表。<br>"
        "列表采集：输入店铺某个分类的页面地址，程序读出页数后逐页采集该分类的宝贝。<br>"
        "店铺采集：输入店铺任意页面的地址，程序采集整个店铺的宝贝。</p>"
        "<p><b>二、整理列表</b></p>"
        "<p>列表上点右键可以复制地址或名称、打开宝贝页面、删除选中的宝贝；"
        "“导出列表”把列表存成文本文件，“导入列表”再读回来。</p>"
        "<p><b>三、生成数据包</b></p>"
        "<p>“保存路径”是数据包 CSV 文件的位置，点“更改”可以另选；图片放在同名的文件夹里。"
        "点击“生成数据包”开始，“暂停”“停止”随时可用，完成后右下角会显示成功与失败的数量。</p>"
        "<p><b>四、设置</b></p>"
        "<p>“下载配置”页中的设置在生成时随时读取；失败处理方式与数据包版本保存后才生效。</p>");
    return kHtml;
}

}  // namespace

StartPage::StartPage(Desktop& desktop, OperationLog& log, QWidget* parent)
    : QWidget(parent), desktop_(desktop) {
    auto* text = new QPlainTextEdit(introduction(), this);
    text->setObjectName(QStringLiteral("编辑框7"));
    text->setGeometry(18, 21, 288, 240);
    text->setReadOnly(true);

    news_ = new WebPageView(desktop, log, this);
    news_->setObjectName(QStringLiteral("超文本浏览框1"));
    news_->setGeometry(312, 21, 384, 240);
    // Fills the view before load() is called, so it is not blank while no page has been asked for.
    news_->setHtml(builtInNews());

    auto* help = new QPushButton(QStringLiteral("使用说明"), this);
    help->setObjectName(QStringLiteral("按钮2"));
    help->setGeometry(524, 340, 96, 32);
    connect(help, &QPushButton::clicked, this, &StartPage::openHelp);

    divider(this, "外形框1", {15, 384, 672, 2});
}

void StartPage::load(BackgroundWork& work, const std::string& site) {
    // The address is just stored and nothing is fetched for it here. It is replaced on each
    // load(), so the button follows the site given last.
    helpAddress_ = sitePageAddress(site, kHelpPath);
    news_->load(work, sitePageAddress(site, kNewsPath), builtInNews());
}

void StartPage::openHelp() {
    // Empty before the first load() as well as when no address could be made from the site, so the
    // button answers with a message in both cases.
    if (helpAddress_.isEmpty()) {
        // Converted because the message texts are held in GBK, while these literals are UTF-8.
        // Being static, the message is built at the first click that needs it.
        static const UserMessage kNoSite{
            utf8ToGbk("没有设置程序网站的地址（options.ini 中 SERVICE 节的 site），"
                      "请看“使用帮助”页。"),
            utf8ToGbk("提示")};
        desktop_.showMessage(window(), kNoSite);
        return;
    }
    openWebAddress(desktop_, window(), helpAddress_);
}

HelpPage::HelpPage(Desktop& desktop, OperationLog& log, QWidget* parent) : QWidget(parent) {
    browser_ = new WebPageView(desktop, log, this);
    browser_->setObjectName(QStringLiteral("超文本浏览框2"));
    browser_->setGeometry(1, 28, 700, 361);
    browser_->setHtml(builtInHelp());
}

void HelpPage::load(BackgroundWork& work, const std::string& site) {
    // The built-in help goes along a second time because the view needs it as the replacement if
    // the site's page cannot be had.
    browser_->load(work, sitePageAddress(site, kHelpPath), builtInHelp());
}

}  // namespace tavelund
