#pragma once

// The battle window's controls, looked up by their design names.

#include "form_design.h"
#include "messages.h"
#include "qt_text.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tavrin {

// The control of `window` with that design name; a test failure when there
// is none.
template <typename Widget = QWidget>
Widget* findControl(const QWidget& window, std::string_view name)
{
    auto* widget = window.findChild<Widget*>(toQString(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The rows whose marker reads "Turn".
inline std::vector<int> markedRows(const QWidget& window)
{
    std::vector<int> rows;
    for (const RowIndex row : RowIndex::all()) {
        if (findControl<QLabel>(window, markerName(row))->text() == toQString(TurnMarkerText))
            rows.push_back(row.number());
    }
    return rows;
}

} // namespace tavrin
