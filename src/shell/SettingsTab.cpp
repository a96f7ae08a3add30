/*
 * Builds the settings form at fixed positions and converts between its controls and a
 * SettingsPage. An edit runs mirror(), which reads the controls through page(), has the store turn
 * them into export options and puts those into the snapshot. load() and save() go through the
 * store and keep savedPage_, the page that later edits are compared with. While setPage() fills
 * the controls, filling_ holds mirror() back until the last one is set.
 */
#include "shell/SettingsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shell/Controls.h"
#include "shell/Desktop.h"
#include "shell/QtText.h"
#include "shell/TabControlPage.h"

namespace tavelund {
namespace {

QLabel* label(QWidget* canvas, const char* name, const QString& text, QRect where) {
    return place(new QLabel(text, canvas), name, where);
}

QLineEdit* edit(QWidget* canvas, const char* name, const QString& text, QRect where) {
    return singleLine(place(new QLineEdit(text, canvas), name, where));
}

QCheckBox* checkBox(QWidget* canvas, const char* name, const QString& text, QRect where) {
    return place(new QCheckBox(text, canvas), name, where);
}

}  // namespace

SettingsTab::SettingsTab(SettingsStore& store, OptionsSnapshot& snapshot, Desktop& desktop,
                         QWidget* parent)
    : QTabWidget(parent), store_(store), snapshot_(snapshot), desktop_(desktop) {
    setObjectName(QStringLiteral("选择夹2"));
    // Made without a parent because addTab() takes ownership of the page.
    auto* tab = new TabControlPage;
    addTab(tab, QStringLiteral("宝贝采集设置"));
    build(tab->canvas());
    // Gives the snapshot the options of the starting values, so it is filled before the first edit
    // or load(). build() must come first, since page() reads the controls through pointers that
    // are null until then.
    mirror();
}

void SettingsTab::build(QWidget* canvas) {
    label(canvas, "透明标签7", QStringLiteral("宝贝图片选项"), {32, 32, 88, 24});
    divider(canvas, "画板2", {130, 44, 500, 2});
    downloadImages_ =
        checkBox(canvas, "选择框6", QStringLiteral("下载描述图片"), {145, 56, 104, 24});
    taobaoOnly_ =
        checkBox(canvas, "选择框7", QStringLiteral("只下载淘宝空间图片"), {257, 56, 128, 24});
    label(canvas, "标签3", QStringLiteral("（只有“下载描述图片”选择时才有效）"),
          {381, 55, 216, 24});
    divider(canvas, "画板5", {130, 87, 500, 2});
    label(canvas, "透明标签16", QStringLiteral("描述图片下载失败处理方式："), {136, 95, 156, 24});
    failureChoice_ = place(new QComboBox(canvas), "组合框1", {292, 96, 184, 20});
    failureChoice_->addItems({QStringLiteral("保持不变"), QStringLiteral("删除图片"),
                              QStringLiteral("重新下载 仍失败删除")});
    // Adding entries to an empty combo box selects the first one. This clears the selection, so
    // until a page is set or the user chooses, page() passes on the index -1.
    failureChoice_->setCurrentIndex(-1);
    label(canvas, "标签6", QStringLiteral("（建议选择带删除的选项）"), {480, 94, 172, 24});

    label(canvas, "透明标签8", QStringLiteral("宝贝信息选项"), {32, 127, 88, 24});
    label(canvas, "透明标签11", QStringLiteral("宝贝价格："), {133, 126, 72, 24});
    adjustPrice_ = checkBox(canvas, "选择框1", QStringLiteral("价格调整"), {208, 126, 72, 24});
    // The texts given here and to the other edit boxes are the starting values. load() hands them
    // to the store as part of the page it fills.
    pricePercent_ = edit(canvas, "编辑框4", QStringLiteral("100"), {280, 126, 32, 24});
    label(canvas, "透明标签6", QStringLiteral("％ 保留小数位"), {320, 126, 80, 24});
    priceDecimals_ = edit(canvas, "编辑框6", QStringLiteral("0"), {400, 126, 48, 24});
    label(canvas, "透明标签12", QStringLiteral("宝贝库存："), {133, 154, 72, 24});
    unifyStock_ = checkBox(canvas, "选择框2", QStringLiteral("库存统一为"), {208, 154, 80, 24});
    stockValue_ = edit(canvas, "编辑框5", QStringLiteral("100"), {296, 154, 48, 24});

    label(canvas, "透明标签10", QStringLiteral("替换设置"), {32, 182, 88, 24});
    divider(canvas, "画板7", {130, 194, 500, 2});
    // One replacement row. The first four strings are object names, `caption` is the visible text
    // and `y` is the row's top edge; the rows are 34 pixels apart and share their horizontal
    // positions.
    struct Row {
        const char* label;
        const char* find;
        const char* arrow;
        const char* replaceWith;
        const char* caption;
        int y;
    };
    static constexpr Row kRows[3] = {{"标签4", "价格1", "标签5", "价格11", "替换一：", 208},
                                     {"标签10", "价格2", "标签1", "价格22", "替换二：", 242},
                                     {"标签9", "价格3", "标签2", "价格33", "替换三：", 276}};
    for (int i = 0; i < 3; ++i) {
        const Row& row = kRows[i];
        label(canvas, row.label, QString::fromUtf8(row.caption), {144, row.y, 57, 24});
        find_[i] = edit(canvas, row.find, {}, {201, row.y, 158, 24});
        label(canvas, row.arrow, QStringLiteral("-->"), {359, row.y, 32, 24})
            ->setAlignment(Qt::AlignCenter);
        replaceWith_[i] = edit(canvas, row.replaceWith, {}, {391, row.y, 168, 24});
    }
    auto* note = place(new QGroupBox(canvas), "分组框1", {149, 304, 472, 48});
    // The label is a child of the box, so its position counts from the box's corner: (8, 6) inside
    // a box at (149, 304) is (157, 310) on the canvas.
    label(note, "透明标签13",
          QStringLiteral("说明： 替换只是简单的替换，比如QQ、手机号等\n"
                         "       替换的对象是 宝贝标题跟宝贝描述信息里面的内容"),
          {8, 6, 456, 38});

    label(canvas, "透明标签9", QStringLiteral("生成选项"), {32, 343, 88, 24});
    divider(canvas, "画板6", {130, 355, 500, 2});
    version4_ = place(new QRadioButton(QStringLiteral("生成淘宝助理4.X数据"), canvas), "单选框1",
                      {145, 370, 136, 16});
    version5_ = place(new QRadioButton(QStringLiteral("生成淘宝助理5.X数据"), canvas), "单选框2",
                      {280, 370, 136, 16});
    // Our own row: where the package folder will be on the Windows machine that imports it.
    label(canvas, "导入位置标签", QStringLiteral("导入电脑上的数据包位置："), {145, 398, 160, 24});
    importFolder_ = edit(canvas, "导入位置", {}, {305, 398, 232, 24});
    importFolder_->setPlaceholderText(QStringLiteral("例如 D:\\宝贝包\\csv1797342972"));
    label(canvas, "导入位置说明", QStringLiteral("（在另一台电脑上导入时填写；在本机导入请留空）"),
          {145, 424, 392, 22});
    auto* saveButton =
        place(new QPushButton(QStringLiteral("保存配置"), canvas), "按钮4", {550, 408, 80, 32});
    auto* credentialsButton = place(new QPushButton(QStringLiteral("应用凭据"), canvas),
                                    "应用凭据按钮", {550, 368, 80, 32});

    // Connected after the last control is made. The values set above would otherwise call mirror()
    // while some of the pointers that page() follows are still null.
    for (QCheckBox* box : {downloadImages_, taobaoOnly_, adjustPrice_, unifyStock_}) {
        connect(box, &QCheckBox::toggled, this, &SettingsTab::mirror);
    }
    connect(failureChoice_, &QComboBox::currentIndexChanged, this, &SettingsTab::mirror);
    for (QLineEdit* box : {pricePercent_, priceDecimals_, stockValue_, find_[0], find_[1], find_[2],
                           replaceWith_[0], replaceWith_[1], replaceWith_[2], importFolder_}) {
        connect(box, &QLineEdit::textChanged, this, &SettingsTab::mirror);
    }
    // One connection is enough for both buttons. They share a parent, so Qt lets one be checked at
    // a time, and page() reads version4_ alone. Choosing version5_ while neither is checked leaves
    // version4_ unchecked, so the page stays the same.
    connect(version4_, &QRadioButton::toggled, this, &SettingsTab::mirror);
    connect(saveButton, &QPushButton::clicked, this, &SettingsTab::save);
    connect(credentialsButton, &QPushButton::clicked, this, &SettingsTab::credentialsRequested);
}

SettingsPage SettingsTab::page() const {
    SettingsPage page;
    page.downloadDescriptionImages = downloadImages_->isChecked();
    page.taobaoImagesOnly = taobaoOnly_->isChecked();
    page.taobaoImagesOnlyEnabled = taobaoOnly_->isEnabled();
    page.adjustPrice = adjustPrice_->isChecked();
    page.unifyStock = unifyStock_->isChecked();
    // The index is cast straight to the enum, and setPage() casts it back, so the order of the
    // entries added in build() must match the enum's values. Reordering one without the other
    // would change what a choice means.
    page.imageFailureChoice = static_cast<ImageFailureChoice>(failureChoice_->currentIndex());
    page.pricePercent = toGbk(pricePercent_->text());
    page.priceDecimals = toGbk(priceDecimals_->text());
    page.stockValue = toGbk(stockValue_->text());
    for (int i = 0; i < 3; ++i) {
        page.replacements[static_cast<std::size_t>(i)] = {toGbk(find_[i]->text()),
                                                          toGbk(replaceWith_[i]->text())};
    }
    page.version4Selected = version4_->isChecked();
    page.importFolder = toGbk(importFolder_->text());
    return page;
}

void SettingsTab::setPage(const SettingsPage& page) {
    // The setters below emit the same signals as a user's edit. Without this flag mirror() would
    // run in the middle of the filling and give the export a mix, such as the new price percentage
    // with the old number of decimals.
    filling_ = true;
    downloadImages_->setChecked(page.downloadDescriptionImages);
    taobaoOnly_->setChecked(page.taobaoImagesOnly);
    taobaoOnly_->setEnabled(page.taobaoImagesOnlyEnabled);
    adjustPrice_->setChecked(page.adjustPrice);
    unifyStock_->setChecked(page.unifyStock);
    failureChoice_->setCurrentIndex(static_cast<int>(page.imageFailureChoice));
    pricePercent_->setText(fromGbk(page.pricePercent));
    priceDecimals_->setText(fromGbk(page.priceDecimals));
    stockValue_->setText(fromGbk(page.stockValue));
    for (int i = 0; i < 3; ++i) {
        find_[i]->setText(fromGbk(page.replacements[static_cast<std::size_t>(i)].find));
        replaceWith_[i]->setText(
            fromGbk(page.replacements[static_cast<std::size_t>(i)].replaceWith));
    }
    version4_->setChecked(page.version4Selected);
    // Both calls are needed. Qt does not let the checked button of an exclusive pair be unchecked
    // directly, so in going from version 4 to version 5 the line above has no effect, and checking
    // version5_ is what clears version4_.
    version5_->setChecked(!page.version4Selected);
    importFolder_->setText(fromGbk(page.importFolder));
    // Cleared before mirror(), which would otherwise do nothing and leave the snapshot with the
    // options from before the filling.
    filling_ = false;
    mirror();
}

Status SettingsTab::load() {
    // The store gets the controls' present values to fill in. The result is shown whether or not
    // loading succeeded, and the status goes back to the caller.
    SettingsPage filled = page();
    Status loaded = store_.load(filled);
    setPage(filled);
    // Read back from the controls instead of copied from `filled`. A value that a control cannot
    // hold as given, such as a choice index past the last entry, would otherwise count as an
    // unsaved change right after loading.
    savedPage_ = page();
    return loaded;
}

bool SettingsTab::save() {
    // Read once, so the page handed to the store is the same one kept as savedPage_ on success.
    const SettingsPage saving = page();
    const UserMessage message = store_.save(saving);
    // The held values may have changed with the save.
    mirror();
    // The store reports the outcome as a message, so success is recognised by comparing it with
    // the expected one. If the store's success message changes, this must change too, or a
    // successful save would return false and the page would still count as unsaved.
    const bool saved = message == systemMessage(Text::SettingsSaved, Text::Notice);
    if (saved) {
        savedPage_ = saving;
    }
    desktop_.showMessage(this, message);
    return saved;
}

// Replaces the options as a whole, built from the complete page, whichever control has changed.
void SettingsTab::mirror() {
    if (!filling_) {
        snapshot_.set(store_.exportOptions(page()));
    }
}

}  // namespace tavelund
