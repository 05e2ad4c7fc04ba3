#include "bus_check.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {
namespace {

// What the asking process reports, a byte at a time as it learns it.
constexpr char SessionAnswers = 'S'; // the session bus let it in
constexpr char NothingToGuard = 'N'; // no accessibility bus to wait on, or one that fails at once
constexpr char LauncherFound = 'L';  // the accessibility bus's launcher is registered, and asked
constexpr char A11yAddress = 'A';    // the accessibility bus's address follows, up to a newline
constexpr char A11yAnswers = 'Y';    // the accessibility bus let it in

// Qt's bridge takes the accessibility bus from AT_SPI_BUS_ADDRESS before it
// asks the session bus anything; given NoBus, the bridge asks nothing and
// stays without a bus.

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

void tell(int fd, const std::string& text)
{
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

// In the asking process: the questions the bridge asks, in its order.
[[noreturn]] void ask(int fd, const std::string& sessionAddress, std::string a11yAddress)
{
    // Its words are of no use to the user; its report says all.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0)
        ::dup2(quiet, STDERR_FILENO);

    if (a11yAddress.empty()) {
        QDBusConnection session =
            QDBusConnection::connectToBus(QString::fromLocal8Bit(sessionAddress), QStringLiteral("tavrin-session"));
        if (!session.isConnected()) {
            tell(fd, std::string(1, NothingToGuard));
            ::_exit(0);
        }
        tell(fd, std::string(1, SessionAnswers));
        const QString service = QStringLiteral("org.a11y.Bus");
        const QDBusReply<bool> registered = session.interface()->isServiceRegistered(service);
        if (!registered.isValid() || !registered.value()) {
            // The bridge watches for a launcher started later.
            tell(fd, std::string(1, NothingToGuard));
            ::_exit(0);
        }
        tell(fd, std::string(1, LauncherFound));
        const QDBusReply<QString> address = session.call(QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/a11y/bus"), service, QStringLiteral("GetAddress")));
        if (!address.isValid() || address.value().isEmpty()) {
            tell(fd, std::string(1, NothingToGuard));
            ::_exit(0);
        }
        a11yAddress = address.value().toStdString();
    }
    tell(fd, A11yAddress + a11yAddress + '\n');
    const QDBusConnection a11y =
        QDBusConnection::connectToBus(QString::fromStdString(a11yAddress), QStringLiteral("tavrin-a11y"));
    tell(fd, std::string(1, a11y.isConnected() ? A11yAnswers : NothingToGuard));
    ::_exit(0);
}

} // namespace

BusCheck::BusCheck() : deadline_(std::chrono::steady_clock::now() + BusAnswerTimeout)
{
    sessionAddress_ = environment("DBUS_SESSION_BUS_ADDRESS");
    const std::string a11yAddress = environment("AT_SPI_BUS_ADDRESS");
    // Without an address the toolkit starts a session bus of its own, as
    // it always has.
    if (sessionAddress_.empty() && a11yAddress.empty())
        return;
    std::array<int, 2> reportPipe{};
    if (::pipe2(reportPipe.data(), O_CLOEXEC) != 0)
        return;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(reportPipe[0]);
        ::close(reportPipe[1]);
        return;
    }
    if (child == 0) {
        ::close(reportPipe[0]);
        ask(reportPipe[1], sessionAddress_, a11yAddress);
    }
    ::close(reportPipe[1]);
    child_ = child;
    report_ = reportPipe[0];
}

BusCheck::~BusCheck()
{
    end();
}

void BusCheck::end()
{
    if (report_ >= 0)
        ::close(report_);
    report_ = -1;
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    child_ = -1;
}

bool BusCheck::readUntil(const std::function<bool(const std::string&)>& enough)
{
    while (report_ >= 0 && !enough(reportText_)) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now()).count();
        pollfd waiting{report_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        std::array<char, 512> chunk{};
        const ssize_t got = ::read(report_, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // Ended, having told all or died trying: nothing to guard
            // against, as only a process still waiting on a bus is.
            end();
            return true;
        }
        reportText_.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return true;
}

void BusCheck::giveUp(const std::string& line, bool session)
{
    end();
    std::fputs(("tavrin: " + line + ": the window opens without the screen reader bridge\n").c_str(), stderr);
    ::setenv("AT_SPI_BUS_ADDRESS", NoBus, 1);
    // Qt from 6.5 on also asks the session bus for the desktop portal's
    // settings while the application object is made.
    if (session)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", NoBus, 1);
}

void BusCheck::settleSession()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (report_ < 0)
        return;
    // The first word says what became of the session bus.
    if (!readUntil([](const std::string& report) { return !report.empty(); }))
        giveUp("the session bus \"" + sessionAddress_ + "\" does not answer", true);
#endif
}

void BusCheck::settle()
{
    if (report_ < 0)
        return;
    const auto parse = [](const std::string& report, std::optional<std::string>* address) {
        bool settled = false;
        for (std::size_t at = 0; at < report.size(); ++at) {
            if (report[at] == NothingToGuard || report[at] == A11yAnswers) {
                settled = true;
            } else if (report[at] == A11yAddress) {
                const auto end = report.find('\n', at);
                if (address)
                    *address = report.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
                at = end == std::string::npos ? report.size() : end;
            }
        }
        return settled;
    };
    if (readUntil([&parse](const std::string& report) { return parse(report, nullptr); })) {
        end();
        return;
    }
    std::optional<std::string> a11yAddress;
    parse(reportText_, &a11yAddress);
    if (!a11yAddress && reportText_.find(LauncherFound) != std::string::npos) {
        // The bridge asks the launcher for the address without waiting,
        // and joins the bus once the launcher answers.
        end();
        std::fputs("tavrin: the accessibility bus launcher (org.a11y.Bus) does not answer: the window opens "
                   "without the screen reader bridge until it answers\n",
                   stderr);
        return;
    }
    if (a11yAddress)
        giveUp("the accessibility bus \"" + *a11yAddress + "\" does not answer", false);
    else
        giveUp("the session bus \"" + sessionAddress_ + "\" does not answer", true);
}

void reportAccessibilityBusRestarts()
{
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.a11y.Bus"), session,
                                            QDBusServiceWatcher::WatchForOwnerChange, QCoreApplication::instance());
    // A launcher that goes away leaves the bridge on a bus that is gone; the
    // one after it starts a new bus.
    auto hadOwner = std::make_shared<bool>(false);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, watcher,
                     [hadOwner](const QString&, const QString& oldOwner, const QString& newOwner) {
                         if (!oldOwner.isEmpty())
                             *hadOwner = true;
                         if (!newOwner.isEmpty() && *hadOwner)
                             std::fputs("tavrin: the accessibility bus started anew: screen readers reach the "
                                        "window again once the program is started again\n",
                                        stderr);
                     });
}

} // namespace tavrin
