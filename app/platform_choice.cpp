#include "platform_choice.h"

#include <xcb/xcb.h>

#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace tavrin {
namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Runs `probe` on a thread of its own and waits at most `timeout` for its
// verdict. The libraries' own connection calls wait for ever on a server
// that takes the connection and never answers; such a call is left behind,
// blocked on that server until the program ends, its verdict going to a
// state it shares with nobody. The thread runs with every signal blocked: a
// server that hangs up makes a write raise SIGPIPE, which would end the
// program, where the write's error says all. (A child process would do as
// well, but making it and waiting for its end took most of a millisecond.)
template <typename Probe>
Reach withinTime(std::chrono::milliseconds timeout, const Probe& probe)
{
    struct Verdict {
        std::mutex mutex;
        std::condition_variable reached;
        std::optional<bool> answered;
    };
    const auto verdict = std::make_shared<Verdict>();
    std::thread asking;
    // A new thread starts with the mask of the thread that makes it.
    sigset_t all{};
    sigset_t before{};
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        asking = std::thread([verdict, probe] {
            const bool answered = probe();
            const std::lock_guard lock(verdict->mutex);
            verdict->answered = answered;
            verdict->reached.notify_one();
        });
    } catch (const std::system_error&) {
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!asking.joinable())
        return probe() ? Reach::Answers : Reach::Unreachable;
    std::unique_lock lock(verdict->mutex);
    if (!verdict->reached.wait_for(lock, timeout, [&verdict] { return verdict->answered.has_value(); })) {
        lock.unlock();
        asking.detach();
        return Reach::Silent;
    }
    const bool answered = *verdict->answered;
    lock.unlock();
    asking.join();
    return answered ? Reach::Answers : Reach::Unreachable;
}

// A compositor listens on a Unix socket: WAYLAND_DISPLAY itself when it is a
// path, otherwise that name in XDG_RUNTIME_DIR.
std::optional<std::string> waylandSocketPath(const std::string& display)
{
    if (startsWith(display, "/"))
        return display;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty())
        return std::nullopt;
    return runtime + "/" + display;
}

std::optional<std::string> x11Problem(const DisplayFacts& facts)
{
    if (facts.x11Display.empty())
        return "no X11 display: DISPLAY is not set";
    switch (facts.x11) {
    case Reach::Answers: return std::nullopt;
    case Reach::Silent: return "the X11 display " + quoted(facts.x11Display) + " does not answer";
    case Reach::Unreachable: break;
    }
    return "cannot open the X11 display " + quoted(facts.x11Display);
}

std::optional<std::string> waylandProblem(const DisplayFacts& facts)
{
    if (facts.waylandDisplay.empty())
        return "no Wayland display: WAYLAND_DISPLAY is not set";
    switch (facts.wayland) {
    case Reach::Answers: return std::nullopt;
    case Reach::Silent: return "the Wayland display " + quoted(facts.waylandDisplay) + " does not answer";
    case Reach::Unreachable: break;
    }
    return "cannot reach the Wayland display " + quoted(facts.waylandDisplay);
}

} // namespace

std::vector<PlatformEntry> platformEntries(const std::string& variable)
{
    std::vector<PlatformEntry> entries;
    std::string_view rest = variable;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The name, before the first option; Qt skips an entry without one.
        std::string_view name = entry;
        while (!name.empty() && name.front() == ':')
            name.remove_prefix(1);
        name = name.substr(0, name.find(':'));
        if (name.empty())
            continue;
        std::string lower(name);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        entries.push_back({std::string(entry), lower});
    }
    return entries;
}

bool supportedPlatform(const std::string& name)
{
    return name == "xcb" || name == "wayland";
}

