// Draws the pictures the program carries (navigation icons, banners, splash, exit and window
// icons) and the icon it installs in the desktop's other sizes (icons/) into a folder, normally
// src/shell/resources:
//
//     cmake --build build/dev --target tavelund_make_pictures
//     build/dev/src/shell/tavelund_make_pictures src/shell/resources
//
// Flat shapes and gradients in the bar's orange; the Chinese texts need a Chinese font
// (fonts-wqy-microhei), and the program refuses to draw boxes in its place.

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <string>

namespace {

const QColor kOrange(179, 71, 24);
const QColor kLightOrange(232, 128, 58);
const QColor kDeepOrange(122, 44, 12);

// Takes the first of the three wanted families that is installed, else the first family Qt lists
// for simplified Chinese. An empty result makes main end with 1 before anything is drawn.
QString chineseFamily() {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& wanted : {QStringLiteral("WenQuanYi Micro Hei"),
                                  QStringLiteral("Noto Sans CJK SC"), QStringLiteral("SimHei")}) {
        if (families.contains(wanted)) {
            return wanted;
        }
    }
    return families.isEmpty() ? QString() : families.first();
}

QFont font(const QString& family, int pixelSize, QFont::Weight weight) {
    QFont result(family);
    // Sized in pixels, not points, so the text fills the same part of a picture whatever the
    // screen's resolution.
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    return result;
}

QImage canvas(int width, int height, const QColor& fill = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be filled even when it is to be
    // transparent.
    image.fill(fill);
    return image;
}

void prepare(QPainter& painter) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
}

// --- navigation icons: white glyphs with a soft shadow, drawn on a 128-unit square ----------

QPainterPath homeGlyph() {
    QPainterPath roof;
    roof.moveTo(64, 14);
    roof.lineTo(118, 62);
    roof.lineTo(104, 62);
    roof.lineTo(104, 112);
    roof.lineTo(24, 112);
    roof.lineTo(24, 62);
    roof.lineTo(10, 62);
    roof.closeSubpath();
    QPainterPath door;
    // The door ends at 74 + 38 = 112, level with the foot of the walls, so cutting it out opens
    // the house at the bottom.
    door.addRoundedRect(QRectF(52, 74, 24, 38), 4, 4);
    return roof.subtracted(door);
}

QPainterPath tagGlyph() {
    QPainterPath tag;
    tag.moveTo(70, 12);
    tag.lineTo(114, 12);
    tag.lineTo(116, 56);
    tag.lineTo(58, 114);
    tag.lineTo(14, 70);
    tag.closeSubpath();
    // Cut out of the tag rather than painted, so whatever lies behind the icon shows through.
    QPainterPath hole;
    hole.addEllipse(QPointF(94, 34), 9, 9);
    return tag.subtracted(hole);
}

QPainterPath listGlyph() {
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(20, 12, 88, 106), 10, 10);
    QPainterPath marks;
    // The bars start at y = 32, 52, 72 and 92, the last ending at 100 on a sheet that reaches 118.
    // Each bullet is centred on its bar: y + 4 is the middle of a bar 8 high.
    for (int row = 0; row < 4; ++row) {
        const double y = 32 + row * 20;
        marks.addEllipse(QPointF(38, y + 4), 5, 5);
        marks.addRoundedRect(QRectF(50, y, 44, 8), 4, 4);
    }
    return sheet.subtracted(marks);
}

QPainterPath shopGlyph() {
    QPainterPath awning;
    awning.moveTo(18, 16);
    awning.lineTo(110, 16);
    awning.lineTo(120, 48);
    // Runs from right to left because the outline has just reached the right edge. For scallop 4,
    // left is 8 + 89.6 = 97.6, so its arc starts at (120, 48), sweeps clockwise through the bottom
    // and ends at (97.6, 48), where scallop 3 starts. Another order would join the arcs with stray
    // lines. The last one ends at (8, 48), and closing the path draws the left edge.
    for (int scallop = 4; scallop >= 0; --scallop) {
        const double left = 8 + scallop * 22.4;
        awning.arcTo(QRectF(left, 38, 22.4, 20), 0, -180);
    }
    awning.closeSubpath();
    QPainterPath body;
    // Starts at y = 58, the lowest point of the scallops, so the gaps between them stay open.
    body.addRect(QRectF(20, 58, 88, 56));
    QPainterPath window;
    window.addRoundedRect(QRectF(30, 68, 38, 26), 3, 3);
    QPainterPath door;
    door.addRoundedRect(QRectF(76, 68, 22, 46), 3, 3);
    return awning.united(body).subtracted(window).subtracted(door);
}

