#pragma once

#include "battle_commands.h"
#include "window_port.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class CommandButton;
class ScreenReaderNotice;

// The battle window frmTavrin: ten rows of name, agility and turn marker, and
// the three buttons. It implements the commands' port on its widgets and keeps
// nothing of its own beyond them; the commands own the engine.
class BattleWindow final : public QWidget, public WindowPort {
    Q_OBJECT

public:
    explicit BattleWindow(std::unique_ptr<RandomSource> random = std::make_unique<SystemRandomSource>(),
                          QWidget* parent = nullptr);

    [[nodiscard]] std::string boxText(Box box, RowIndex row) const override;
    void setBoxText(Box box, RowIndex row, std::string_view text) override;
    void setBoxEnabled(Box box, RowIndex row, bool enabled) override;
    void setMarkerCaption(RowIndex row, std::string_view caption) override;
    void setButtonEnabled(Button button, bool enabled) override;
    void showMessage(std::string_view prompt) override;
    void announce(std::string_view text) override;

protected:
    bool event(QEvent* event) override;

private:
    template <typename Widget>
    using PerRow = std::array<Widget*, RowCount>;

    // Lengths in the window's design are in twips, 1/1440 inch.
    [[nodiscard]] int twipsToPixels(int twips) const;

    void buildControls();
    void layOutControls();
    void fitCaptions();
    void setTableFonts();
    // After a modal box: the keyboard back to the window, from wherever the
    // window manager put it.
    void takeTheKeyboardBack();

    // The commands, as the buttons run them.
    void startBattle();
    void next();
    void restart();

    [[nodiscard]] QLineEdit* box(Box box, RowIndex row) const;
    [[nodiscard]] QPushButton* button(Button button) const;
    [[nodiscard]] CommandButton* commandButton(Button button) const;

    PerRow<QLineEdit> nameBoxes_{};
    PerRow<QLineEdit> agilityBoxes_{};
    PerRow<QLabel> markers_{};
    std::array<QLabel*, 3> headings_{};
    std::array<CommandButton*, 3> buttons_{};
    ScreenReaderNotice* notice_ = nullptr;

    BattleCommands commands_;
};

// Lists the desktop's fonts and works out what Qt keeps of the window's
// faces for every thread, which the window's first layout otherwise waits
// for. Safe on any thread once the application object exists: run on one of
// its own while the window is made.
void prepareFonts();

// Reads the icon theme the window's icon is looked up in, which Qt keeps:
// the window then finds it read. On the thread the window is made in.
void readIconTheme();

} // namespace tavrin
