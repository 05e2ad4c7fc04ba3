#include "battle_window.h"

#include "caption_fit.h"
#include "command_button.h"
#include "focus_ring.h"
#include "form_design.h"
#include "messages.h"
#include "qt_text.h"
#include "screen_reader.h"
#include "text_box.h"
#include "whole_client_area.h"
#include "window_system.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

namespace tavrin {
namespace {

constexpr int ClientWidthTwips = 2175;
constexpr int ClientHeightTwips = 3735;
constexpr int TwipsPerInch = 1440;

// The design's font, and what stands in for it where it is not installed,
// for the agility boxes.
// "Small Fonts" is a narrow bitmap face. Yanone Kaffeesatz, a small package
// that claims none of the desktop's generic families, is as narrow: its
// digits are three pixels wide at the design's size, so four characters
// with a pixel between each fit the 17-pixel agility box, and its decimal
// point stays dark. The faces after it are wider and only fill in.
constexpr auto DesignFontFamily = "Small Fonts";
constexpr qreal BoxPointSize = 6.0;
constexpr qreal HeadingPointSize = 6.75;

// The window is exposed as a window (Orca says "frame"), not as the filler
// Qt makes of a plain widget.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// Qt asks with the name of each class from the object's own up to QObject.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object)
{
    if (className == QLatin1String(BattleWindow::staticMetaObject.className()))
        return new WindowAccessible(static_cast<BattleWindow*>(object));
    return nullptr;
}

void installWindowRole()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleWindow);
        return true;
    }();
    (void)installed;
}

// Where a control stands in the client area, in twips, and its tab index.
struct Placement {
    int left, top, width, height;
    int tabIndex;
};

constexpr Placement placement(Button button)
{
    switch (button) {
    case Button::Restart: return {120, 120, 735, 255, 35};
    case Button::Start: return {960, 120, 1095, 255, 0};
    case Button::Next: return {120, 480, 1935, 375, 4};
    }
    return {};
}

constexpr Placement placement(Heading heading)
{
    switch (heading) {
    case Heading::Name: return {120, 960, 1095, 255, 1};
    case Heading::Agility: return {1320, 960, 255, 255, 2};
    case Heading::Turn: return {1680, 960, 375, 255, 3};
    }
    return {};
}

// Rows stand 240 twips apart from 1320; name, agility and marker share a
// row's top edge.
constexpr int rowTop(RowIndex row)
{
    return 1320 + 240 * (row.number() - 1);
}

constexpr Placement placement(Box box, RowIndex row)
{
    const int n = row.number();
    return box == Box::Name ? Placement{120, rowTop(row), 1095, 195, 3 + 2 * n}
                            : Placement{1320, rowTop(row), 255, 195, 4 + 2 * n};
}

constexpr Placement markerPlacement(RowIndex row)
{
    return {1680, rowTop(row), 375, 195, 24 + row.number()};
}

// What a screen reader calls each control.
QString spokenName(Heading heading)
{
    switch (heading) {
    case Heading::Name: return QStringLiteral("Name column");
    case Heading::Agility: return QStringLiteral("Agility column");
    case Heading::Turn: return QStringLiteral("Turn column");
    }
    return {};
}

QString rowControlName(const QString& column, RowIndex row)
{
    return QStringLiteral("%1, row %2").arg(column).arg(row.number());
}

QString spokenName(Box box, RowIndex row)
{
    return rowControlName(box == Box::Name ? QStringLiteral("Name") : QStringLiteral("Agility"), row);
}

