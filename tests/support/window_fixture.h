#pragma once

// What the tests of the real battle window share: the window over a scripted
// random source, and its controls looked up by their design names. Each
// suite shows the window and waits for it as its display needs.

#include "battle_window.h"
#include "qt_printers.h"
#include "scripted_random.h"
#include "window_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

namespace tavrin {

class WindowFixture : public testing::Test {
protected:
    WindowFixture()
    {
        auto owned = std::make_unique<ScriptedRandom>();
        random = owned.get();
        window = std::make_unique<BattleWindow>(std::move(owned));
    }

    template <typename Widget = QWidget>
    Widget* find(std::string_view name) const
    {
        return findControl<Widget>(*window, name);
    }

    [[nodiscard]] std::vector<int> marked() const { return markedRows(*window); }

    ScriptedRandom* random = nullptr;
    std::unique_ptr<BattleWindow> window;
};

} // namespace tavrin
