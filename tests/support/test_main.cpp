/*
 * Runs the linked GoogleTest tests and returns their status.
 */
#include "selected_tests.h"

int main(int argc, char* argv[])
{
    // Must precede the run: it reads --gtest_filter.
    testing::InitGoogleTest(&argc, argv);
    return runSelectedTests();
}
