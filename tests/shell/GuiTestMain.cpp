// The entry of the desktop tests: GoogleTest over a QApplication, on the offscreen platform unless
// QT_QPA_PLATFORM names another (the screenshots run on an X server), so the tests and their
// discovery at build time need no display.

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/TestMain.h"

// LeakSanitizer's defaults for the desktop tests (the environment may still override them); see
// lsan-suppressions.txt for why thread-local storage stays unscanned.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0:suppressions=" TAVELUND_LSAN_SUPPRESSIONS;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // What the program keeps between runs goes to a folder of this run, never the user's own.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return testing::runAllTestsAndTellSkips();
}
