#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace tavrin {

// Whether `name` matches the GoogleTest filter pattern `pattern`, where `*`
// stands for any run of characters and `?` for any one.
inline bool matchesPattern(std::string_view pattern, std::string_view name)
{
    if (pattern.empty())
        return name.empty();
    if (pattern.front() == '*')
        return matchesPattern(pattern.substr(1), name) || (!name.empty() && matchesPattern(pattern, name.substr(1)));
    return !name.empty() && (pattern.front() == '?' || pattern.front() == name.front()) &&
           matchesPattern(pattern.substr(1), name.substr(1));
}

// The patterns of the filter's positive part (before any `-`) that select
// no test of this binary: a suite the run names that is not there.
inline std::string patternsSelectingNothing()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    std::istringstream positive(filter.substr(0, filter.find('-')));
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    std::string unmatched;
    for (std::string pattern; std::getline(positive, pattern, ':');) {
        bool selects = false;
        for (int s = 0; s < tests.total_test_suite_count() && !selects; ++s) {
            const testing::TestSuite& suite = *tests.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count() && !selects; ++t) {
                const testing::TestInfo& test = *suite.GetTestInfo(t);
                selects = matchesPattern(pattern, std::string(test.test_suite_name()) + '.' + test.name());
            }
        }
        if (!selects)
            unmatched += (unmatched.empty() ? "" : " ") + pattern;
    }
    return unmatched;
}

} // namespace tavrin

// Runs the tests the filter selects, and fails when not one of them ran and
// passed: a filter that no longer matches, or a run in which every selected
// test skipped, proves nothing and must not look green. Each pattern of the
// filter must select a test, too: a run that names a suite the binary no
// longer has would otherwise pass on the others alone.
inline int runSelectedTests()
{
    const int status = RUN_ALL_TESTS();
    if (testing::UnitTest::GetInstance()->successful_test_count() == 0) {
        std::cerr << "no test was selected and passed\n";
        return 1;
    }
    if (const std::string unmatched = tavrin::patternsSelectingNothing(); !unmatched.empty()) {
        std::cerr << "the filter names what selects no test: " << unmatched << '\n';
        return 1;
    }
    return status;
}