// The design's sizes in a regular, upright, undecorated style.
QFont plain(QFont font, qreal pointSize)
{
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// The narrow face where the program carries one (its Windows build: Windows
// has no such face, and the "Small Fonts" of Windows and Wine come in too
// few sizes to fit four characters apart), loaded the first time it is
// asked for; else nothing, and the desktop's fonts are looked through.
QString carriedFaceFamily()
{
    static const QString family = [] {
        const QString file = QStringLiteral(":/fonts/YanoneKaffeesatz-Regular.otf");
        if (!QFile::exists(file))
            return QString();
        const int id = QFontDatabase::addApplicationFont(file);
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

// Where the platform's font draws none of the window's words (a system with
// no fonts installed at all, whose text would be a row of empty boxes), the
// program's words are drawn in the face it carries, at the platform font's
// size, a pixel apart: set close, its "rn" runs together and "Turn" reads
// "Tum". Where it carries none, or the platform's font has the letters, the
// platform's font stays as it is.
void fillInThePlatformFont()
{
    const QString carried = carriedFaceFamily();
    if (carried.isEmpty())
        return;
    const QFont platform = QApplication::font();
    const QFontMetricsF metrics(platform);
    QString words;
    for (const Button b : Buttons)
        words += toQString(buttonCaption(b));
    for (const Heading h : Headings)
        words += toQString(headingCaption(h));
    words.remove(QLatin1Char(' '));
    if (std::any_of(words.cbegin(), words.cend(), [&metrics](QChar c) { return metrics.inFont(c); }))
        return;
    QFont filled = platform;
    filled.setFamilies({carried});
    filled.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QApplication::setFont(filled);
}

QFont designFont(qreal pointSize)
{
    const QString carried = carriedFaceFamily();
    QFont font(carried.isEmpty() ? QString::fromLatin1(DesignFontFamily) : carried);
    // The stand-ins are the font's own families, not substitutes put in Qt's
    // table for every font: that table is not safe to change while another
    // thread lays out text (prepareFonts).
    if (carried.isEmpty())
        font.setFamilies({QString::fromLatin1(DesignFontFamily), QStringLiteral("Yanone Kaffeesatz"),
                          QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    return plain(font, pointSize);
}

// Names, markers and headings are read as words, in the desktop's own face
// at the design's sizes: the narrow stand-in's "rn" runs together, and
// "Turn" reads "Tum".
QFont readingFont(qreal pointSize)
{
    return plain(QApplication::font(), pointSize);
}

// The theme's icon where the desktop has one installed, else the one the
// program carries, which is read only then: reading it loads Qt's SVG
// engine.
QIcon programIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("org.tavrin.Tavrin"));
    if (!themed.isNull() && !themed.availableSizes().isEmpty())
        return themed;
    return QIcon(QStringLiteral(":/icons/org.tavrin.Tavrin.svg"));
}

char localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
}

// The free area of the screen that holds `centre` (beside panels, where
// there are any); nothing where no screen is known.
std::optional<QRect> freeAreaAt(QPoint centre)
{
    const QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

// Where a frame of `frame`'s size goes to stand centred on `centre`, moved
// as little as it takes to lie wholly within the free area of the screen
// that holds `centre`. A frame larger than the area keeps its right and
// bottom edges in it: the box's button stands there.
QPoint placeOnScreen(const QRect& frame, QPoint centre)
{
    QRect wanted(QPoint(), frame.size());
    wanted.moveCenter(centre);
    const std::optional<QRect> area = freeAreaAt(centre);
    if (!area)
        return wanted.topLeft();
    const auto within = [](int at, int length, int low, int high) {
        return std::max(std::min(low, high - length + 1), std::min(at, high - length + 1));
    };
    return {within(wanted.left(), wanted.width(), area->left(), area->right()),
            within(wanted.top(), wanted.height(), area->top(), area->bottom())};
}

// Qt gives a message box at most half the screen's width and wraps its text
// to that; on a small screen the wrapped text makes the box taller than the
// screen, and its button falls off the bottom. A box whose frame does not
// fit the free area takes the area's whole width, so that its text wraps
// into fewer lines.
void fitIntoFreeArea(QMessageBox& box, const QRect& frame, QPoint centre)
{
    const std::optional<QRect> area = freeAreaAt(centre);
    QLayout* layout = box.layout();
    if (!area || !layout || (frame.width() <= area->width() && frame.height() <= area->height()))
        return;
    const int width = area->width() - (frame.width() - box.width());
    if (width <= box.width())
        return;
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalMinimumSize().height();
    box.setFixedSize(width, height);
}

template <typename Enum>
std::size_t slot(Enum value)
{
    return static_cast<std::size_t>(value);
}

} // namespace

void prepareFonts()
{
    (void)QFontDatabase::families();
    // The families fontconfig offers in place of a face, a few million
    // instructions each, are kept for every thread; font engines only in the
    // thread that loads them. Loading the engines of the table's faces here
    // leaves those lists ready for the window's first layout.
    for (const QFont& font : {readingFont(BoxPointSize), designFont(BoxPointSize)})
        (void)QFontMetricsF(font).height();
}

void readIconTheme()
{
    (void)programIcon();
}

BattleWindow::BattleWindow(std::unique_ptr<RandomSource> random, QWidget* parent)
    : QWidget(parent),
      commands_(*this, localeDecimalSeparator(), std::move(random))
{
    installWindowRole();
    fillInThePlatformFont();
    setObjectName(toQString(WindowName));
    setWindowTitle(toQString(ApplicationTitle));
    // A tool window with a title and a close box where the window manager
    // knows tool windows; elsewhere (Weston's XWayland, native Wayland) an
    // ordinary top-level, which every window manager shows and activates.
    WindowSystem& windowSystem = WindowSystem::current();
    const Qt::WindowFlags kind = windowSystem.knowsToolWindows() ? Qt::Tool : Qt::Window;
    setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // This is the program's only window: closing it must end the program,
    // whatever the flags above make of it.
    setAttribute(Qt::WA_QuitOnClose, true);
    setWindowIcon(programIcon());
    setFixedSize(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));

    buildControls();
    layOutControls();

    connect(commandButton(Button::Start), &CommandButton::commanded, this, &BattleWindow::startBattle);
    connect(commandButton(Button::Next), &CommandButton::commanded, this, &BattleWindow::next);
    connect(commandButton(Button::Restart), &CommandButton::commanded, this, &BattleWindow::restart);

    button(Button::Start)->setFocus(Qt::OtherFocusReason);

    // What Qt cannot say to the window manager is said now, before the
    // window is first shown.
    windowSystem.completeFrameHints(*this);
    windowSystem.keepFromStayingMinimised(*this);
    windowSystem.placeBesideOtherCopies(*this);
    windowSystem.endWhenDestroyedByOthers(*this);
}

int BattleWindow::twipsToPixels(int twips) const
{
    return qRound(twips * logicalDpiX() / static_cast<double>(TwipsPerInch));
}

// The controls as the window opens.
void BattleWindow::buildControls()
{
    for (const Button b : Buttons) {
        auto* pushButton = new CommandButton(toQString(buttonCaption(b)), this);
        pushButton->setObjectName(toQString(buttonName(b)));
        // Enter and Return press the focused button, as Space does.
        pushButton->setAutoDefault(true);
        pushButton->setEnabled(openingEnabled(b));
        // Next and Restart stay enabled after their command and take the
        // focus from a click only once the command has made its changes, so
        // that a screen reader hears the focus and then the outcome. Start
        // disables itself: it takes the focus at the press, as it must hold it
        // while the boxes it disables give theirs up.
        if (b != Button::Start)
            pushButton->setFocusPolicy(Qt::TabFocus);
        buttons_[slot(b)] = pushButton;
    }

    const auto makeLabel = [this](const QString& caption, const std::string_view name) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(toQString(name));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    };
    for (const Heading h : Headings)
        headings_[slot(h)] = makeLabel(toQString(headingCaption(h)), headingName(h));

    for (const RowIndex row : RowIndex::all()) {
        for (const Box b : Boxes) {
            auto* lineEdit = new TextBox(this, b == Box::Agility ? TextBox::Characters::Apart
                                                                 : TextBox::Characters::AsTheFontSpacesThem);
            lineEdit->setText(toQString(openingText(b)));
            lineEdit->setObjectName(QString::fromStdString(boxName(b, row)));
            // A new box reports its caret as moved the first time it gets the
            // focus, just before the focus itself; Orca then takes the focus
            // for old news and says nothing. With the caret placed now, the
            // first Tab into the box is a plain focus change, spoken as such.
            lineEdit->setCursorPosition(0);
            (b == Box::Name ? nameBoxes_ : agilityBoxes_)[row.slot()] = lineEdit;
        }
        markers_[row.slot()] = makeLabel(toQString(OpeningMarkerCaption), markerName(row));
    }

    setTableFonts();

    notice_ = new ScreenReaderNotice(this);
    new FocusRing(this);
    new WholeClientArea(this);
}

