// A long seeded random session of typing, Start Battle, Next and Restart on
// the in-memory window, checked at every step against a small model of the
// phases of its own and a tick-by-tick reference engine fed the same draws.

#include "battle_commands.h"
#include "command_printers.h"
#include "form_design.h"
#include "memory_form.h"
#include "messages.h"
#include "reference_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace tavrin;

namespace {

// What a text means, worked out by hand for each text the session types.
struct Word {
    const char* text;
    // For the two refused kinds, wide and narrow are fillers: Model::refusal() returns before it
    // looks at them.
    enum Kind { Number, NotANumber, TooLarge } kind;
    double wide;  // as a 64-bit number
    float narrow; // as a 32-bit number
};

const Word Vocabulary[] = {
    {"0", Word::Number, 0, 0},
    {"12", Word::Number, 12, 12},
    {"7.5", Word::Number, 7.5, 7.5f},
    {" 3 ", Word::Number, 3, 3},
    {"-5", Word::Number, -5, -5},
    {"1e2", Word::Number, 100, 100},
    {"+0.25", Word::Number, 0.25, 0.25f},
    {"250", Word::Number, 250, 250},
    {"0.3", Word::Number, 0.3, 0.3f},
    // Copied from elsewhere: a minus sign, full-width digits, bidi marks
    // and a no-break space.
    {"\u22125", Word::Number, -5, -5},
    {"\uFF11\uFF12", Word::Number, 12, 12},
    {"\u200E7.5\u200F", Word::Number, 7.5, 7.5f},
    {"\u00A08", Word::Number, 8, 8},
    {"1e-50", Word::Number, 1e-50, 0},
    {"3e38", Word::Number, 3e38, 3e38f},
    {"-3e38", Word::Number, -3e38, -3e38f},
    {"abc", Word::NotANumber, 0, 0},
    {"", Word::NotANumber, 0, 0},
    {"inf", Word::NotANumber, 0, 0},
    {"nan", Word::NotANumber, 0, 0},
    {"1,5", Word::NotANumber, 0, 0},
    {"1e39", Word::TooLarge, 0, 0},
    {"5\u0301", Word::NotANumber, 0, 0},
    {"\u00B2", Word::NotANumber, 0, 0},
};

const char* const Names[] = {"", "Aldric", "Brenna", "a name far longer than its little box can show"};

// Looks a text up by exact match, blanks included. The model only asks about texts from Vocabulary
// or the opening "0", which is in it too, so the throw marks a mistake in the test itself.
const Word& meaning(const std::string& text)
{
    for (const Word& word : Vocabulary) {
        if (text == word.text)
            return word;
    }
    throw std::logic_error("text outside the vocabulary: " + text);
}

// Hands out a seeded sequence and remembers every value it handed out.
class RecordingRandom final : public RandomSource {
public:
    // Keeps a reference, so the vector must outlive this object. The test needs a vector of its
    // own because the source itself is handed over to BattleCommands.
    explicit RecordingRandom(std::vector<float>& drawn) : drawn_(drawn) {}
    float nextUniform() override
    {
        const float u = source_.nextUniform();
        drawn_.push_back(u);
        return u;
    }

private:
    // A fixed seed, so that a failing step fails again on the next run.
    SystemRandomSource source_{7};
    std::vector<float>& drawn_;
};

// The model: what the window should show, in its own terms.
struct Model {
    bool running = false;
    std::vector<std::string> names = std::vector<std::string>(10);
    std::vector<std::string> agility = std::vector<std::string>(10, "0");
    // The marked row as a number from 1 to 10; empty until the first Next after a start, and again
    // after Restart.
    std::optional<int> marked;
    // Counts refusals over the whole session. Restart does not set it back, since the window's
    // list of messages is expected to keep growing.
    std::size_t messages = 0;
    // Left alone by Restart; a start that goes through overwrites all ten readiness and agility
    // values.
    ReferenceEngine engine;

    struct Refusal {
        StartRefusal outcome;
        std::string message;
    };

    // What a start must refuse with, or nothing when it must go through.
    std::optional<Refusal> refusal() const
    {
        using Reason = StartRefusal::Reason;
        // Rows are judged in order and the first failure wins, with row 1's extra checks done
        // before row 2 is looked at. With "0" in row 1 and "abc" in row 2, the answer is
        // NotPositive for row 1.
        for (int number = 1; number <= 10; ++number) {
            const RowIndex row{number};
            const Word& word = meaning(agility[static_cast<std::size_t>(number - 1)]);
            if (word.kind == Word::NotANumber)
                return Refusal{{Reason::NotANumber, row}, agilityNotANumberMessage(row)};
            if (word.kind == Word::TooLarge)
                return Refusal{{Reason::OutOfRange, row}, agilityOutOfRangeMessage(row)};
            // Tested on the 64-bit value: "1e-50" is above 0 there and passes, then fails the next
            // check because its 32-bit value is 0.
            if (number == 1 && !(word.wide > 0))
                return Refusal{{Reason::NotPositive, row}, std::string(AgilityNotPositiveMessage)};
            // Floats from 64 to 128 lie 2^-17 apart, so a step of 2^-18 or less can round back to
            // where it began just under 100. The bound itself is refused.
            if (number == 1 && word.narrow <= 0x1p-18f)
                return Refusal{{Reason::TooSmall, row}, std::string(AgilityTooSmallMessage)};
        }
        return std::nullopt;
    }
};

} // namespace

