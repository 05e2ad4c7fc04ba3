/*
 * Sorts the command line into a request, turns that into text and writes it, with the exit status
 * telling the caller whether to stop or go on.
 */
#include "command_line.h"

namespace tavrin {

Request readRequest(int argc, const char* const* argv)
{
    // The count includes the program's name, so "tavrin --help" gives 2, while "tavrin --help
    // -platform xcb" gives 4 and opens the window. It also keeps argv[1] from being read when
    // absent.
    if (argc != 2)
        return Request::OpenWindow;
    const std::string_view argument = argv[1];
    if (argument == "--help")
        return Request::Help;
    if (argument == "--version")
        return Request::Version;
    return Request::OpenWindow;
}

std::string answerText(Request request, std::string_view version)
{
    switch (request) {
    case Request::Help:
        return "Usage: tavrin [--help | --version]\n"
               "Tavrin keeps the turn order of a battle among up to ten combatants in one\n"
               "small window. It takes no other arguments; Qt's own options, such as\n"
               "-platform xcb, go to Qt.\n"
               "  --help     print this help and exit\n"
               "  --version  print the version and exit\n"
               "The manual: man tavrin\n";
    case Request::Version: return "tavrin " + std::string(version) + "\n";
    // Named rather than left to a default, so compilers can warn when Request gains a value.
    case Request::OpenWindow: break;
    }
    return {};
}

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::string_view version, std::ostream& out,
                                     std::ostream& err)
{
    const Request request = readRequest(argc, argv);
    if (request == Request::OpenWindow)
        return std::nullopt;
    out << answerText(request, version) << std::flush;
    // The flush comes first because a full disk may show only once buffered text is written out.
    if (!out) {
        err << "tavrin: cannot write to standard output\n" << std::flush;
        return 1;
    }
    return 0;
}

} // namespace tavrin