void BattleWindow::setTableFonts()
{
    for (QLabel* heading : headings_)
        heading->setFont(readingFont(HeadingPointSize));
    for (QLabel* marker : markers_)
        marker->setFont(readingFont(BoxPointSize));
    for (QLineEdit* name : nameBoxes_)
        name->setFont(readingFont(BoxPointSize));
    // Agilities must be read exactly. Drawn without antialiasing, like the
    // bitmap face the stand-in replaces, each digit and the decimal point
    // are whole pixels: antialiased at 8 pixels, a point spread over two
    // columns fades to a grey smudge beside the digits.
    QFont agilityFont = designFont(BoxPointSize);
    agilityFont.setStyleStrategy(QFont::NoAntialias);
    agilityFont.setHintingPreference(QFont::PreferFullHinting);
    for (QLineEdit* agility : agilityBoxes_)
        agility->setFont(agilityFont);
}

// Every control in its place, named for screen readers, and the focus order
// of the tab indexes.
void BattleWindow::layOutControls()
{
    struct Placed {
        QWidget* widget;
        Placement at;
        QString accessibleName;
    };
    std::vector<Placed> controls;
    for (const Button b : Buttons)
        controls.push_back({button(b), placement(b), toQString(buttonCaption(b))});
    for (const Heading h : Headings)
        controls.push_back({headings_[slot(h)], placement(h), spokenName(h)});
    for (const RowIndex row : RowIndex::all()) {
        for (const Box b : Boxes)
            controls.push_back({box(b, row), placement(b, row), spokenName(b, row)});
        controls.push_back({markers_[row.slot()], markerPlacement(row), toQString(rowWaitingName(row))});
    }

    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const Placed& c : controls) {
        c.widget->setAccessibleName(c.accessibleName);
        c.widget->setGeometry(twipsToPixels(c.at.left), twipsToPixels(c.at.top), twipsToPixels(c.at.width),
                              twipsToPixels(c.at.height));
        if (c.widget->focusPolicy() != Qt::NoFocus)
            focusOrder.emplace_back(c.at.tabIndex, c.widget);
    }
    std::sort(focusOrder.begin(), focusOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1].second, focusOrder[i].second);

    fitCaptions();
}