TEST(CommandSequence, AHundredThousandRandomStepsFollowTheModel)
{
    MemoryForm form;
    std::vector<float> drawn;
    BattleCommands commands(form, '.', std::make_unique<RecordingRandom>(drawn));
    Model model;
    std::mt19937 pick(20261218);
    const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(pick); };

    int starts = 0;
    int turns = 0;
    for (int step = 0; step < 100000; ++step) {
        const std::size_t action = below(20);
        if (action < 10) {
            // Type into a box; in Running, every box refuses it.
            const auto row = static_cast<int>(1 + below(10));
            const bool nameBoxChosen = below(3) == 0;
            // Mostly numbers, so that battles start often enough.
            const std::size_t numbers = 16;
            const std::size_t word = below(4) != 0 ? below(numbers) : below(std::size(Vocabulary));
            const std::string text = nameBoxChosen ? Names[below(std::size(Names))] : Vocabulary[word].text;
            const Box box = nameBoxChosen ? Box::Name : Box::Agility;
            if (model.running) {
                EXPECT_THROW(form.type(box, RowIndex{row}, text), std::logic_error);
            } else {
                form.type(box, RowIndex{row}, text);
                (nameBoxChosen ? model.names : model.agility)[static_cast<std::size_t>(row - 1)] = text;
            }
        } else if (action < 13) {
            // Start Battle, when its button can be pressed.
            if (form.button(Button::Start).enabled) {
                const std::size_t drawsBefore = drawn.size();
                const StartOutcome outcome = commands.startBattle();
                if (const auto refusal = model.refusal()) {
                    ++model.messages;
                    ASSERT_EQ(outcome.refusal, refusal->outcome) << "step " << step;
                    ASSERT_EQ(form.messages().back(), refusal->message) << "step " << step;
                    ASSERT_EQ(drawn.size(), drawsBefore) << "step " << step;
                } else {
                    ++starts;
                    ASSERT_TRUE(outcome.started()) << "step " << step;
                    model.running = true;
                    ASSERT_EQ(drawn.size(), drawsBefore + 10) << "step " << step;
                    for (std::size_t i = 0; i < 10; ++i) {
                        model.engine.readiness[i] =
                            static_cast<float>(std::floor(static_cast<double>(drawn[drawsBefore + i]) * 50.0));
                        model.engine.agility[i] = meaning(model.agility[i]).narrow;
                    }
                }
            }
        } else if (action < 18) {
            // Next, only while it is enabled.
            if (form.button(Button::Next).enabled) {
                ASSERT_TRUE(model.running);
                const std::optional<RowIndex> acting = commands.next();
                model.marked = model.engine.nextTurn();
                ASSERT_TRUE(model.marked.has_value());
                ASSERT_EQ(acting, RowIndex{*model.marked}) << "step " << step;
                ++turns;
            }
        } else {
            commands.restart();
            model.running = false;
            model.marked.reset();
            std::fill(model.names.begin(), model.names.end(), "");
            std::fill(model.agility.begin(), model.agility.end(), "0");
        }

        // The whole window against the model.
        ASSERT_EQ(form.messages().size(), model.messages) << "step " << step;
        ASSERT_EQ(form.button(Button::Start).enabled, !model.running) << "step " << step;
        ASSERT_EQ(form.button(Button::Next).enabled, model.running) << "step " << step;
        ASSERT_TRUE(form.button(Button::Restart).enabled) << "step " << step;
        for (int row = 1; row <= 10; ++row) {
            const auto i = static_cast<std::size_t>(row - 1);
            const auto& name = form.box(Box::Name, RowIndex{row});
            const auto& agility = form.box(Box::Agility, RowIndex{row});
            ASSERT_EQ(name.enabled, !model.running) << "step " << step << ", row " << row;
            ASSERT_EQ(agility.enabled, !model.running) << "step " << step << ", row " << row;
            ASSERT_EQ(name.text, model.names[i]) << "step " << step << ", row " << row;
            ASSERT_EQ(agility.text, model.agility[i]) << "step " << step << ", row " << row;
            const std::string expected = model.marked == row ? "Turn" : "";
            ASSERT_EQ(form.marker(RowIndex{row}).text, expected) << "step " << step << ", row " << row;
        }
    }
    // The session did reach every part of the model.
    EXPECT_GT(starts, 100);
    EXPECT_GT(turns, 1000);
    EXPECT_GT(model.messages, 100u);
}
