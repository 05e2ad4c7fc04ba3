#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tavrin {

// What a command line asks of the program. Only a lone --help or --version
// is answered without a window; every other command line opens the window
// as ever, Qt's own options (-platform xcb and the like) going to Qt.
enum class Request { OpenWindow, Help, Version };

[[nodiscard]] Request readRequest(int argc, const char* const* argv);

// The text that answers Help or Version for a program of the given version;
// empty for OpenWindow.
[[nodiscard]] std::string answerText(Request request, std::string_view version);

// Answers a --help or --version on `out` before anything else starts, with
// no display needed, and gives the exit status: 0, or 1 with a line on `err`
// when the answer could not be written. Nothing for a command line that
// opens the window.
[[nodiscard]] std::optional<int> answerCommandLine(int argc, const char* const* argv, std::string_view version,
                                                   std::ostream& out, std::ostream& err);

} // namespace tavrin
