#pragma once
// The settings page: the tab "宝贝采集设置" of the tab control "选择夹2". Its controls stand for a
// `SettingsPage`; every edit is mirrored at once into the options snapshot that the export
// reads, so worker threads never touch the controls.

#include <QTabWidget>

#include "core/FrontEnd.h"
#include "settings/SettingsStore.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tavelund {

class Desktop;

class SettingsTab : public QTabWidget {
    Q_OBJECT

public:
    SettingsTab(SettingsStore& store, OptionsSnapshot& snapshot, Desktop& desktop,
                QWidget* parent = nullptr);

    // The controls as they stand.
    SettingsPage page() const;
    void setPage(const SettingsPage& page);

    // Fills the controls from the settings file; see SettingsStore::load for a file that cannot
    // be read.
    Status load();
    // "保存配置": writes the controls into the settings file and shows the store's message.
    // True when they were written.
    bool save();
    // Whether the controls differ from what was loaded or saved last.
    bool hasUnsavedChanges() const { return page() != savedPage_; }

signals:
    // "应用凭据": the user wants to enter application credentials.
    void credentialsRequested();

private:
    void build(QWidget* canvas);
    void mirror();

    SettingsStore& store_;
    OptionsSnapshot& snapshot_;
    Desktop& desktop_;
    bool filling_ = false;
    SettingsPage savedPage_;  // the controls as loaded or saved last

    QCheckBox* downloadImages_ = nullptr;  // "选择框6"
    QCheckBox* taobaoOnly_ = nullptr;      // "选择框7"
    QComboBox* failureChoice_ = nullptr;   // "组合框1"
    QCheckBox* adjustPrice_ = nullptr;     // "选择框1"
    QLineEdit* pricePercent_ = nullptr;    // "编辑框4"
    QLineEdit* priceDecimals_ = nullptr;   // "编辑框6"
    QCheckBox* unifyStock_ = nullptr;      // "选择框2"
    QLineEdit* stockValue_ = nullptr;      // "编辑框5"
    QLineEdit* find_[3] = {};              // "价格1", "价格2", "价格3"
    QLineEdit* replaceWith_[3] = {};       // "价格11", "价格22", "价格33"
    QRadioButton* version4_ = nullptr;     // "单选框1"
    QRadioButton* version5_ = nullptr;     // "单选框2"
    QLineEdit* importFolder_ = nullptr;    // "导入位置"
};

}  // namespace tavelund
