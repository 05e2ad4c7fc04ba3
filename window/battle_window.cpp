#include "battle_window.h"

#include "caption_fit.h"
#include "form_design.h"
#include "qt_text.h"
#include "screen_reader.h"
#include "text_box.h"
#include "window_system.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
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

// Only the marked row's marker speaks of the turn, and no marker holds
// punctuation a screen reader would read out as a word.
QString rowWaiting(RowIndex row)
{
    return QStringLiteral("Row %1 waiting").arg(row.number());
}

QString hasTheTurn(const QString& combatant, RowIndex row)
{
    const QString who = combatant.trimmed();
    return who.isEmpty() ? QStringLiteral("Row %1 has the turn").arg(row.number())
                         : QStringLiteral("%1 has the turn").arg(who);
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

QFont designFont(qreal pointSize)
{
    QFont::insertSubstitutions(
        QString::fromLatin1(DesignFontFamily),
        {QStringLiteral("Yanone Kaffeesatz"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    QFont font(QString::fromLatin1(DesignFontFamily));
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

char localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
}

// Where a frame of `frame`'s size goes to stand centred on `centre`, moved
// as little as it takes to lie wholly within the free area of the screen
// that holds `centre` (beside panels, where there are any).
QPoint placeOnScreen(const QRect& frame, QPoint centre)
{
    QRect wanted(QPoint(), frame.size());
    wanted.moveCenter(centre);
    const QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted.topLeft();
    const QRect area = screen->availableGeometry();
    const auto within = [](int at, int length, int low, int high) {
        return std::max(low, std::min(at, high - length + 1));
    };
    return {within(wanted.left(), wanted.width(), area.left(), area.right()),
            within(wanted.top(), wanted.height(), area.top(), area.bottom())};
}

template <typename Enum>
std::size_t slot(Enum value)
{
    return static_cast<std::size_t>(value);
}

} // namespace

BattleWindow::BattleWindow(std::unique_ptr<RandomSource> random, QWidget* parent)
    : QWidget(parent),
      commands_(*this, localeDecimalSeparator(), std::move(random))
{
    installAccessibleRoles();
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
    // The theme's icon where the desktop has one installed, else the one the
    // program carries.
    setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.tavrin.Tavrin"), QIcon(QStringLiteral(":/icons/org.tavrin.Tavrin.svg"))));
    setFixedSize(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));

    buildControls();
    layOutControls();

    connect(button(Button::Start), &QPushButton::clicked, this, &BattleWindow::startBattle);
    connect(button(Button::Next), &QPushButton::clicked, this, &BattleWindow::next);
    connect(button(Button::Restart), &QPushButton::clicked, this, &BattleWindow::restart);

    button(Button::Start)->setFocus(Qt::OtherFocusReason);

    // What Qt cannot say to the window manager is said now, before the
    // window is first shown.
    windowSystem.completeFrameHints(*this);
    windowSystem.keepFromStayingMinimised(*this);
    windowSystem.placeBesideOtherCopies(*this);
}

int BattleWindow::twipsToPixels(int twips) const
{
    return qRound(twips * logicalDpiX() / static_cast<double>(TwipsPerInch));
}

// The controls as the window opens.
void BattleWindow::buildControls()
{
    for (const Button b : Buttons) {
        auto* pushButton = new QPushButton(toQString(buttonCaption(b)), this);
        pushButton->setObjectName(toQString(buttonName(b)));
        // Enter and Return press the focused button, as Space does.
        pushButton->setAutoDefault(true);
        pushButton->setEnabled(openingEnabled(b));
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
        controls.push_back({markers_[row.slot()], markerPlacement(row), rowWaiting(row)});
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

void BattleWindow::startBattle()
{
    // A refused start has shown its message box, which Orca reads by itself.
    if (commands_.startBattle().started())
        notice_->announce(QStringLiteral("Battle started"));
}

void BattleWindow::next()
{
    if (const std::optional<RowIndex> acting = commands_.next())
        notice_->announce(hasTheTurn(box(Box::Name, *acting)->text(), *acting));
}

void BattleWindow::restart()
{
    commands_.restart();
    notice_->announce(QStringLiteral("Table cleared"));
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

    // What a screen reader's review of the row reads for the marker.
    const bool marked = !caption.empty();
    marker->setAccessibleName(marked ? hasTheTurn(box(Box::Name, row)->text(), row) : rowWaiting(row));
}

void BattleWindow::setButtonEnabled(Button button, bool enabled)
{
    this->button(button)->setEnabled(enabled);
}

void BattleWindow::showMessage(std::string_view prompt)
{
    QMessageBox box(QMessageBox::NoIcon, toQString(ApplicationTitle), toQString(prompt), QMessageBox::Ok, this);
    // A screen reader reads the box's text when the box comes up, but may
    // take the box's appearance and its focused button in either order and
    // then speak the button alone. The button describes itself with the
    // message, so the focus on it carries the message too.
    box.button(QMessageBox::Ok)->setAccessibleDescription(toQString(prompt));
    // The box stands over the middle of the window, as far as the screen's
    // free area allows, wherever the window manager would put it.
    WindowSystem::current().keepBoxPlaced(box, *this, [](const QRect& boxFrame, const QRect& windowFrame) {
        return placeOnScreen(boxFrame, windowFrame.center());
    });
    box.exec();
    takeTheKeyboardBack();
}

void BattleWindow::takeTheKeyboardBack()
{
    WindowSystem::current().takeKeyboardBack(*this);
}

} // namespace tavrin
