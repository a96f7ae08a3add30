#pragma once

#include <gtest/gtest.h>

namespace testing {

// The exit status of a test program whose every case that ran was skipped and none failed: CTest
// then reports it as skipped (SKIP_RETURN_CODE), never as passed, while a failing case among
// skipped ones still fails it.
inline constexpr int kEveryCaseSkipped = 77;

inline int runAllTestsAndTellSkips() {
    const int status = RUN_ALL_TESTS();
    const UnitTest& unit = *UnitTest::GetInstance();
    if (status == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0) {
        return kEveryCaseSkipped;
    }
    return status;
}

}  // namespace testing
