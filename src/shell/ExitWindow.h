#pragma once
// "退出程序？": the modal question before the program ends. "确 定" accepts it, "取 消" (and the
// window's close button) rejects it and changes nothing else.

#include <QDialog>

namespace tavelund {

class ExitWindow : public QDialog {
    Q_OBJECT

public:
    explicit ExitWindow(QWidget* parent = nullptr);
};

}  // namespace tavelund
