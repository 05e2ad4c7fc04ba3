// Arbitrary bytes as the ten agility texts and the ten names, through Start
// Battle, a bounded number of Next presses and Restart, on the in-memory
// window. Every agility text is also read by the independent reference in
// tests/support/reference_agility.h, and the program must agree with it
// exactly: accepted or refused, the kind of fault, and both values to the
// bit. Start Battle must then refuse with the message for the first row that
// fails by the reference's readings (row 1 must also be above 0 and above
// 2^-18), or start with exactly the reference's 32-bit values in the engine.
// Any broken rule traps.
//
// Input: byte 0 is the number of Next presses (mod 65). Byte 1: bit 0 picks
// the locale's decimal separator ('.' or ','); with bit 1 set, every byte of
// an agility text stands for a character of NumberAlphabet (mostly digits,
// separators, exponent marks, signs and blanks), so that random bytes spell
// numbers far more often than not; with bit 2 set as well, for a piece of
// UnicodeAlphabet instead: those and the characters beyond ASCII that read
// as them, with near misses of each. The rest, split at '\n', are the agility
// texts of rows 1 to 10 and then the names of rows 1 to 10. Boxes without a
// field keep what they hold when the window opens.

#include "agility_text.h"
#include "battle_commands.h"
#include "counting_random.h"
#include "form_design.h"
#include "memory_form.h"
#include "messages.h"
#include "reference_agility.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tavrin;

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Twice the digits; '\n' here is a blank inside a text, not the field break.
constexpr std::string_view NumberAlphabet = "01234567890123456789..,eE+- \t\n\v\f\rxin";

// What NumberAlphabet holds, the format characters left out, Unicode
// spaces, the minus sign, full-width and mathematical forms, and what only
// looks close: a combining mark, a superscript, other digits and dashes,
// visible format characters, malformed UTF-8.
constexpr std::string_view UnicodeAlphabet[] = {
    "0",      "1",          "5",          "9",          ".",          ",",          "e",
    "E",      "+",          "-",          " ",          "\n",         "\u200E",     "\u200F",
    "\u200B", "\u200D",     "\uFEFF",     "\u00AD",     "\u2066",     "\U000E0041", "\u00A0",
    "\u2009", "\u3000",     "\u202F",     "\u2029",     "\u0085",     "\u2212",     "\uFF0B",
    "\uFF0D", "\uFF0E",     "\uFF0C",     "\uFF45",     "\uFF25",     "\uFF10",     "\uFF15",
    "\uFF19", "\U0001D7CE", "\U0001D7FF", "\U0001FBF5", "\u0301",     "\u00B2",     "\u2460",
    "\u0665", "\u2013",     "\uFE52",     "\u0600",     "\U0001D7CD", "\xC0\xB5",   "\xED\xA0\x80",
    "\x80",   "\xEF\xBC"};

std::string spelled(std::string_view field, bool beyondAscii)
{
    std::string text;
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (beyondAscii)
            text += UnicodeAlphabet[byte % std::size(UnicodeAlphabet)];
        else
            text += NumberAlphabet[byte % NumberAlphabet.size()];
    }
    return text;
}

int markers(const MemoryForm& form)
{
    int count = 0;
    for (const RowIndex row : RowIndex::all()) {
        const std::string& caption = form.marker(row).text;
        require(caption.empty() || caption == TurnMarkerText);
        count += caption.empty() ? 0 : 1;
    }
    return count;
}

void requireSetup(const MemoryForm& form)
{
    for (const RowIndex row : RowIndex::all()) {
        require(form.box(Box::Name, row).enabled);
        require(form.box(Box::Agility, row).enabled);
    }
    require(form.button(Button::Start).enabled);
    require(!form.button(Button::Next).enabled);
    require(form.button(Button::Restart).enabled);
}

// The program's reading of one text against the reference's.
void requireSameReading(const AgilityReading& got, const reference::Reading& expected)
{
    require(got.value.has_value() == (expected.verdict == reference::Verdict::Number));
    if (got.value) {
        require(std::bit_cast<std::uint64_t>(got.value->wide) == std::bit_cast<std::uint64_t>(expected.wide));
        require(std::bit_cast<std::uint32_t>(got.value->narrow) == std::bit_cast<std::uint32_t>(expected.narrow));
    } else {
        const AgilityFault fault =
            expected.verdict == reference::Verdict::OutOfRange ? AgilityFault::OutOfRange : AgilityFault::NotANumber;
        require(got.fault == fault);
    }
}