QPainterPath gearGlyph() {
    QPainterPath gear;
    gear.addEllipse(QPointF(64, 64), 40, 40);
    // A tooth is laid out around the origin, pointing up, then rotated and only after that moved
    // to the centre (64, 64). It reaches from radius 30 to 56 and so overlaps the disc of radius
    // 40, which leaves no gap in the union. Eight steps of 45 degrees close the circle.
    for (int tooth = 0; tooth < 8; ++tooth) {
        QPainterPath cog;
        cog.addRoundedRect(QRectF(-11, -56, 22, 26), 4, 4);
        gear = gear.united(QTransform().translate(64, 64).rotate(tooth * 45).map(cog));
    }
    QPainterPath hub;
    hub.addEllipse(QPointF(64, 64), 17, 17);
    return gear.subtracted(hub);
}

// Centres the drawn shape of the letters in `box`, not their line height. addText puts the
// baseline at the origin, so the bounds lie mostly above it: a centre of (20, -30) in a box
// centred on (64, 64) moves the text by (44, 94). The result is a path that can be filled or cut
// out like the other glyphs.
QPainterPath textGlyph(const QString& text, const QRectF& box, const QFont& textFont) {
    QPainterPath letters;
    letters.addText(0, 0, textFont, text);
    const QRectF bounds = letters.boundingRect();
    return QTransform::fromTranslate(box.center().x() - bounds.center().x(),
                                     box.center().y() - bounds.center().y())
        .map(letters);
}

QPainterPath helpGlyph() {
    QPainterPath disc;
    disc.addEllipse(QPointF(64, 64), 52, 52);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPixelSize(76);
    bold.setWeight(QFont::Bold);
    return disc.subtracted(textGlyph(QStringLiteral("?"), QRectF(0, 0, 128, 128), bold));
}

QPainterPath powerGlyph() {
    QPainterPath ring;
    // Moves to the arc's start first; without it, arcTo would draw a line from the origin. The arc
    // runs counter-clockwise from 120 to 420 degrees, which is 60, and leaves a gap of 60 degrees
    // around the top for the bar.
    ring.arcMoveTo(QRectF(18, 22, 92, 92), 120);
    ring.arcTo(QRectF(18, 22, 92, 92), 120, 300);  // open at the top
    // navigationIcon fills paths and does not stroke them, so both lines are turned into outlines
    // 16 units wide.
    QPainterPathStroker stroker;
    stroker.setWidth(16);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath bar;
    bar.moveTo(64, 12);
    bar.lineTo(64, 62);
    return stroker.createStroke(ring).united(stroker.createStroke(bar));
}

QImage navigationIcon(const QPainterPath& glyph, int side) {
    QImage image = canvas(side, side);
    QPainter painter(&image);
    prepare(painter);
    // From here on the units are those of the glyphs: at side 256 one unit is two pixels.
    painter.scale(side / 128.0, side / 128.0);
    // The shadow is painted first so that the face covers all but its edge. Its offset scales with
    // the icon: 2 and 4 pixels at side 128, 4 and 8 at 256.
    painter.fillPath(glyph.translated(2, 4), QColor(60, 20, 0, 90));
    QLinearGradient face(0, 10, 0, 118);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(255, 232, 210));
    painter.fillPath(glyph, face);
    return image;
}

// --- banners, splash, small icons ------------------------------------------------------------

