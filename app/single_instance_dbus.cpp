// One Tavrin a desktop session: the first start owns the application's name
// on the session bus and answers org.freedesktop.Application.Activate, as
// GNOME's and KDE's applications do; a later start asks it to come to the
// front and ends.

#include "single_instance.h"

#include "bus_check.h"
#include "window_system.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace tavrin {
namespace {

// The application's id (its desktop entry's and AppStream's), as the name
// it owns on the bus, and the object path that id gives.
constexpr auto AppId = "org.tavrin.Tavrin";
constexpr auto AppPath = "/org/tavrin/Tavrin";
constexpr auto AppInterface = "org.freedesktop.Application";

// What the launcher gave this start. Read as the program loads, before Qt
// starts: Qt's X11 platform takes DESKTOP_STARTUP_ID out of the environment
// as it connects.
QString launcherVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QString::fromUtf8(value) : QString();
}
const QString launchersStartupId = launcherVariable("DESKTOP_STARTUP_ID");
const QString launchersActivationToken = launcherVariable("XDG_ACTIVATION_TOKEN");

// The session bus, where there is one that answers: none without an address
// (libdbus would start a bus of its own for it), and none where the start-up
// check found the bus not answering (it then names a bus that refuses at
// once).
bool sessionBusAnswers()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address && std::string_view(address) != NoBus;
}

QString busName()
{
    return QString::fromLatin1(AppId);
}

// Answers the later starts' Activate: the window to the front with the
// keyboard in it. Calls that come before the window exists (two starts at
// once) are answered at once; the window takes the last one's tokens as it
// opens.
class Answerer final : public QDBusVirtualObject {
public:
    void setWindow(QWidget& window)
    {
        window_ = &window;
        if (pending_) {
            pending_ = false;
            WindowSystem::current().bringToFront(window, startupId_, activationToken_);
        }
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(AppInterface) || message.member() != QStringLiteral("Activate") ||
            message.signature() != QStringLiteral("a{sv}"))
            return false;
        const QVariantMap platformData = qdbus_cast<QVariantMap>(message.arguments().constFirst());
        startupId_ = platformData.value(QStringLiteral("desktop-startup-id")).toString();
        activationToken_ = platformData.value(QStringLiteral("activation-token")).toString();
        connection.send(message.createReply());
        if (window_)
            WindowSystem::current().bringToFront(*window_, startupId_, activationToken_);
        else
            pending_ = true;
        return true;
    }

    QString introspect(const QString& /*path*/) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.Application\">"
                              "<method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>"
                              "</method></interface>");
    }

private:
    QPointer<QWidget> window_;
    bool pending_ = false;
    QString startupId_;
    QString activationToken_;
};

Answerer* answerer = nullptr;

// Owns the name, taking it from a running copy that does not answer where
// `takeOver`; the answerer is in place before, so that no call finds the
// name without it.
bool own(QDBusConnection& bus, bool takeOver)
{
    if (!answerer) {
        auto* made = new Answerer;
        if (!bus.registerVirtualObject(QString::fromLatin1(AppPath), made)) {
            delete made;
            return false;
        }
        // Calls are delivered in the answerer's thread: the event loop's,
        // where it goes with any call already on the way.
        made->moveToThread(QCoreApplication::instance()->thread());
        answerer = made;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        busName(),
        takeOver ? QDBusConnectionInterface::ReplaceExistingService : QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::AllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

// Frees the name and the object: a start made as the program ends, or once
// the window is gone, does not wait for an answer that cannot come.
void release(QDBusConnection bus)
{
    bus.unregisterService(busName());
    bus.unregisterObject(QString::fromLatin1(AppPath));
    delete answerer;
    answerer = nullptr;
}

void releaseOnQuit(const QDBusConnection& bus)
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [bus] { release(bus); });
}

// What became of the request for the name, made on a thread: connecting
// to the bus and asking it take round trips to the bus that the program
// need not wait on meanwhile.
enum class Claim { NotMade, Owned, NotOwned, NoBus };
std::thread claiming;
Claim claim = Claim::NotMade;

} // namespace

void lookForRunningCopy()
{
    if (!sessionBusAnswers() || claiming.joinable() || claim != Claim::NotMade)
        return;
    claiming = std::thread([] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface())
            claim = Claim::NoBus;
        else
            claim = own(bus, false) ? Claim::Owned : Claim::NotOwned;
    });
}

bool bringRunningToFront()
{
    if (claiming.joinable())
        claiming.join();
    if (claim == Claim::NoBus || !sessionBusAnswers())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (claim == Claim::Owned) {
        releaseOnQuit(bus);
        return false;
    }

    QDBusMessage activate = QDBusMessage::createMethodCall(
        busName(), QString::fromLatin1(AppPath), QString::fromLatin1(AppInterface), QStringLiteral("Activate"));
    QVariantMap platformData;
    const QString startupId = WindowSystem::current().startupIdToPassOn(launchersStartupId);
    if (!startupId.isEmpty())
        platformData.insert(QStringLiteral("desktop-startup-id"), startupId);
    if (!launchersActivationToken.isEmpty())
        platformData.insert(QStringLiteral("activation-token"), launchersActivationToken);
    activate.setArguments({platformData});

    // The name changes hands only as a copy starts or ends: a call that
    // finds no owner, or an owner that left without answering, is made again.
    // One that does not answer in time is a copy that is stopped or hangs.
    const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(BusAnswerTimeout).count());
    while (!deadline.hasExpired()) {
        if (own(bus, false)) {
            releaseOnQuit(bus);
            return false;
        }
        const QDBusMessage reply =
            bus.call(activate, QDBus::Block, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        if (!deadline.hasExpired())
            QThread::msleep(50);
    }

    const QDBusReply<uint> pid = bus.interface()->servicePid(busName());
    const std::string process = pid.isValid() ? " (process " + std::to_string(pid.value()) + ")" : std::string();
    std::fputs(
        ("tavrin: the Tavrin already running" + process + " does not answer: this one opens a window of its own\n")
            .c_str(),
        stderr);
    if (own(bus, true))
        releaseOnQuit(bus);
    return false;
}

void answerLaterStarts(QWidget& window)
{
    if (!answerer) {
        if (!sessionBusAnswers())
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface() || !own(bus, false))
            return;
        releaseOnQuit(bus);
    }
    answerer->setWindow(window);
    QObject::connect(&window, &QObject::destroyed, [bus = QDBusConnection::sessionBus()] { release(bus); });
}

} // namespace tavrin