void BattleWindow::fitCaptions()
{
    fitButtonCaptions({buttons_.begin(), buttons_.end()});
}

bool BattleWindow::event(QEvent* event)
{
    // The desktop's font, and the style that measures the buttons, may change
    // while the program runs; the captions are fitted again, and the table's
    // words follow the desktop's face.
    switch (event->type()) {
    case QEvent::ApplicationFontChange:
        if (headings_.front())
            setTableFonts();
        [[fallthrough]];
    case QEvent::FontChange:
    case QEvent::StyleChange:
        if (buttons_.front())
            fitCaptions();
        break;
    default: break;
    }
    return QWidget::event(event);
}

QLineEdit* BattleWindow::box(Box box, RowIndex row) const
{
    return (box == Box::Name ? nameBoxes_ : agilityBoxes_)[row.slot()];
}

QPushButton* BattleWindow::button(Button button) const
{
    return buttons_[slot(button)];
}

CommandButton* BattleWindow::commandButton(Button button) const
{
    return buttons_[slot(button)];
}

void BattleWindow::startBattle()
{
    (void)commands_.startBattle();
}

void BattleWindow::next()
{
    (void)commands_.next();
}

void BattleWindow::restart()
{
    commands_.restart();
}

std::string BattleWindow::boxText(Box box, RowIndex row) const
{
    return this->box(box, row)->text().toStdString();
}

void BattleWindow::setBoxText(Box box, RowIndex row, std::string_view text)
{
    this->box(box, row)->setText(toQString(text));
}

void BattleWindow::setBoxEnabled(Box box, RowIndex row, bool enabled)
{
    this->box(box, row)->setEnabled(enabled);
}

void BattleWindow::setMarkerCaption(RowIndex row, std::string_view caption)
{
    QLabel* marker = markers_[row.slot()];
    marker->setText(toQString(caption));

    // What a screen reader's review of the row reads for the marker: only the
    // marked row's marker speaks of the turn.
    const bool marked = !caption.empty();
    marker->setAccessibleName(toQString(marked ? hasTheTurnNotice(boxText(Box::Name, row), row) : rowWaitingName(row)));
}

void BattleWindow::setButtonEnabled(Button button, bool enabled)
{
    this->button(button)->setEnabled(enabled);
}

void BattleWindow::announce(std::string_view text)
{
    // The focus a click brings comes before what its command says.
    for (CommandButton* b : buttons_)
        b->takeFocusOfItsClick();
    notice_->announce(toQString(text));
}

void BattleWindow::showMessage(std::string_view prompt)
{
    QMessageBox box(QMessageBox::NoIcon, toQString(ApplicationTitle), toQString(prompt), QMessageBox::Ok, this);
    // A screen reader reads the box's text when the box comes up, but may
    // take the box's appearance and its focused button in either order and
    // then speak the button alone. The button describes itself with the
    // message, so the focus on it carries the message too.
    box.button(QMessageBox::Ok)->setAccessibleDescription(toQString(prompt));
    // The key that opened the box may still be held: its repeats neither
    // dismiss the box nor, once it is gone, press the button under it.
    HeldKeyFilter heldKeys;
    box.installEventFilter(&heldKeys);
    box.button(QMessageBox::Ok)->installEventFilter(&heldKeys);
    // The box stands over the middle of the window, as far as the screen's
    // free area allows, wherever the window manager would put it; on a
    // screen too small for it, as wide as the free area.
    WindowSystem::current().keepBoxPlaced(box, *this, [&box](const QRect& boxFrame, const QRect& windowFrame) {
        const QSize before = box.size();
        fitIntoFreeArea(box, boxFrame, windowFrame.center());
        const QRect frame(boxFrame.topLeft(), boxFrame.size() + (box.size() - before));
        return placeOnScreen(frame, windowFrame.center());
    });
    box.exec();
    takeTheKeyboardBack();
}

void BattleWindow::takeTheKeyboardBack()
{
    WindowSystem::current().takeKeyboardBack(*this);
}

} // namespace tavrin
