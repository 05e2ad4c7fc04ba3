// Arbitrary bytes as the ten agility texts and the ten names, through Start
// Battle, a bounded number of Next presses and Restart, on the in-memory
// window. Any broken rule traps.
//
// Input: byte 0 is the number of Next presses (mod 65), bit 0 of byte 1
// picks the locale's decimal separator ('.' or ','), and the rest, split at
// '\n', are the agility texts of rows 1 to 10 and then the names of rows 1
// to 10. Boxes without a field keep what they hold when the window opens.

#include "battle_commands.h"
#include "counting_random.h"
#include "form_design.h"
#include "memory_form.h"
#include "messages.h"

#include <cstddef>
#include <cstdint>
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

int markers(const MemoryForm& form)
{
    int count = 0;
    for (int row = 1; row <= RowCount; ++row) {
        const std::string& caption = form.marker(RowIndex{row}).text;
        require(caption.empty() || caption == TurnMarkerText);
        count += caption.empty() ? 0 : 1;
    }
    return count;
}

void requireSetup(const MemoryForm& form)
{
    for (int row = 1; row <= RowCount; ++row) {
        require(form.box(Box::Name, RowIndex{row}).enabled);
        require(form.box(Box::Agility, RowIndex{row}).enabled);
    }
    require(form.button(Button::Start).enabled);
    require(!form.button(Button::Next).enabled);
    require(form.button(Button::Restart).enabled);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int presses = data[0] % 65;
    const char separator = (data[1] & 1) != 0 ? ',' : '.';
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
        form.type(i < RowCount ? Box::Agility : Box::Name, row, fields[i]);
    }

    auto owned = std::make_unique<CountingRandom>();
    const CountingRandom& random = *owned;
    BattleCommands commands(form, separator, std::move(owned));
    const auto before = form.controls();

    commands.startBattle();

    if (form.button(Button::Next).enabled) {
        require(form.messages().empty());
        require(random.draws() == RowCount);
        require(!form.button(Button::Start).enabled);
        for (int row = 1; row <= RowCount; ++row) {
            require(!form.box(Box::Name, RowIndex{row}).enabled);
            require(!form.box(Box::Agility, RowIndex{row}).enabled);
        }
        require(markers(form) == 0);
        for (int press = 0; press < presses; ++press) {
            commands.next();
            require(markers(form) == 1);
        }
    } else {
        // Refused: one message, no draw, not a thing changed.
        require(form.messages().size() == 1);
        require(random.draws() == 0);
        require(form.controls() == before);
        for (int row = 1; row <= RowCount; ++row) {
            require(commands.engine().readiness(RowIndex{row}) == 0.0f);
            require(commands.engine().agility(RowIndex{row}) == 0.0f);
        }
    }

    commands.restart();
    requireSetup(form);
    require(markers(form) == 0);
    return 0;
}
