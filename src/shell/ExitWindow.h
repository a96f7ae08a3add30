#pragma once
// "退出程序？": the modal question before the program ends. "确 定" accepts it, "取 消" (and the
// window's close button) rejects it and changes nothing else.

#include <QDialog>

class QPushButton;

namespace tavelund {

class ExitWindow : public QDialog {
    Q_OBJECT

public:
    explicit ExitWindow(QWidget* parent = nullptr);

    QPushButton& confirmButton() const { return *confirm_; }
    QPushButton& cancelButton() const { return *cancel_; }

private:
    QPushButton* confirm_ = nullptr;  // "确 定"
    QPushButton* cancel_ = nullptr;   // "取 消"
};

}  // namespace tavelund
