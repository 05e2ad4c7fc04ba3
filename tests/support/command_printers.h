/*
 * Turns rows, refusals and start outcomes into words, the later overloads building on the earlier
 * ones. GoogleTest finds them by argument-dependent lookup, so they belong in the namespace of the
 * types they print.
 */
#pragma once

// How GoogleTest prints what the commands return, instead of their bytes.

#include "battle_commands.h"
#include "row_index.h"

#include <ostream>

namespace tavrin {

inline void PrintTo(RowIndex row, std::ostream* out)
{
    *out << "row " << row.number();
}

inline void PrintTo(const StartRefusal& refusal, std::ostream* out)
{
    // Without a default, a reason that has no case here prints nothing before " in ".
    switch (refusal.reason) {
    case StartRefusal::Reason::NotANumber: *out << "not a number"; break;
    case StartRefusal::Reason::OutOfRange: *out << "out of range"; break;
    case StartRefusal::Reason::NotPositive: *out << "not positive"; break;
    case StartRefusal::Reason::TooSmall: *out << "too small"; break;
    }
    *out << " in ";
    PrintTo(refusal.row, out);
}

inline void PrintTo(const StartOutcome& outcome, std::ostream* out)
{
    // A refusal that is set means no start, printed for example as "refused: not positive in row
    // 2".
    if (outcome.refusal) {
        *out << "refused: ";
        PrintTo(*outcome.refusal, out);
    } else {
        *out << "started";
    }
}

} // namespace tavrin
