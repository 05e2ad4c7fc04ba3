// Start-up of the window against a bare Qt window with the same controls
// that joins the accessibility bus too, side by side.
//
//   startup_benchmark [--runs=N] [--warmup=N] [--settle=MS] [--instructions] [--verbose]
//                     [PROGRAM REFERENCE]
//
// PROGRAM and REFERENCE are command lines (words split at spaces, NAME=VALUE
// words first setting its environment), by default the program and the bare
// window of this build showing the program's icon as the program does
// (`bare_window --with-icon`); docs/startup.md says what was measured with it.
//
// On a private Xvfb with no window manager, a private D-Bus session and its
// accessibility bus, and a home, settings and caches of its own, the two
// programs are started in turn, N times each, the first of a pair swapped
// from pair to pair. Each run is timed from just before the exec to the
// window's MapNotify, seen by this program's own X connection on the root
// window; SETTLE milliseconds later (the first paint) the window is asked
// to close as a window manager asks (WM_DELETE_WINDOW), and the run's
// processor time and peak memory are read from the kernel's accounting of
// the ended process. Prints each figure's median, minimum and maximum, and
// the median of the pairs' ratios, which holds while the machine's speed
// drifts. With --instructions, each run also goes under callgrind, for
// counts of instructions that the machine's load does not move.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double milliseconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

// Starts `argv` with the current environment, and with the NAME=VALUE
// words that come before the program's name, as a shell would; `keepFd`,
// if not -1, is left open in the child as descriptor 3.
pid_t start(const std::vector<std::string>& argv, int keepFd = -1, bool quiet = true)
{
    std::size_t first = 0;
    while (first < argv.size() && argv[first].find('=') != std::string::npos)
        ++first;
    if (first == argv.size())
        fail("no program to start");
    std::vector<char*> args;
    for (std::size_t i = first; i < argv.size(); ++i)
        args.push_back(const_cast<char*>(argv[i].c_str()));
    args.push_back(nullptr);
    std::vector<char*> environment;
    for (std::size_t i = 0; i < first; ++i)
        environment.push_back(const_cast<char*>(argv[i].c_str()));
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view name(*entry, std::strcspn(*entry, "="));
        const bool overridden =
            std::any_of(argv.begin(), argv.begin() + static_cast<std::ptrdiff_t>(first),
                        [name](const std::string& a) { return a.starts_with(name) && a[name.size()] == '='; });
        if (!overridden)
            environment.push_back(*entry);
    }
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        fail("cannot start " + argv[first] + ": " + std::strerror(error));
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The first line a helper writes on the pipe it was given as descriptor 3.
std::string firstLine(int fd, std::chrono::seconds within)
{
    std::string text;
    const auto deadline = Clock::now() + within;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            fail("a helper did not say where it listens");
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        std::array<char, 256> buffer{};
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0)
            fail("a helper ended before saying where it listens");
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return text.substr(0, text.find('\n'));
}

std::string startHelper(std::vector<std::string> argv, pid_t& pid)
{
    std::array<int, 2> fds{};
    if (::pipe(fds.data()) != 0)
        fail("no pipe");
    pid = start(argv, fds[1]);
    ::close(fds[1]);
    std::string line = firstLine(fds[0], 60s);
    ::close(fds[0]);
    return line;
}

