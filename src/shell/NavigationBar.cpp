#include "shell/NavigationBar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>

#include <utility>

#include "shell/QtText.h"

namespace tavelund {
namespace {

constexpr int kGap = 5;  // space to the left of every button
constexpr double kHitTolerance = 1e-7;
constexpr double kCorner = 5;  // rounded corners are 90° arcs of a 5 x 5 square

QColor white(int alpha) {
    return QColor(255, 255, 255, alpha);
}
QColor black(int alpha) {
    return QColor(0, 0, 0, alpha);
}

QPainterPath roundedPath(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, kCorner / 2, kCorner / 2);
    return path;
}

// Rounded at the two top corners only and open at the bottom (filling closes it).
QPainterPath topRoundedPath(const QRectF& rect) {
    QPainterPath path;
    path.moveTo(rect.bottomLeft());
    path.arcTo(QRectF(rect.left(), rect.top(), kCorner, kCorner), 180, -90);
    path.arcTo(QRectF(rect.right() - kCorner, rect.top(), kCorner, kCorner), 90, -90);
    path.lineTo(rect.bottomRight());
    return path;
}

// Fills the top-rounded shape over `rect` with white running from one alpha at its top to
// another at its bottom.
void fillTopRounded(QPainter& painter, const QRectF& rect, int topAlpha, int bottomAlpha) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, white(topAlpha));
    gradient.setColorAt(1, white(bottomAlpha));
    painter.fillPath(topRoundedPath(rect), gradient);
}

// A 1-pixel outline whose straight edges cover exactly the pixels at the rectangle's whole
// coordinates (pixel centres lie half a pixel in).
void strokeOutline(QPainter& painter, const QRectF& rect, const QColor& colour) {
    painter.strokePath(roundedPath(rect.translated(0.5, 0.5)), QPen(colour, 1));
}

void strokeOutlines(QPainter& painter, const QRectF& button, int innerAlpha) {
    const double l = button.left(), w = button.width(), h = button.height();
    strokeOutline(painter, QRectF(l, 0, w - 1, h - 1), black(60));
    strokeOutline(painter, QRectF(l + 1, 1, w - 3, h - 3), white(innerAlpha));
}

void preparePainter(QPainter& painter) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
}

}  // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent), captionFont_(chineseFont(12)) {
    // Every paint covers the whole bar from the off-screen drawing: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void NavigationBar::attach(QSize buttonSize, QColor captionColour, QColor backgroundColour) {
    buttonWidth_ = buttonSize.width();
    buttonHeight_ = buttonSize.height();
    captionColour_ = captionColour;
    backgroundColour_ = backgroundColour;
    invalidate();
}

void NavigationBar::setClickHandler(ClickHandler handler) {
    clickHandler_ = std::move(handler);
}

void NavigationBar::addButton(const NavigationButton& button) {
    const int side = qRound(iconSide());
    QImage icon;
    if (!button.picture.isNull()) {
        icon = button.picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    buttons_.push_back({std::move(icon), button.caption});
    if (selected_ == 0) {
        selected_ = 1;
    }
    invalidate();
}

void NavigationBar::addSeparator(int afterButton) {
    separators_.push_back(afterButton);
    invalidate();
}

void NavigationBar::invalidate() {
    fullRedrawDue_ = true;
    update();
}

QRect NavigationBar::buttonRect(int number) const {
    if (number < 1 || number > buttonCount()) {
        return {};
    }
    return QRect((number - 1) * buttonWidth_ + number * kGap, 0, buttonWidth_, buttonHeight_);
}

void NavigationBar::paintEvent(QPaintEvent* event) {
    if (fullRedrawDue_) {
        fullRedraw();
    }
    const QRect drawn(QPoint(0, 0), drawing_.deviceIndependentSize().toSize());
    QPainter painter(this);
    // The paint is opaque, so nothing lies below it: where the host sticks out beyond the drawing
    // (past its parent's width) it gets the background, not whatever the target held.
    for (const QRect& rest : QRegion(event->rect()).subtracted(drawn)) {
        painter.fillRect(rest, backgroundColour_);
    }
    const QRect area = event->rect() & drawn;
    if (area.isEmpty()) {
        return;
    }
    const qreal ratio = drawing_.devicePixelRatio();
    painter.drawImage(
        QRectF(area), drawing_,
        QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
}

void NavigationBar::resizeEvent(QResizeEvent*) {
    fullRedrawDue_ = true;
}

void NavigationBar::mouseMoveEvent(QMouseEvent* event) {
    hover(event->position().x());
}

void NavigationBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = rect().contains(event->position().toPoint()) ? hitTest(event->position().x()) : 0;
    if (pressed_ != 0) {
        redrawButton(pressed_, Look::Pressed);
    }
}

// The bar holds the pointer from the press on, so the release may lie anywhere: only one on the
// button that was pressed clicks it.
void NavigationBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ == 0) {
        return;
    }
    const int pressed = std::exchange(pressed_, 0);
    const QPointF at = event->position();
    if (rect().contains(at.toPoint()) && hitTest(at.x()) == pressed) {
        choose(pressed);
    } else {
        redrawButton(pressed, pressed == hot_ ? Look::Hot : Look::Plain);
    }
}

void NavigationBar::leaveEvent(QEvent*) {
    hot_ = 0;
    hotChange(0);
}

