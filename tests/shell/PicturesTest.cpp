/*
 * Builds a table of picture paths with the format and size expected of each, then decodes each one
 * and compares, so a missing, re-encoded or resized picture fails under its own path.
 */
#include "shell/Pictures.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <vector>

namespace tavelund {
namespace {

TEST(PicturesTest, EveryPictureLoadsInItsFormatAndSize) {
    pictures::load();
    struct Case {
        const char* path;
        QByteArray format;
        QSize size;
    };
    std::vector<Case> cases;
    for (const char* icon : pictures::kNavigationIcons) {
        // Compares pointers, not characters: the first entry alone is expected at 256x256, the
        // others at 128x128.
        const bool start = icon == pictures::kNavigationIcons.front();
        cases.push_back({icon, "png", start ? QSize(256, 256) : QSize(128, 128)});
    }
    for (const char* banner : pictures::kBanners) {
        cases.push_back({banner, "jpeg", QSize(695, 38)});
    }
    cases.push_back({pictures::kSplash, "png", QSize(460, 280)});
    cases.push_back({pictures::kExitIcon, "png", QSize(40, 40)});
    cases.push_back({pictures::kWindowIcon, "png", QSize(128, 128)});

    for (const Case& c : cases) {
        QImageReader reader(QString::fromLatin1(c.path));
        EXPECT_EQ(reader.format(), c.format) << c.path;
        const QImage image = reader.read();
        // A failed read gives a null image, so the reader's own error text is added to the
        // failure.
        EXPECT_FALSE(image.isNull()) << c.path << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), c.size) << c.path;
    }
}

}  // namespace
}  // namespace tavelund
