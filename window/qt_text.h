#pragma once

#include <QString>

#include <string_view>

namespace tavrin {

// A text of the commands, which are UTF-8 throughout, as Qt holds it.
inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tavrin