PlatformChoice choosePlatform(const DisplayFacts& facts)
{
    const std::vector<PlatformEntry> entries = platformEntries(facts.chosenPlatform);
    if (!entries.empty()) {
        for (const PlatformEntry& entry : entries) {
            if (!supportedPlatform(entry.name))
                return {{},
                        facts.platformSetting + " names the platform " + quoted(entry.text) +
                            ", which this program does not run on (it runs on xcb and wayland)",
                        BadSettingStatus};
        }
        std::string problems;
        bool triedX11 = false;
        bool triedWayland = false;
        for (const PlatformEntry& entry : entries) {
            const bool x11 = entry.name == "xcb";
            const auto problem = x11 ? x11Problem(facts) : waylandProblem(facts);
            if (!problem)
                return {entries.size() == 1 ? std::string() : entry.text, std::nullopt};
            bool& tried = x11 ? triedX11 : triedWayland;
            if (!tried)
                problems += (problems.empty() ? "" : "; ") + *problem;
            tried = true;
        }
        return {{}, problems};
    }

    const bool x11 = !facts.x11Display.empty();
    const bool wayland = !facts.waylandDisplay.empty();
    if (x11 && facts.x11 == Reach::Answers)
        return {"xcb", std::nullopt};
    if (wayland && facts.wayland == Reach::Answers)
        return {"wayland", std::nullopt};

    if (x11 && wayland) {
        if (facts.x11 == Reach::Unreachable && facts.wayland == Reach::Unreachable)
            return {{},
                    "cannot open the X11 display " + quoted(facts.x11Display) + " nor reach the Wayland display " +
                        quoted(facts.waylandDisplay)};
        return {{}, *x11Problem(facts) + "; " + *waylandProblem(facts)};
    }
    if (x11)
        return {{}, x11Problem(facts)};
    if (wayland)
        return {{}, waylandProblem(facts)};
    return {{}, "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"};
}

Reach reachX11(const std::string& display, std::chrono::milliseconds timeout)
{
    const auto opens = [display] {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        const bool opened = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return opened;
    };
    // A busy server that is there can turn a new connection away for a
    // moment: its queue of connections waiting to be taken is full (EAGAIN),
    // or it resets one (ECONNRESET). So a display found unreachable is tried
    // once more, a little later, before the program says it cannot open it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const Reach first = withinTime(timeout, opens);
    if (first != Reach::Unreachable)
        return first;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? withinTime(left, opens) : first;
}

Reach reachWayland(const std::string& path, std::chrono::milliseconds timeout)
{
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path))
        return Reach::Unreachable;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    return withinTime(timeout, [address] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // wl_display.sync on the display (object 1, request 0, 12 bytes),
        // with 2 as the id of its callback: a compositor answers with the
        // callback's "done" event.
        const std::array<std::uint32_t, 3> sync = {1, 12U << 16U, 2};
        char answer = 0;
        const bool answered =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::send(fd, sync.data(), sizeof(sync), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(sync)) &&
            ::recv(fd, &answer, 1, 0) == 1;
        ::close(fd);
        return answered;
    });
}

PlatformChoice prepareDisplay(const std::optional<std::string>& commandLinePlatform)
{
    DisplayFacts facts;
    facts.chosenPlatform = commandLinePlatform ? *commandLinePlatform : environment("QT_QPA_PLATFORM");
    if (commandLinePlatform)
        facts.platformSetting = "-platform";
    facts.x11Display = environment("DISPLAY");
    facts.waylandDisplay = environment("WAYLAND_DISPLAY");

    bool triedX11 = false;
    bool triedWayland = false;
    // Tries one display, once; whether it answers.
    const auto tryDisplay = [&](bool x11) {
        if (x11) {
            if (!triedX11 && !facts.x11Display.empty())
                facts.x11 = reachX11(facts.x11Display, AnswerTimeout);
            triedX11 = true;
            return facts.x11 == Reach::Answers;
        }
        if (!triedWayland && !facts.waylandDisplay.empty()) {
            if (const auto path = waylandSocketPath(facts.waylandDisplay))
                facts.wayland = reachWayland(*path, AnswerTimeout);
        }
        triedWayland = true;
        return facts.wayland == Reach::Answers;
    };

    // Only the displays the choice can fall on are tried, in its order, up
    // to the first that answers: those the user listed, else X11 and, when
    // no X server answers, Wayland.
    const std::vector<PlatformEntry> entries = platformEntries(facts.chosenPlatform);
    const bool allSupported = std::all_of(entries.begin(), entries.end(),
                                          [](const PlatformEntry& entry) { return supportedPlatform(entry.name); });
    if (entries.empty()) {
        if (!tryDisplay(true))
            tryDisplay(false);
    } else if (allSupported) {
        for (const PlatformEntry& entry : entries) {
            if (tryDisplay(entry.name == "xcb"))
                break;
        }
    }

    const PlatformChoice choice = choosePlatform(facts);
    // The command line's platform reaches Qt through the variable.
    const std::string platform = choice.platform.empty() ? facts.chosenPlatform : choice.platform;
    if (!choice.problem && !platform.empty())
        ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    return choice;
}

} // namespace tavrin
