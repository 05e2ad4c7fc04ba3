#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace tavrin {

// How long the session bus and the accessibility bus may take to answer the
// questions the toolkit's screen-reader bridge asks them at start-up. Live
// ones answer in milliseconds.
inline constexpr std::chrono::milliseconds BusAnswerTimeout{5000};

// The address the check leaves in DBUS_SESSION_BUS_ADDRESS (or
// AT_SPI_BUS_ADDRESS) for a bus that does not answer: a path that is no
// socket refuses the connection at once.
inline constexpr auto NoBus = "unix:path=/dev/null";

// Asks the buses the screen-reader bridge will wait on, while the toolkit
// starts. The toolkit's bridge waits without limit on a bus that takes the
// connection and never answers (a stopped one), with the window not yet
// shown or frozen; asked first, in a process of its own, such a bus leaves
// the window without the bridge and a line on stderr saying so.
//
// Make one before the toolkit starts (the asking process is a copy of this
// one, made while it runs no other thread), and call settle() once the
// application object exists, before the first widget.
class BusCheck {
public:
    BusCheck();
    ~BusCheck();
    BusCheck(const BusCheck&) = delete;
    BusCheck& operator=(const BusCheck&) = delete;

    // Before the application object is made: waits for the session bus's
    // answer where the toolkit asks it while making one (Qt 6.5 and later).
    void settleSession();

    // Waits for the buses' answers, up to BusAnswerTimeout from the start;
    // where one is missing, says so and keeps the bridge off the buses.
    void settle();

private:
    void end();
    // Reads the report until `enough` holds of it, or the process ended;
    // false when the time ran out first.
    bool readUntil(const std::function<bool(const std::string&)>& enough);
    void giveUp(const std::string& line, bool session);

    pid_t child_ = -1;
    int report_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    std::string sessionAddress_;
    std::string reportText_;
};

// Says on stderr, each time it happens while the program runs, that the
// accessibility bus was started anew. Qt's screen-reader bridge joins the bus
// it finds at start-up, or the first one started later, once: it has no way
// to join a new one (Qt 6.4 keeps the connection in its private bridge), so
// screen readers reach the window again only once the program is started
// again. Call once the application object exists.
void reportAccessibilityBusRestarts();

} // namespace tavrin
