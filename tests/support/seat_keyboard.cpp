/*
 * Turns key combinations and text into input, either by running xdotool or by calling Mutter's
 * remote-desktop interface over D-Bus. The Mutter keyboard creates a session in its constructor
 * and keeps its object path, to which Start, the key events and finally Stop are sent. Failed
 * D-Bus calls are recorded as test failures without ending the test.
 */
#include "seat_keyboard.h"

#include "desktop_seat.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {

void XTestKeyboard::press(const QString& combination)
{
    atSeat(QStringLiteral("xdotool"), {"key", combination});
}

void XTestKeyboard::type(const QString& text)
{
    atSeat(QStringLiteral("xdotool"), {"type", "--delay", "30", text});
}

MutterKeyboard::MutterKeyboard()
    : bus_(QDBusConnection::connectToBus(qEnvironmentVariable("TAVRIN_COMPOSITOR_BUS"),
                                         QStringLiteral("tavrin-compositor-bus")))
{
    EXPECT_TRUE(bus_.isConnected()) << "no compositor bus in TAVRIN_COMPOSITOR_BUS: "
                                    << bus_.lastError().message().toStdString();
    const QDBusMessage created = bus_.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
        QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession")));
    EXPECT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    // Without a session path call() returns early, so a failed creation is not reported again for
    // each key.
    if (created.type() == QDBusMessage::ReplyMessage && !created.arguments().isEmpty())
        session_ = created.arguments().constFirst().value<QDBusObjectPath>().path();
    call(QStringLiteral("Start"), {});
}

MutterKeyboard::~MutterKeyboard()
{
    // Stop needs the connection, so it goes first; Qt then keeps the connection open until bus_ is
    // destroyed too.
    call(QStringLiteral("Stop"), {});
    QDBusConnection::disconnectFromBus(QStringLiteral("tavrin-compositor-bus"));
}

void MutterKeyboard::press(const QString& combination)
{
    std::vector<std::uint32_t> keysyms;
    for (const QString& name : combination.split(QLatin1Char('+')))
        keysyms.push_back(keysym(name));
    // Keys go down in the order named and come up in reverse, so modifiers are held around the
    // last key: "ctrl+alt+Tab" releases Tab, Alt, then Control.
    for (const std::uint32_t k : keysyms)
        key(k, true);
    for (auto k = keysyms.rbegin(); k != keysyms.rend(); ++k)
        key(*k, false);
}

void MutterKeyboard::type(const QString& text)
{
    for (const QChar c : text) {
        key(c.unicode(), true);
        key(c.unicode(), false);
    }
}

// Names match exactly, case included: "Tab" is found, "tab" fails the test and gives 0.
std::uint32_t MutterKeyboard::keysym(const QString& name)
{
    // X11's keysym values (X11/keysymdef.h).
    if (name == QStringLiteral("ctrl"))
        return 0xffe3; // Control_L
    if (name == QStringLiteral("alt"))
        return 0xffe9; // Alt_L
    if (name == QStringLiteral("super"))
        return 0xffeb; // Super_L
    if (name == QStringLiteral("Tab"))
        return 0xff09;
    if (name == QStringLiteral("Escape"))
        return 0xff1b;
    if (name == QStringLiteral("Return"))
        return 0xff0d;
    if (name == QStringLiteral("shift"))
        return 0xffe1; // Shift_L
    ADD_FAILURE() << "no keysym for " << name.toStdString();
    return 0;
}

void MutterKeyboard::key(std::uint32_t keysym, bool pressed)
{
    // The argument types set the D-Bus signature: an unsigned 32-bit integer and a boolean.
    call(QStringLiteral("NotifyKeyboardKeysym"), {QVariant::fromValue(keysym), pressed});
    // Runs the event loop for 30 ms, so this process can handle events between keys.
    QTest::qWait(30);
}

void MutterKeyboard::call(const QString& method, const QVariantList& arguments)
{
    if (session_.isEmpty())
        return;
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), session_,
                                       QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), method);
    message.setArguments(arguments);
    // Blocks until the reply or an error arrives, which keeps the key events in order.
    const QDBusMessage reply = bus_.call(message);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << method.toStdString() << ": " << reply.errorMessage().toStdString();
}

} // namespace tavrin
