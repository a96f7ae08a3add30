// The entry of the desktop tests: GoogleTest over a QApplication on the offscreen platform, so
// the tests (and their discovery at build time) need no display.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