void NavigationBar::fullRedraw() {
    fullRedrawDue_ = false;
    const QSize size = barSize();
    if (size.isEmpty()) {
        drawing_ = QImage();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    drawing_ = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    drawing_.setDevicePixelRatio(ratio);
    QPainter painter(&drawing_);
    preparePainter(painter);
    drawBackground(painter);
    // The button under the pointer keeps its hot look, so the next move need not restore it.
    for (int number = 1; number <= buttonCount(); ++number) {
        drawButton(painter, number, number == hot_ ? Look::Hot : Look::Plain);
    }
    drawnHot_ = hot_;
}

double NavigationBar::iconSide() const {
    return (buttonHeight_ - 13) * 0.8;
}

// The bar spans its parent's width (the host may stick out beyond it) and its own height.
QSize NavigationBar::barSize() const {
    return QSize(parentWidget() != nullptr ? parentWidget()->width() : width(), height());
}

int NavigationBar::hitTest(double x) const {
    for (int number = 1; number <= buttonCount(); ++number) {
        const double left = buttonRect(number).left();
        if (x - left > kHitTolerance && left + buttonWidth_ - x > kHitTolerance) {
            return number;
        }
    }
    return 0;
}

void NavigationBar::hover(double x) {
    hot_ = hitTest(x);
    if (hot_ != drawnHot_) {
        hotChange(hot_);
    }
}

void NavigationBar::hotChange(int number) {
    if (drawnHot_ != 0) {
        redrawButton(std::exchange(drawnHot_, 0));
    }
    if (number >= 1 && number <= buttonCount()) {
        redrawButton(number, Look::Hot);
        drawnHot_ = number;
    }
}

void NavigationBar::select(int number) {
    if (number >= 1 && number <= buttonCount()) {
        choose(number);
    }
}

void NavigationBar::choose(int number) {
    const int previous = std::exchange(selected_, number);
    if (previous != number) {
        redrawButton(previous);
    }
    redrawButton(number);
    if (clickHandler_ && (previous != number || number == actionButton_)) {
        clickHandler_(number);
    }
}

void NavigationBar::redrawButton(int number, Look look) {
    if (number < 1 || number > buttonCount()) {
        return;
    }
    // A due full redraw comes first, or it would wipe out the look drawn here (a press that
    // activates the window must still show).
    if (fullRedrawDue_) {
        fullRedraw();
    }
    if (drawing_.isNull()) {
        return;
    }
    const QRect place = buttonRect(number);
    QPainter painter(&drawing_);
    preparePainter(painter);
    painter.setClipRect(place);
    painter.fillRect(place, backgroundColour_);
    drawButton(painter, number, look);
    painter.end();
    update(place);
}

void NavigationBar::drawBackground(QPainter& painter) const {
    painter.fillRect(QRect(QPoint(0, 0), barSize()), backgroundColour_);
    for (int after : separators_) {
        const int x = after * buttonWidth_ + after * kGap + 2;
        // A 1-pixel line from y 4 down to the buttons' bottom.
        painter.fillRect(QRect(x, 4, 1, buttonHeight_ - 4), black(80));
    }
}

void NavigationBar::drawButton(QPainter& painter, int number, Look look) const {
    const QRectF button(buttonRect(number));
    if (look == Look::Pressed) {
        drawPressedLook(painter, button);
    } else if (number == selected_) {
        drawSelectedLook(painter, button);
    } else if (look == Look::Hot) {
        drawHotLook(painter, button);
    }
    drawIconAndCaption(painter, button, buttons_[number - 1]);
}

void NavigationBar::drawHotLook(QPainter& painter, const QRectF& button) const {
    const double l = button.left(), w = button.width(), h = button.height();
    fillTopRounded(painter, QRectF(l + 1, 1, w - 3, (h - 2) / 2), 120, 40);

    // The glow over the upper half of an ellipse near the bottom edge, brightest at the middle
    // of the bottom edge and fading out towards the arc.
    const QRectF ellipse(l + 1, 0.65 * h, w - 3, 0.65 * h);
    QPainterPath arc;
    arc.arcMoveTo(ellipse, 180);
    arc.arcTo(ellipse, 180, -180);
    arc.closeSubpath();
    QRadialGradient glow(QPointF(0, 0), 1);
    glow.setColorAt(0, white(150));
    glow.setColorAt(1, white(0));
    QBrush brush(glow);
    // Stretched so that alpha 0 falls on the arc's top and on its ends.
    brush.setTransform(
        QTransform::fromTranslate(l + w / 2, h).scale(ellipse.width() / 2, h - ellipse.top()));
    painter.fillPath(arc, brush);

    strokeOutlines(painter, button, 170);
}

void NavigationBar::drawSelectedLook(QPainter& painter, const QRectF& button) const {
    strokeOutlines(painter, button, 80);
    fillTopRounded(painter, QRectF(button.left() + 1, 1, button.width() - 3, button.height() / 2),
                   100, 0);
}

void NavigationBar::drawPressedLook(QPainter& painter, const QRectF& button) const {
    strokeOutlines(painter, button, 80);
    fillTopRounded(painter, QRectF(button.left() + 1, 1, button.width() - 3, button.height() - 3),
                   0, 100);
}

void NavigationBar::drawIconAndCaption(QPainter& painter, const QRectF& button,
                                       const Button& content) const {
    const double l = button.left(), w = button.width(), h = button.height();
    const double m = iconSide();
    if (!content.icon.isNull()) {
        painter.drawImage(QRectF(l + (w - m) / 2, 0.05 * h, m, m), content.icon);
    }
    painter.setFont(captionFont_);
    painter.setPen(captionColour_);
    painter.drawText(QRectF(l, m + 0.05 * h + 2, w, h - m),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, content.caption);
}

}  // namespace tavelund
