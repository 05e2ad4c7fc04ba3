#include "messages.h"

#include <cstddef>

namespace tavrin {
namespace {

// The length in bytes of the blank that `text` starts or ends with, or 0.
// Blanks are ASCII white space and the Unicode separators a name box can
// hold: the no-break, ideographic and other spaces, line and paragraph
// separators, and the next-line control.
std::size_t blankAt(std::string_view text, bool atEnd)
{
    static constexpr std::string_view Blanks[] = {
        "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82", "\xe2\x80\x83",
        "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a",
        "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80",
    };
    if (text.empty())
        return 0;
    const char edge = atEnd ? text.back() : text.front();
    if (edge == ' ' || (edge >= '\t' && edge <= '\r'))
        return 1;
    for (const std::string_view blank : Blanks) {
        if (atEnd ? text.ends_with(blank) : text.starts_with(blank))
            return blank.size();
    }
    return 0;
}

} // namespace

std::string hasTheTurnNotice(std::string_view combatant, RowIndex row)
{
    while (const std::size_t n = blankAt(combatant, false))
        combatant.remove_prefix(n);
    while (const std::size_t n = blankAt(combatant, true))
        combatant.remove_suffix(n);
    if (combatant.empty())
        return "Row " + std::to_string(row.number()) + " has the turn";
    return std::string(combatant) + " has the turn";
}

} // namespace tavrin
