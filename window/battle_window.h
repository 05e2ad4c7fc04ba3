#pragma once

#include "battle_commands.h"
#include "window_port.h"

#include <QWidget>

#include <memory>

namespace tavrin {

// The battle window frmTavrin: ten rows of name, agility and turn marker, and
// the three buttons. It implements the commands' port on its widgets and keeps
// nothing of its own beyond them; the commands own the engine.
class BattleWindow final : public QWidget, public WindowPort {
public:
    explicit BattleWindow(std::unique_ptr<RandomSource> random = std::make_unique<SystemRandomSource>(),
                          QWidget* parent = nullptr);

    [[nodiscard]] std::string readText(std::string_view box) const override;
    void writeText(std::string_view box, std::string_view text) override;
    void writeCaption(std::string_view label, std::string_view caption) override;
    void setEnabled(std::string_view control, bool enabled) override;
    void showMessage(std::string_view prompt) override;

    using QWidget::setEnabled;

private:
    // Lengths in the window's design are in twips, 1/1440 inch.
    [[nodiscard]] int twipsToPixels(int twips) const;

    template <typename Widget>
    Widget* control(std::string_view name) const;

    void buildControls();

    BattleCommands commands_;
};

} // namespace tavrin
