#include "screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tavrin {
namespace {

class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks with the name of each class from the object's own up to QObject.
QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String(ScreenReaderNotice::staticMetaObject.className()))
        return new NoticeAccessible(static_cast<ScreenReaderNotice*>(object));
    return nullptr;
}

// A notice is exposed as a notification. Installed once, with the first
// notice.
void installNoticeRole()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

} // namespace

void reachScreenReadersStartedLater()
{
    constexpr auto Variable = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
    if (!qEnvironmentVariableIsSet(Variable))
        qputenv(Variable, "1");
}

ScreenReaderNotice::ScreenReaderNotice(QWidget* window) : QLabel(window)
{
    installNoticeRole();
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A combatant's name is read as typed, never as markup.
    setTextFormat(Qt::PlainText);
    hide();
}

void ScreenReaderNotice::announce(const QString& text)
{
    // Hidden first, so that every announcement is a fresh "showing" change.
    hide();
    setText(text);
    show();
}

} // namespace tavrin
