/*
 * Runs xwininfo and xprop on a window and picks the numbers out of their text, which frameOf joins
 * into one rectangle.
 */
#include "x_window_tools.h"

#include "desktop_seat.h"

#include <QRegularExpression>
#include <QString>

namespace tavrin {

XWindowInfo xwininfo(WId window)
{
    const QString info = onDisplay(QStringLiteral("xwininfo"), {"-id", QString::number(window)});
    // A label that is not found captures nothing, which toInt turns into 0.
    const auto number = [&](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    return {QPoint(number("Absolute upper-left X"), number("Absolute upper-left Y")),
            QSize(number("Width"), number("Height"))};
}

std::optional<QMargins> statedFrameExtents(WId window)
{
    const QString said = onDisplay(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_FRAME_EXTENTS"});
    if (!said.contains(QStringLiteral(" = ")))
        return std::nullopt;
    // left, right, top, bottom
    const QRegularExpressionMatch extents =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(said);
    // QMargins takes left, top, right, bottom, so the middle two swap: "1, 2, 30, 4" becomes (1,
    // 30, 2, 4).
    return QMargins(extents.captured(1).toInt(), extents.captured(3).toInt(), extents.captured(2).toInt(),
                    extents.captured(4).toInt());
}

XFrame frameOf(WId window)
{
    const XWindowInfo client = xwininfo(window);
    const std::optional<QMargins> extents = statedFrameExtents(window);
    // With those margins a 145 x 249 client at (100, 100) gives a 148 x 283 frame at (99, 70).
    return {QRect(client.origin, client.size).marginsAdded(extents.value_or(QMargins())), extents.has_value()};
}

} // namespace tavrin
