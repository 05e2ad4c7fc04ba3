#pragma once

// How GoogleTest prints the Qt values the window tests compare. Without
// these it dumps their bytes, padding and pointers included, which says
// nothing and which valgrind reports as reads of uninitialised memory.
// Found by argument-dependent lookup, so declared where Qt declares the types.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QFont& font, std::ostream* out)
{
    *out << "QFont(" << font.toString().toStdString() << ')';
}

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << "QPoint(" << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << "QSize(" << size.width() << " x " << size.height() << ')';
}

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ')';
}
