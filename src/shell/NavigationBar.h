#pragma once
// The picture-button bar across the top of the main window: a row of fixed-size buttons, each a
// picture above its caption. The button under the pointer looks hot, the one under a held left
// button looks pressed, one button is always the selected one, and a click on another button (a
// press and a release of the left button on the same button) is reported to the click handler by
// its number (from 1).
//
// The bar keeps its last drawing in an off-screen image, as wide as the parent. A paint only
// copies from it (a host wider than the parent gets plain background beyond it); the whole bar
// is drawn again only after invalidate() or a size change, and hover, press and selection redraw
// the one button they touch.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace tavelund {

struct NavigationButton {
    QImage picture;
    QString caption;
};

class NavigationBar : public QWidget {
    Q_OBJECT

public:
    using ClickHandler = std::function<void(int number)>;

    explicit NavigationBar(QWidget* parent = nullptr);

    // The bar's looks. Call once, before the first button is added: the pictures are scaled to
    // the icon size that the button height gives.
    void attach(QSize buttonSize, QColor captionColour, QColor backgroundColour);
    // Called with the number of a clicked button that was not selected before the click.
    void setClickHandler(ClickHandler handler);
    // A button that leads to no page (the exit): the handler hears every click on it, as the
    // question it asks may have been declined before.
    void setActionButton(int number) { actionButton_ = number; }
    // Appends a button; the first one added becomes the selected one.
    void addButton(const NavigationButton& button);
    // A separator line after this button number; it may be added before that button exists.
    void addSeparator(int afterButton);
    // Draws the whole bar again at the next paint.
    void invalidate();

    // Selects a button as a click on it does, calling the click handler when it was not
    // selected (the keyboard's way through the bar).
    void select(int number);
    // The selected button's number, 0 before the first button is added.
    int selected() const { return selected_; }

    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    QRect buttonRect(int number) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Draws the background and every button (normal, selected, or hot under the pointer) into
    // the off-screen image, made anew at the bar's size. Virtual so that tests can count calls.
    virtual void fullRedraw();

private:
    // How a button is asked to look; a selected button keeps its selected look when hot.
    enum class Look { Plain, Hot, Pressed };

    struct Button {
        QImage icon;  // already scaled to the icon size
        QString caption;
    };

    QSize barSize() const;
    double iconSide() const;
    int hitTest(double x) const;
    void hover(double x);
    void choose(int number);
    void hotChange(int number);
    // Draws one button into the off-screen image over fresh background and repaints its place.
    void redrawButton(int number, Look look = Look::Plain);
    void drawBackground(QPainter& painter) const;
    void drawButton(QPainter& painter, int number, Look look) const;
    void drawHotLook(QPainter& painter, const QRectF& button) const;
    void drawSelectedLook(QPainter& painter, const QRectF& button) const;
    void drawPressedLook(QPainter& painter, const QRectF& button) const;
    void drawIconAndCaption(QPainter& painter, const QRectF& button, const Button& content) const;

    int buttonWidth_ = 65;
    int buttonHeight_ = 58;
    QColor captionColour_ = Qt::white;
    QColor backgroundColour_ = QColor(179, 71, 24);
    QFont captionFont_;

    std::vector<Button> buttons_;
    std::vector<int> separators_;
    int hot_ = 0;  // the button under the pointer, 0 for none
    int drawnHot_ = 0;
    int selected_ = 0;
    int actionButton_ = 0;  // 0 for none
    int pressed_ = 0;       // the button the left button went down on, 0 for none
    ClickHandler clickHandler_;

    bool fullRedrawDue_ = true;
    QImage drawing_;
};

}  // namespace tavelund