QImage banner(const QString& title, const QString& family) {
    QImage image = canvas(695, 38);
    QPainter painter(&image);
    prepare(painter);
    QLinearGradient ground(0, 0, 695, 0);
    ground.setColorAt(0, QColor(255, 244, 232));
    ground.setColorAt(1, QColor(250, 222, 196));
    // Covers the whole canvas. The banners are saved as JPEG, which keeps no transparency.
    painter.fillRect(image.rect(), ground);
    // Soft rings at the right end.
    painter.setPen(QPen(QColor(255, 255, 255, 120), 6));
    // The centres lie at x = 640, 606 and 572 with radii 26, 32 and 38. All are taller than the
    // banner, so only arcs of them show. No brush is set yet, so they stay unfilled.
    for (int ring = 0; ring < 3; ++ring) {
        painter.drawEllipse(QPointF(640 - ring * 34, 19), 26 + ring * 6, 26 + ring * 6);
    }
    // Drawn after the rings, so that it runs across them unbroken.
    painter.fillRect(QRectF(0, 36, 695, 2), kOrange);
    // Drops the wide white pen of the rings, which would otherwise outline the small bar.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOrange);
    painter.drawRoundedRect(QRectF(14, 9, 5, 20), 2, 2);
    painter.setFont(font(family, 17, QFont::Bold));
    painter.setPen(kDeepOrange);
    // The box is 36 high, which centres the title in the space above the line at the bottom.
    painter.drawText(QRectF(28, 0, 130, 36), Qt::AlignLeft | Qt::AlignVCenter, title);
    return image;
}

