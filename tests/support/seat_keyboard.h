#pragma once

// Keyboards at the seat that press key combinations and type text: XTEST on
// the seat's X display, or mutter's remote-desktop interface.

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

#include <cstdint>

namespace tavrin {

class SeatKeyboard {
public:
    SeatKeyboard() = default;
    virtual ~SeatKeyboard() = default;
    SeatKeyboard(const SeatKeyboard&) = delete;
    SeatKeyboard& operator=(const SeatKeyboard&) = delete;
    // `combination` as xdotool names it: "ctrl+alt+Tab".
    virtual void press(const QString& combination) = 0;
    virtual void type(const QString& text) = 0;
};

// XTEST on the seat's X display, where the window manager is an X client
// that grabs its keys there.
class XTestKeyboard : public SeatKeyboard {
public:
    void press(const QString& combination) override;
    void type(const QString& text) override;
};

// A compositor sees none of XWayland's XTEST events: its shortcuts take keys
// from its own input devices only. Mutter's remote-desktop interface, on the
// compositor's bus (TAVRIN_COMPOSITOR_BUS), is one: its keys go through
// mutter's shortcuts and then to the focused window, as a keyboard's do. The
// session lasts as long as the connection that made it.
class MutterKeyboard : public SeatKeyboard {
public:
    MutterKeyboard();
    ~MutterKeyboard() override;
    MutterKeyboard(const MutterKeyboard&) = delete;
    MutterKeyboard& operator=(const MutterKeyboard&) = delete;

    void press(const QString& combination) override;
    // Letters and digits, whose keysyms are their Latin-1 codes.
    void type(const QString& text) override;

private:
    static std::uint32_t keysym(const QString& name);
    void key(std::uint32_t keysym, bool pressed);
    void call(const QString& method, const QVariantList& arguments);

    QDBusConnection bus_;
    QString session_;
};

} // namespace tavrin
