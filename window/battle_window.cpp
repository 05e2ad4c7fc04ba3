#include "battle_window.h"

#include "control_names.h"
#include "x11_frame.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tavrin {
namespace {

constexpr int ClientWidthTwips = 2175;
constexpr int ClientHeightTwips = 3735;
constexpr int TwipsPerInch = 1440;

// The design's font, and what stands in for it where it is not installed.
constexpr auto DesignFontFamily = "Small Fonts";
constexpr qreal BoxPointSize = 6.0;
constexpr qreal HeadingPointSize = 6.75;

enum class Kind { Button, Heading, NameBox, AgilityBox, Marker };

struct Placement {
    std::string name;
    Kind kind;
    QString caption;
    int left, top, width, height;  // twips
    int tabIndex;
    QString accessibleName;  // what a screen reader says it is
    int row = 0;             // the row of a turn marker
};

// The property that tells a turn marker's row.
constexpr auto MarkerRow = "markerRow";

QString rowControlName(const char* column, RowIndex row)
{
    return QStringLiteral("%1, row %2").arg(QString::fromLatin1(column)).arg(row.number());
}

std::vector<Placement> design()
{
    std::vector<Placement> placements = {
        {std::string(RestartButton), Kind::Button, QStringLiteral("Restart"), 120, 120, 735, 255, 35,
         QStringLiteral("Restart")},
        {std::string(StartButton), Kind::Button, QStringLiteral("Start Battle"), 960, 120, 1095, 255, 0,
         QStringLiteral("Start Battle")},
        {std::string(NextButton), Kind::Button, QStringLiteral("Next"), 120, 480, 1935, 375, 4, QStringLiteral("Next")},
        {"Label1", Kind::Heading, QStringLiteral("Name"), 120, 960, 1095, 255, 1, QStringLiteral("Name column")},
        {"Label2", Kind::Heading, QStringLiteral("Ag"), 1320, 960, 255, 255, 2, QStringLiteral("Agility column")},
        {"Label3", Kind::Heading, QStringLiteral("Turn"), 1680, 960, 375, 255, 3, QStringLiteral("Turn column")},
    };
    for (int number = 1; number <= RowCount; ++number) {
        const RowIndex row{number};
        const int top = 1320 + 240 * (number - 1);
        placements.push_back(
            {nameBox(row), Kind::NameBox, {}, 120, top, 1095, 195, 3 + 2 * number, rowControlName("Name", row)});
        placements.push_back(
            {agilityBox(row), Kind::AgilityBox, {}, 1320, top, 255, 195, 4 + 2 * number, rowControlName("Agility", row)});
        placements.push_back(
            {turnMarker(row), Kind::Marker, {}, 1680, top, 375, 195, 24 + number, rowControlName("Turn", row), number});
    }
    return placements;
}

QFont designFont(qreal pointSize)
{
    QFont::insertSubstitutions(QString::fromLatin1(DesignFontFamily),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Noto Sans")});
    QFont font(QString::fromLatin1(DesignFontFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// During a battle the boxes are locked but their names are still what the
// user reads beside the marker: keep their text well legible.
QPalette lockedBoxPalette(QPalette palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     QColor(mix(text.red(), base.red()), mix(text.green(), base.green()), mix(text.blue(), base.blue())));
    return palette;
}

char localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
}

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

BattleWindow::BattleWindow(std::unique_ptr<RandomSource> random, QWidget* parent)
    : QWidget(parent), commands_(*this, localeDecimalSeparator(), std::move(random))
{
    setObjectName(toQString(WindowName));
    setWindowTitle(toQString(ApplicationTitle));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A tool window does not count as a last window of its own; it is this
    // program's only window, so closing it must end the program.
    setAttribute(Qt::WA_QuitOnClose, true);
    setFixedSize(twipsToPixels(ClientWidthTwips), twipsToPixels(ClientHeightTwips));

    buildControls();

    connect(control<QPushButton>(StartButton), &QPushButton::clicked, this, [this] { commands_.startBattle(); });
    connect(control<QPushButton>(NextButton), &QPushButton::clicked, this, [this] { commands_.next(); });
    connect(control<QPushButton>(RestartButton), &QPushButton::clicked, this, [this] { commands_.restart(); });

    control<QPushButton>(StartButton)->setFocus(Qt::OtherFocusReason);

    // What Qt cannot say to an X11 window manager is said on the native
    // window now, before it is first mapped.
    applyToolFrameHints(*this);
}

int BattleWindow::twipsToPixels(int twips) const
{
    return qRound(twips * logicalDpiX() / static_cast<double>(TwipsPerInch));
}

void BattleWindow::buildControls()
{
    const QFont boxFont = designFont(BoxPointSize);
    const QFont headingFont = designFont(HeadingPointSize);

    std::vector<Placement> placements = design();
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const Placement& p : placements) {
        QWidget* widget = nullptr;
        switch (p.kind) {
        case Kind::Button: {
            auto* button = new QPushButton(p.caption, this);
            // Enter and Return press the focused button, as Space does.
            button->setAutoDefault(true);
            widget = button;
            break;
        }
        case Kind::Heading:
        case Kind::Marker: {
            auto* label = new QLabel(p.caption, this);
            label->setFont(p.kind == Kind::Heading ? headingFont : boxFont);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setFocusPolicy(Qt::NoFocus);
            if (p.kind == Kind::Marker)
                label->setProperty(MarkerRow, p.row);
            widget = label;
            break;
        }
        case Kind::NameBox:
        case Kind::AgilityBox: {
            auto* box = new QLineEdit(this);
            box->setFont(boxFont);
            box->setPalette(lockedBoxPalette(box->palette()));
            box->setTextMargins(1, 0, 1, 0);
            if (p.kind == Kind::AgilityBox)
                box->setText(QStringLiteral("0"));
            widget = box;
            break;
        }
        }
        widget->setObjectName(QString::fromStdString(p.name));
        widget->setAccessibleName(p.accessibleName);
        widget->setGeometry(twipsToPixels(p.left), twipsToPixels(p.top), twipsToPixels(p.width),
                            twipsToPixels(p.height));
        if (widget->focusPolicy() != Qt::NoFocus)
            focusOrder.emplace_back(p.tabIndex, widget);
    }

    control<QPushButton>(NextButton)->setEnabled(false);

    std::sort(focusOrder.begin(), focusOrder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1].second, focusOrder[i].second);
}

template <typename Widget>
Widget* BattleWindow::control(std::string_view name) const
{
    auto* widget = findChild<Widget*>(toQString(name), Qt::FindDirectChildrenOnly);
    if (!widget)
        throw std::out_of_range("no control named " + std::string(name));
    return widget;
}

std::string BattleWindow::readText(std::string_view box) const
{
    return control<QLineEdit>(box)->text().toStdString();
}

void BattleWindow::writeText(std::string_view box, std::string_view text)
{
    control<QLineEdit>(box)->setText(toQString(text));
}

void BattleWindow::writeCaption(std::string_view label, std::string_view caption)
{
    auto* widget = control<QLabel>(label);
    widget->setText(toQString(caption));

    // A marker says in its accessible name whether, and whose, the turn is;
    // Qt tells assistive technology of the change, and a screen reader
    // announces it.
    const QVariant markerRow = widget->property(MarkerRow);
    if (!markerRow.isValid())
        return;
    const RowIndex row{markerRow.toInt()};
    QString name = rowControlName("Turn", row);
    if (!caption.empty()) {
        const QString combatant = control<QLineEdit>(nameBox(row))->text().trimmed();
        name += combatant.isEmpty() ? QStringLiteral(": has the turn") : QStringLiteral(": %1 has the turn").arg(combatant);
    }
    widget->setAccessibleName(name);
}

void BattleWindow::setEnabled(std::string_view name, bool enabled)
{
    control<QWidget>(name)->setEnabled(enabled);
}

void BattleWindow::showMessage(std::string_view prompt)
{
    QMessageBox box(QMessageBox::NoIcon, toQString(ApplicationTitle), toQString(prompt), QMessageBox::Ok, this);
    box.exec();
}

} // namespace tavrin