QImage splash(const QString& family) {
    QImage image = canvas(460, 280);
    QPainter painter(&image);
    prepare(painter);
    QLinearGradient ground(0, 0, 460, 280);
    ground.setColorAt(0, kOrange);
    ground.setColorAt(1, kLightOrange);
    painter.fillRect(image.rect(), ground);
    painter.setPen(Qt::NoPen);
    // Each circle reaches beyond the canvas and is cut off at its edge: the one at x = 470 even
    // has its centre outside the width of 460.
    for (const auto& [centre, radius] :
         {std::pair{QPointF(400, 40), 110.0}, std::pair{QPointF(470, 250), 90.0},
          std::pair{QPointF(30, 270), 60.0}}) {
        painter.setBrush(QColor(255, 255, 255, 28));
        painter.drawEllipse(centre, radius, radius);
    }
    // The icon is drawn at 256 pixels and reduced to 96; the smooth transform set in prepare keeps
    // its edges even.
    painter.drawImage(QRectF(36, 64, 96, 96), navigationIcon(shopGlyph(), 256));
    painter.setPen(Qt::white);
    painter.setFont(font(QStringLiteral("DejaVu Sans"), 46, QFont::Bold));
    painter.drawText(QRectF(150, 66, 300, 58), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Tavelund"));
    painter.setFont(font(family, 18, QFont::Normal));
    painter.drawText(QRectF(154, 124, 300, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("淘宝宝贝复制 · 数据包生成"));
    // Ends at 236 + 44 = 280, the canvas's lower edge. The version's box is 444 wide and so leaves
    // 16 pixels free at the right.
    painter.fillRect(QRectF(0, 236, 460, 44), QColor(90, 30, 6, 70));
    painter.setFont(font(QStringLiteral("DejaVu Sans"), 14, QFont::Normal));
    painter.drawText(QRectF(0, 236, 444, 44), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("V3.12"));
    return image;
}

// `glyph` must be laid out on the 128-unit square. At side 40 the scale is 0.3125, which turns the
// disc's margin of 4 units into 1.25 pixels.
QImage roundBadge(int side, const QPainterPath& glyph) {
    QImage image = canvas(side, side);
    QPainter painter(&image);
    prepare(painter);
    painter.scale(side / 128.0, side / 128.0);
    // Centred up and to the left of the disc's middle (64, 64), so the light seems to come from
    // there. The radius of 96 reaches past the disc's farthest edge, about 87 away.
    QRadialGradient disc(QPointF(52, 40), 96);
    disc.setColorAt(0, kLightOrange);
    disc.setColorAt(1, kOrange);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(4, 4, 120, 120));
    painter.fillPath(glyph, Qt::white);
    return image;
}

// Drawn on a 128-unit square at `size` pixels: the window's icon, and the installed icon in the
// desktop's sizes.
QImage windowIcon(int size = 128) {
    QImage image = canvas(size, size);
    QPainter painter(&image);
    prepare(painter);
    // Each size is drawn anew from shapes and not reduced from a larger picture. The letter's 92
    // is in units as well: at size 16 the scale is 0.125 and the letter is set at 11.5 pixels.
    painter.scale(size / 128.0, size / 128.0);
    QLinearGradient tile(0, 0, 0, 128);
    tile.setColorAt(0, kLightOrange);
    tile.setColorAt(1, kOrange);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPixelSize(92);
    bold.setWeight(QFont::Bold);
    painter.fillPath(textGlyph(QStringLiteral("T"), QRectF(0, 0, 128, 128), bold), Qt::white);
    return image;
}

bool save(const QImage& image, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    // With no format given, Qt takes it from the name's ending. JPEG gets quality 92, and -1
    // leaves the others at Qt's default.
    const bool saved = image.save(path, nullptr, path.endsWith(QLatin1String(".jpg")) ? 92 : -1);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                 qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the application object is built, which reads it then. The offscreen
    // platform lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Tested after the application is built, since Qt takes the options it knows out of argc and
    // argv. A wrong count ends with 2, a failure to draw or save with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString family = chineseFamily();
    if (family.isEmpty()) {
        std::fprintf(stderr, "no Chinese font installed (fonts-wqy-microhei)\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    const QFont questionFont = [] {
        QFont bold(QStringLiteral("DejaVu Sans"));
        // In units of the 128 square: on the badge of 40 pixels this comes to 84 x 40 / 128 =
        // 26.25 pixels.
        bold.setPixelSize(84);
        bold.setWeight(QFont::Bold);
        return bold;
    }();
    // Each entry holds a function, so a picture is drawn only when its turn to be saved comes.
    // Those that capture by reference use `family` and `questionFont`, which live until main ends.
    const std::pair<const char*, std::function<QImage()>> pictures[] = {
        {"nav-start.png", [] { return navigationIcon(homeGlyph(), 256); }},
        {"nav-single.png", [] { return navigationIcon(tagGlyph(), 128); }},
        {"nav-list.png", [] { return navigationIcon(listGlyph(), 128); }},
        {"nav-shop.png", [] { return navigationIcon(shopGlyph(), 128); }},
        {"nav-settings.png", [] { return navigationIcon(gearGlyph(), 128); }},
        {"nav-help.png", [] { return navigationIcon(helpGlyph(), 128); }},
        {"nav-exit.png", [] { return navigationIcon(powerGlyph(), 128); }},
        {"banner-start.jpg", [&] { return banner(QStringLiteral("开始页面"), family); }},
        {"banner-single.jpg", [&] { return banner(QStringLiteral("单个采集"), family); }},
        {"banner-list.jpg", [&] { return banner(QStringLiteral("列表采集"), family); }},
        {"banner-shop.jpg", [&] { return banner(QStringLiteral("店铺采集"), family); }},
        {"banner-settings.jpg", [&] { return banner(QStringLiteral("下载配置"), family); }},
        {"banner-help.jpg", [&] { return banner(QStringLiteral("使用帮助"), family); }},
        {"splash.png", [&] { return splash(family); }},
        {"exit-icon.png",
         [&] {
             return roundBadge(
                 40, textGlyph(QStringLiteral("?"), QRectF(0, 0, 128, 128), questionFont));
         }},
        {"window-icon.png", [] { return windowIcon(); }},
    };
    bool allSaved = true;
    for (const auto& [name, draw] : pictures) {
        // save stands before `&& allSaved`: the other way round, the first failure would keep all
        // later pictures from being drawn.
        allSaved = save(draw(), folder, name) && allSaved;
    }
    // The installed icon's other sizes; window-icon.png is its 128 x 128.
    folder.mkpath(QStringLiteral("icons"));
    for (const int size : {16, 22, 24, 32, 48, 64, 256}) {
        // Kept in a variable because save takes a plain pointer into it.
        const std::string name = "icons/tavelund-" + std::to_string(size) + ".png";
        allSaved = save(windowIcon(size), folder, name.c_str()) && allSaved;
    }
    return allSaved ? 0 : 1;
}
