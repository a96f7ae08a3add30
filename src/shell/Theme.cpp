#include "shell/Theme.h"

#include <QApplication>
#include <QFile>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

// Resources compiled into a static library are registered only on request; Q_INIT_RESOURCE
// must stand outside any namespace.
static void loadThemeResources() {
    Q_INIT_RESOURCE(theme);
}

namespace tavelund {
namespace {

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The colours of one section of palette.ini into `groups` of `palette`.
void readPaletteSection(QSettings& file, const QString& section,
                        std::initializer_list<QPalette::ColorGroup> groups, QPalette& palette) {
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    file.beginGroup(section);
    for (const QString& key : file.childKeys()) {
        bool known = false;
        const int role = roles.keyToValue(key.toLatin1().constData(), &known);
        const QColor colour = QColor::fromString(file.value(key).toString());
        if (!known || !colour.isValid()) {
            continue;
        }
        for (const QPalette::ColorGroup group : groups) {
            palette.setColor(group, static_cast<QPalette::ColorRole>(role), colour);
        }
    }
    file.endGroup();
}

QPalette carriedPalette(const QPalette& plain) {
    QPalette palette = plain;
    QSettings file(QStringLiteral(":/theme/palette.ini"), QSettings::IniFormat);
    readPaletteSection(file, QStringLiteral("all"),
                       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}, palette);
    readPaletteSection(file, QStringLiteral("disabled"), {QPalette::Disabled}, palette);
    return palette;
}

// Every role of every group set, so that the palette is taken whole wherever it is set.
QPalette wholePalette(QPalette palette) {
    palette.setResolveMask(~QPalette::ResolveMask{0});
    return palette;
}

}  // namespace

Theme::Theme() {
    loadThemeResources();
    carriedStyleSheet_ = readResource(QStringLiteral(":/theme/theme.qss"));
}

Theme::~Theme() {
    if (!attached_) {
        return;
    }
    qApp->setStyleSheet(plainStyleSheet_);
    QApplication::setStyle(plainStyleName_);
    QApplication::setPalette(plainPalette_);
}

void Theme::attach(const ColourAdjustment& adjustment) {
    if (!attached_) {
        plainStyleName_ = QApplication::style()->name();
        plainStyleSheet_ = qApp->styleSheet();
        plainPalette_ = QApplication::palette();
        // Fusion draws every control from the palette, so the palette's colours are the look.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        carriedPalette_ = carriedPalette(QApplication::style()->standardPalette());
        attached_ = true;
    }
    adjust(adjustment);
}

void Theme::adjust(const ColourAdjustment& adjustment) {
    adjustment_ = adjustment;
    if (attached_) {
        apply();
    }
}

void Theme::exclude(QWidget& widget) {
    excluded_.emplace_back(&widget);
    keepExcludedPlain();
}

QString Theme::styleSheet() const {
    static const QRegularExpression kColour(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    QString sheet;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : kColour.globalMatch(carriedStyleSheet_)) {
        sheet += QStringView(carriedStyleSheet_).mid(from, match.capturedStart() - from);
        sheet += adjustColour(QColor::fromString(match.capturedView()), adjustment_)
                     .name(QColor::HexRgb);
        from = match.capturedEnd();
    }
    sheet += QStringView(carriedStyleSheet_).mid(from);
    return sheet;
}

QPalette Theme::palette() const {
    QPalette palette = carriedPalette_;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setColor(g, r, adjustColour(carriedPalette_.color(g, r), adjustment_));
        }
    }
    return palette;
}

void Theme::apply() const {
    // The sheet first: setting the first one changes the application's style, which would take
    // back a palette set before it.
    qApp->setStyleSheet(styleSheet());
    QApplication::setPalette(palette());
    keepExcludedPlain();
}

void Theme::keepExcludedPlain() const {
    // A new style sheet polishes every widget again and gives each back the palette it had
    // before the sheet's last polish, which may be the theme's: the plain one is set anew.
    const QPalette plain = wholePalette(attached_ ? plainPalette_ : QApplication::palette());
    for (const QPointer<QWidget>& widget : excluded_) {
        if (widget) {
            widget->setPalette(plain);
        }
    }
}

QColor adjustColour(const QColor& colour, const ColourAdjustment& adjustment) {
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    colour.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);

    if (hue >= 0) {  // negative: a grey, which has no hue to turn
        hue = std::fmod(hue + static_cast<float>(adjustment.hue) / 360.0f, 1.0f);
        if (hue < 0) {
            hue += 1.0f;
        }
    }
    const float saturationScale = std::max(0.0f, 1.0f + adjustment.saturation / 100.0f);
    saturation = std::min(1.0f, saturation * saturationScale);
    const float brightness = std::clamp(adjustment.brightness / 100.0f, -1.0f, 1.0f);
    lightness += brightness >= 0 ? (1.0f - lightness) * brightness : lightness * brightness;

    return QColor::fromHslF(hue, saturation, lightness, alpha).toRgb();
}

}  // namespace tavelund
