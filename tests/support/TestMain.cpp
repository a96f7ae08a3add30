// The entry of the test programs that need nothing but GoogleTest.

#include "support/TestMain.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    return testing::runAllTestsAndTellSkips();
}
