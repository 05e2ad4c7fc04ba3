#pragma once

#include <gtest/gtest.h>

#include <iostream>

// Runs the tests the filter selects, and fails when not one of them ran and
// passed: a filter that no longer matches, or a run in which every selected
// test skipped, proves nothing and must not look green.
inline int runSelectedTests()
{
    const int status = RUN_ALL_TESTS();
    if (testing::UnitTest::GetInstance()->successful_test_count() == 0) {
        std::cerr << "no test was selected and passed\n";
        return 1;
    }
    return status;
}