// A refused start: what Start Battle returns and the message it shows.
struct Refusal {
    StartRefusal outcome;
    std::string message;
};

// What Start Battle must answer, from the reference's readings: the refusal
// of the first row that fails, or nothing when the battle starts. Row 1 must
// also be above 0 as a 64-bit number and move its readiness in 32 bits.
std::optional<Refusal> expectedRefusal(const std::array<reference::Reading, RowCount>& readings)
{
    using Reason = StartRefusal::Reason;
    for (const RowIndex row : RowIndex::all()) {
        const reference::Reading& reading = readings[row.slot()];
        const bool first = row == RowIndex{1};
        if (reading.verdict == reference::Verdict::NotANumber)
            return Refusal{{Reason::NotANumber, row}, agilityNotANumberMessage(row)};
        if (reading.verdict == reference::Verdict::OutOfRange)
            return Refusal{{Reason::OutOfRange, row}, agilityOutOfRangeMessage(row)};
        if (first && !(reading.wide > 0))
            return Refusal{{Reason::NotPositive, row}, std::string(AgilityNotPositiveMessage)};
        // 2^-18: half the float spacing just under 100, the README's bound.
        if (first && !(reading.narrow > 0x1p-18f))
            return Refusal{{Reason::TooSmall, row}, std::string(AgilityTooSmallMessage)};
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int presses = data[0] % 65;
    const char separator = (data[1] & 1) != 0 ? ',' : '.';
    const bool spell = (data[1] & 2) != 0;
    const bool beyondAscii = (data[1] & 4) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start <= rest.size() && fields.size() < 2 * RowCount;) {
        const std::size_t end = std::min(rest.find('\n', start), rest.size());
        fields.push_back(rest.substr(start, end - start));
        start = end + 1;
    }

    MemoryForm form;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const RowIndex row{static_cast<int>(i % RowCount) + 1};
        if (i < RowCount)
            form.type(Box::Agility, row, spell ? spelled(fields[i], beyondAscii) : std::string(fields[i]));
        else
            form.type(Box::Name, row, fields[i]);
    }

    // Every row's text, also those after the first a start would refuse.
    std::array<reference::Reading, RowCount> readings{};
    for (const RowIndex row : RowIndex::all()) {
        const std::string text = form.box(Box::Agility, row).text;
        const reference::Reading expected = reference::readAgility(text, separator);
        requireSameReading(readAgility(text, separator), expected);
        readings[row.slot()] = expected;
    }
    const std::optional<Refusal> refusal = expectedRefusal(readings);

    auto owned = std::make_unique<CountingRandom>();
    const CountingRandom& random = *owned;
    BattleCommands commands(form, separator, std::move(owned));
    const auto before = form.controls();

    const StartOutcome outcome = commands.startBattle();

    if (!refusal) {
        require(outcome.started());
        require(form.button(Button::Next).enabled);
        require(form.messages().empty());
        require(random.draws() == RowCount);
        require(!form.button(Button::Start).enabled);
        for (const RowIndex row : RowIndex::all()) {
            require(!form.box(Box::Name, row).enabled);
            require(!form.box(Box::Agility, row).enabled);
            const float agility = commands.engine().agility(row);
            const float expected = readings[row.slot()].narrow;
            require(std::bit_cast<std::uint32_t>(agility) == std::bit_cast<std::uint32_t>(expected));
        }
        require(markers(form) == 0);
        for (int press = 0; press < presses; ++press) {
            const std::optional<RowIndex> acting = commands.next();
            require(acting.has_value() && form.marker(*acting).text == TurnMarkerText);
            require(markers(form) == 1);
        }
    } else {
        // Refused: the one right message, no draw, not a thing changed.
        require(outcome.refusal == refusal->outcome);
        require(form.messages().size() == 1);
        require(form.messages().front() == refusal->message);
        require(random.draws() == 0);
        require(form.controls() == before);
        for (const RowIndex row : RowIndex::all()) {
            require(commands.engine().readiness(row) == 0.0f);
            require(commands.engine().agility(row) == 0.0f);
        }
    }

    commands.restart();
    requireSetup(form);
    require(markers(form) == 0);
    return 0;
}