bool succeeds(const std::vector<std::string>& argv)
{
    const pid_t pid = start(argv);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A command line as words split at spaces.
std::vector<std::string> words(const std::string& command)
{
    std::vector<std::string> argv;
    std::size_t at = 0;
    while ((at = command.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(command.find(' ', at), command.size());
        argv.push_back(command.substr(at, end - at));
        at = end;
    }
    return argv;
}

xcb_atom_t atom(xcb_connection_t* c, std::string_view name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// The private desktop the runs share.
class Session {
public:
    Session()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-startup-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            fail("no temporary directory");
        dir_ = pattern;
        for (const char* sub : {"home", "cache", "config", "data"})
            std::filesystem::create_directory(dir_ / sub);
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        for (const char* name :
             {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "NO_AT_BRIDGE",
              "QT_ACCESSIBILITY", "SESSION_MANAGER", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
            ::unsetenv(name);

        display_ = ":" + startHelper({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-dpi", "96",
                                      "-nolisten", "tcp", "-noreset"},
                                     xvfb_);
        ::setenv("DISPLAY", display_.c_str(), 1);
        const std::string bus =
            startHelper({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"}, sessionBus_);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        launcher_ = start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"});
        const auto deadline = Clock::now() + 60s;
        while (!succeeds({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                          "org.a11y.Bus.GetAddress"})) {
            if (Clock::now() > deadline)
                fail("the accessibility bus did not start");
            std::this_thread::sleep_for(100ms);
        }

        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            fail("cannot open the private display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        protocols_ = atom(connection_, "WM_PROTOCOLS");
        deleteWindow_ = atom(connection_, "WM_DELETE_WINDOW");
        xcb_flush(connection_);
    }
    ~Session()
    {
        if (connection_)
            xcb_disconnect(connection_);
        stop(launcher_);
        stop(sessionBus_);
        stop(xvfb_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    struct Run {
        double mapMs;   // exec to MapNotify
        double cpuMs;   // user and system time of the whole run
        double peakMiB; // largest resident set
        // Under callgrind: millions of instructions up to the request to map
        // the first window, and in the whole run.
        double toMap = 0, total = 0;
    };

    Run run(const std::string& program, std::chrono::milliseconds settle, bool counted)
    {
        drain();
        std::vector<std::string> argv = words(program);
        const std::filesystem::path counts = dir_ / "counts";
        if (counted) {
            // Callgrind writes what was counted so far when the program
            // first asks the X server to map a window, and the rest at the
            // end; the counts do not depend on the machine's load.
            std::filesystem::remove_all(counts);
            std::filesystem::create_directory(counts);
            const auto name = std::find_if(argv.begin(), argv.end(),
                                           [](const std::string& a) { return a.find('=') == std::string::npos; });
            argv.insert(name, {"valgrind", "--tool=callgrind", "--dump-before=xcb_map_window",
                               "--callgrind-out-file=" + (counts / "run.%p").string()});
        }
        const auto started = Clock::now();
        const pid_t pid = start(argv);
        const std::optional<xcb_window_t> window = awaitMap(pid, started + 30s);
        const auto mapped = Clock::now();
        if (!window) {
            stop(pid);
            fail(program + " mapped no window");
        }
        // The first paint and whatever else the program does once it shows.
        std::this_thread::sleep_for(settle);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = *window;
        message.type = protocols_;
        message.data.data32[0] = deleteWindow_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, *window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);

        rusage usage{};
        int status = 0;
        const auto deadline = Clock::now() + 20s;
        while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
            if (Clock::now() > deadline) {
                stop(pid);
                fail(program + " did not close");
            }
            std::this_thread::sleep_for(2ms);
        }
        Run r{milliseconds(mapped - started), milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
              static_cast<double>(usage.ru_maxrss) / 1024.0};
        if (counted)
            countedIn(counts, pid, r);
        return r;
    }

private:
    // The instructions of process `pid` in the files callgrind wrote:
    // run.PID.1 holds those up to the first map request, run.PID the rest.
    static void countedIn(const std::filesystem::path& counts, pid_t pid, Run& r)
    {
        const auto summary = [](const std::filesystem::path& file) -> std::optional<double> {
            std::FILE* in = std::fopen(file.c_str(), "r");
            if (!in)
                return std::nullopt;
            std::array<char, 512> line{};
            std::optional<double> found;
            while (!found && std::fgets(line.data(), static_cast<int>(line.size()), in))
                if (std::strncmp(line.data(), "summary: ", 9) == 0)
                    found = std::strtod(line.data() + 9, nullptr) / 1e6;
            std::fclose(in);
            return found;
        };
        const std::string base = (counts / ("run." + std::to_string(pid))).string();
        const std::optional<double> before = summary(base + ".1");
        if (!before)
            fail("callgrind counted no map request");
        r.toMap = *before;
        r.total = *before;
        for (const auto& entry : std::filesystem::directory_iterator(counts)) {
            const std::string name = entry.path().string();
            if (name != base + ".1" && (name == base || name.starts_with(base + ".")))
                r.total += summary(entry.path()).value_or(0);
        }
    }

    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // The first top-level window that maps, once `pid` runs.
    std::optional<xcb_window_t> awaitMap(pid_t pid, Clock::time_point deadline)
    {
        const int fd = xcb_get_file_descriptor(connection_);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool isMap = (event->response_type & 0x7fU) == XCB_MAP_NOTIFY;
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                const std::optional<xcb_window_t> found =
                    isMap && map->event == root_ && !map->override_redirect ? std::optional(map->window) : std::nullopt;
                std::free(event);
                if (found)
                    return found;
            }
            if (xcb_connection_has_error(connection_))
                fail("lost the private display");
            if (::waitpid(pid, nullptr, WNOHANG) == pid)
                return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
        }
    }

    std::filesystem::path dir_;
    std::string display_;
    pid_t xvfb_ = 0, sessionBus_ = 0, launcher_ = 0;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t protocols_ = 0, deleteWindow_ = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* figure, const char* unit, const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    const auto [aLow, aHigh] = std::minmax_element(a.begin(), a.end());
    const auto [bLow, bHigh] = std::minmax_element(b.begin(), b.end());
    std::printf("%-14s %8.2f %-3s (%.2f-%.2f)   %8.2f %-3s (%.2f-%.2f)   %6.3f\n", figure, median(a), unit, *aLow,
                *aHigh, median(b), unit, *bLow, *bHigh, median(ratios));
}

int parsed(std::string_view arg, std::string_view option, int low, int high)
{
    const std::string value(arg.substr(option.size()));
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < low || n > high)
        fail("bad value in " + std::string(arg));
    return static_cast<int>(n);
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 21;
    int warmup = 2;
    int settle = 300;
    bool settleGiven = false;
    bool verbose = false;
    bool counted = false;
    std::vector<std::string> programs;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (arg.starts_with("--runs="))
                runs = parsed(arg, "--runs=", 1, 1000);
            else if (arg.starts_with("--warmup="))
                warmup = parsed(arg, "--warmup=", 0, 100);
            else if (arg.starts_with("--settle=")) {
                settle = parsed(arg, "--settle=", 0, 10000);
                settleGiven = true;
            } else if (arg == "--verbose")
                verbose = true;
            else if (arg == "--instructions")
                counted = true;
            else if (arg.starts_with("-"))
                fail("unknown option " + std::string(arg));
            else
                programs.emplace_back(arg);
        }
        if (programs.empty())
            programs = {TAVRIN_PROGRAM, BARE_WINDOW_PROGRAM " --with-icon"};
        if (programs.size() != 2)
            fail("give both programs, or neither");

        // Under callgrind a program runs some fifty times slower.
        if (counted && !settleGiven)
            settle = 3000;
        // The machine's load before and after, and the processors the runs
        // may use (fewer under taskset), go with the figures.
        std::array<double, 3> loadBefore{};
        ::getloadavg(loadBefore.data(), 3);
        Session session;
        for (int i = 0; i < warmup; ++i)
            for (const std::string& program : programs)
                (void)session.run(program, std::chrono::milliseconds(settle), counted);

        std::array<std::vector<double>, 2> map, cpu, peak, toMap, total;
        for (int i = 0; i < runs; ++i) {
            for (int k = 0; k < 2; ++k) {
                const int which = (i % 2 == 0) ? k : 1 - k;
                const Session::Run r =
                    session.run(programs[static_cast<std::size_t>(which)], std::chrono::milliseconds(settle), counted);
                const auto w = static_cast<std::size_t>(which);
                map[w].push_back(r.mapMs);
                cpu[w].push_back(r.cpuMs);
                peak[w].push_back(r.peakMiB);
                toMap[w].push_back(r.toMap);
                total[w].push_back(r.total);
                if (verbose)
                    std::printf("run %2d %-40s map %7.2f ms  cpu %7.2f ms  peak %6.2f MiB\n", i, programs[w].c_str(),
                                r.mapMs, r.cpuMs, r.peakMiB);
            }
        }

        std::array<double, 3> load{};
        ::getloadavg(load.data(), 3);
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int processors = ::sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
        std::printf("%d runs each, alternating; load average %.2f %.2f %.2f before, %.2f %.2f %.2f after; "
                    "%d of %u processors\n",
                    runs, loadBefore[0], loadBefore[1], loadBefore[2], load[0], load[1], load[2], processors,
                    static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN)));
        std::printf("A: %s\nB: %s\n", programs[0].c_str(), programs[1].c_str());
        std::printf("%-14s %-28s   %-28s   %s\n", "median (range)", "A", "B", "A/B");
        report("exec to map", "ms", map[0], map[1]);
        report("processor", "ms", cpu[0], cpu[1]);
        report("peak memory", "MiB", peak[0], peak[1]);
        if (counted) {
            report("instr. to map", "M", toMap[0], toMap[1]);
            report("instr. in all", "M", total[0], total[1]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_benchmark: %s\n", e.what());
        return 1;
    }
    return 0;
}
