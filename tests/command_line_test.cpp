// What the program makes of its command line before it opens anything: a
// lone --help or --version is answered on standard output, anything else
// opens the window and leaves Qt's options to Qt. The texts expected are
// written out here by hand.

#include "command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using tavrin::Request;

namespace {

// One row of the table, run through both parameterised tests below; `name` also becomes part of
// the test's name, by way of caseName.
struct Case {
    const char* name;
    // Neither the program's name nor the closing null belongs here: commandLine adds both.
    std::vector<const char*> arguments; // after the program's name
    Request request;
};

// Help and Version are expected only where the option is the sole argument, spelled exactly. So
// `--help --version` opens the window, and so does `--help` standing where a Qt option's value
// would.
const Case cases[] = {
    {"no arguments", {}, Request::OpenWindow},
    {"help", {"--help"}, Request::Help},
    {"version", {"--version"}, Request::Version},
    {"a Qt option and its value", {"-platform", "xcb"}, Request::OpenWindow},
    {"a Qt option", {"-reverse"}, Request::OpenWindow},
    {"help after a Qt option", {"-platform", "--help"}, Request::OpenWindow},
    {"help with more", {"--help", "--version"}, Request::OpenWindow},
    {"version with more", {"--version", "extra"}, Request::OpenWindow},
    {"an abbreviation", {"--vers"}, Request::OpenWindow},
    {"another case", {"--HELP"}, Request::OpenWindow},
    {"one dash", {"-version"}, Request::OpenWindow},
    {"an empty argument", {""}, Request::OpenWindow},
};

class CommandLine : public testing::TestWithParam<Case> {};

// Lays the arguments out as main receives them. The vector holds only pointers, here to string
// literals, and must outlive the use of its data().
std::vector<const char*> commandLine(const Case& c)
{
    std::vector<const char*> argv{"tavrin"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // argv[argc] is null by the language's rule, and argc does not count it. Callers therefore
    // pass size() - 1: for `--help` the vector holds three entries and argc is 2.
    argv.push_back(nullptr);
    return argv;
}

TEST_P(CommandLine, AsksWhatItSays)
{
    const auto argv = commandLine(GetParam());
    EXPECT_EQ(tavrin::readRequest(static_cast<int>(argv.size()) - 1, argv.data()), GetParam().request);
}

TEST_P(CommandLine, AnswersOnlyHelpAndVersion)
{
    const auto argv = commandLine(GetParam());
    std::ostringstream out;
    std::ostringstream err;
    const auto status = tavrin::answerCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), "3.2.1", out, err);
    switch (GetParam().request) {
    case Request::OpenWindow:
        // No status means that the program goes on to open its window, so nothing may have been
        // printed either.
        EXPECT_FALSE(status.has_value());
        EXPECT_EQ(out.str(), "");
        break;
    case Request::Help:
        // An empty optional never equals 0, so this also fails when no answer was given.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.str(), "Usage: tavrin [--help | --version]\n"
                             "Tavrin keeps the turn order of a battle among up to ten combatants in one\n"
                             "small window. It takes no other arguments; Qt's own options, such as\n"
                             "-platform xcb, go to Qt.\n"
                             "  --help     print this help and exit\n"
                             "  --version  print the version and exit\n"
                             "The manual: man tavrin\n");
        break;
    case Request::Version:
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.str(), "tavrin 3.2.1\n");
        break;
    }
    EXPECT_EQ(err.str(), "");
}

// GoogleTest accepts only letters, digits and underscores here, and the names must stay distinct
// after the change: "one dash" becomes "one_dash".
std::string caseName(const testing::TestParamInfo<Case>& param)
{
    std::string name = param.param.name;
    // The cast matters because isalnum is undefined for a negative char.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(cases), caseName);

// An answer that cannot be written is a failure, said on the error stream.
TEST(CommandLineOutput, FailedWriteIsStatusOne)
{
    for (const char* option : {"--help", "--version"}) {
        const char* argv[] = {"tavrin", option, nullptr};
        std::ostringstream out;
        // With badbit set beforehand, every insertion fails and nothing reaches the stream.
        out.setstate(std::ios::badbit);
        std::ostringstream err;
        EXPECT_EQ(tavrin::answerCommandLine(2, argv, "3.2.1", out, err), 1) << option;
        EXPECT_EQ(err.str(), "tavrin: cannot write to standard output\n") << option;
    }
}

} // namespace
