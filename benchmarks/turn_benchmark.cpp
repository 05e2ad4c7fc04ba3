// Cost of one Next: the engine's search against a plain loop that ticks one
// tick at a time, as the rule reads. The battle classes keep one battle
// going, so they average over the turns of a long battle; the slowest
// battle the window admits is also timed from its start, since its first
// Next is the slowest.
//
// `turn_benchmarks --find-worst[=SECONDS]` searches for that battle instead:
// it hill-climbs over the rolls and the agility texts that Start Battle
// admits, timing the first Nexts after each start, and prints the slowest.
// `turn_benchmarks --compare-classes[=ROUNDS]` times the engine against the
// plain loop side by side, round after round, for every battle class.

#include "agility_text.h"
#include "battle_commands.h"
#include "turn_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tavrin::RowCount;
using tavrin::RowIndex;
using tavrin::TurnEngine;
using Values = TurnEngine::Values;

constexpr float FloatMax = std::numeric_limits<float>::max();

// The rule itself: look for a row at 100, else tick every row once. It
// answers as the engine does, so that both answers cost the same to use.
struct PlainLoop {
    Values readiness;
    Values agility;

    std::optional<RowIndex> nextTurn()
    {
        for (;;) {
            for (std::size_t row = 0; row < readiness.size(); ++row) {
                if (readiness[row] >= 100.0f) {
                    readiness[row] = readiness[row] - 100.0f;
                    return std::optional<RowIndex>(std::in_place, static_cast<int>(row) + 1);
                }
            }
            for (std::size_t row = 0; row < readiness.size(); ++row)
                readiness[row] = readiness[row] + agility[row];
        }
    }
};

// One Next as the window makes it: through a call the compiler does not
// inline, on an engine whose state lives in memory, the row handed back as a
// plain number. Both engines go through the same call, so neither keeps its
// state in registers from one Next to the next, and both answers are read
// the same way: left to a benchmark::DoNotOptimize of its own, GCC 12 may
// store a std::optional<RowIndex> to memory and load it back, which costs
// more than a Next without a tick. Both start a cache line, as the loops
// that call them do, so that where the linker happens to put each favours
// neither: a few bytes' shift moves a Next of a few nanoseconds by a tenth.
template <typename Engine>
[[gnu::noinline, gnu::aligned(64)]] int next(Engine& engine)
{
    const std::optional<RowIndex> row = engine.nextTurn();
    return row ? row->number() : 0;
}

struct Battle {
    Values readiness;
    Values agility;
};

// Five combatants of agility 5 to 20, the rest of the table left at 0: a turn
// comes every one or two ticks.
const Battle Typical{{17, 40, 3, 25, 49, 0, 0, 0, 0, 0}, {12, 8, 15, 5, 20, 0, 0, 0, 0, 0}};

// Ten combatants of high agility: most Nexts need no tick at all.
const Battle Crowded{{17, 40, 3, 25, 49, 0, 12, 33, 8, 21}, {180, 95, 240, 120, 310, 150, 99, 205, 130, 260}};

// One combatant far faster than the rest: nearly every Next only lets it pay.
const Battle OneFastRow{{17, 40, 3, 25, 49, 0, 12, 33, 8, 21}, {12, 8, 15, 5, 20, 1e6f, 9, 3, 11, 7}};

// Ten combatants of agility 1 to 100.
const Battle TenRows{{17, 40, 3, 25, 49, 0, 12, 33, 8, 21}, {12, 8, 55, 1, 100, 37, 64, 5, 91, 23}};

// One combatant of agility 1.7 beside nine at 0: every turn waits 48 to 59
// ticks, past the ones the engine takes one by one.
const Battle SlowWait{{17, 40, 3, 25, 49, 0, 12, 33, 8, 21}, {1.7f, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// One combatant of agility 2 beside nine at 0: every turn waits 50 ticks,
// just past the ones the engine takes one by one, where its runs have the
// least to win.
const Battle WaitPast32{{17, 40, 3, 25, 49, 0, 12, 33, 8, 21}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// Row 1 moves 0.0001 a tick; nobody else moves: a million ticks a turn.
const Battle MillionTicks{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1e-4f, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// A start as the window makes it: rolls from the random source, agilities
// from their texts.
struct AdmittedStart {
    std::array<int, RowCount> rolls;
    std::array<const char*, RowCount> texts;
};

// The slowest start found by --find-worst: ten rows that may all take the
// turn, climbing from 0 and 1 at agilities just above 2^-18 and about 1.56
// times that, so that nobody's turn comes early enough to cut the others'
// runs short.
const AdmittedStart WorstAdmitted{{0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
                                  {"3.8146977e-06", "3.814702e-06", "3.814702e-06", "5.9791555e-06", "5.9519143e-06",
                                   "5.9814497e-06", "3.814703e-06", "3.814699e-06", "3.814702e-06", "3.8147036e-06"}};

// The slowest start found before: ten rows climbing from 0 at agilities of
// one to three times 2^-18.
const AdmittedStart EarlierWorst{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                 {"3.8146977e-06", "1.1444059e-05", "3.8155445e-06", "3.8146977e-06", "7.629324e-06",
                                  "1.0706783e-05", "7.6293863e-06", "8.255243e-06", "7.4791838e-06", "1.1444059e-05"}};

// The slowest start before rows that cannot take the turn were left to wait:
// row 1 just above 2^-18 from 0, nine rows falling through zero.
const AdmittedStart FallingRows{{0, 44, 42, 41, 9, 47, 48, 23, 14, 48},
                                {"1.5327672e-05", "-1.14025e-05", "-1.9584595e-05", "-1.1440618e-05", "-2.4426026e-06",
                                 "-2.7594579e-05", "-1.0528088e-05", "-4.8421907e-06", "-2.2047258e-05",
                                 "-1.5224269e-05"}};

// The start with the most ticks to its first turn, the plain loop's slowest:
// row 1 from a roll of 0 on the smallest agility admitted, beside rows that
// are nearly as slow for the engine.
const AdmittedStart MostTicks{{0, 2, 9, 30, 13, 35, 3, 25, 19, 8},
                              {"3.8146977e-06", "-1.6042749e-06", "-1.3035765e-06", "-1.4242985e-06", "-4.30045e-06",
                               "-5.678801e-06", "-5.501916e-07", "-1.5395105e-06", "-1.8397059e-06", "-1.9073723e-06"}};

// Hands out the u for each roll, well away from rounding, over and over.
class Rolls final : public tavrin::RandomSource {
public:
    explicit Rolls(const std::array<int, RowCount>& rolls) : rolls_(rolls) {}
    float nextUniform() override
    {
        const float u = (static_cast<float>(rolls_[next_]) + 0.5f) / 50.0f;
        next_ = (next_ + 1) % rolls_.size();
        return u;
    }

private:
    std::array<int, RowCount> rolls_;
    std::size_t next_ = 0;
};

// The window, as far as Start Battle and Next need one: boxes holding texts.
class Form final : public tavrin::WindowPort {
public:
    std::array<std::string, RowCount> agility;

    std::string boxText(tavrin::Box box, RowIndex row) const override
    {
        return box == tavrin::Box::Agility ? agility[row.slot()] : std::string("A");
    }
    void setBoxText(tavrin::Box, RowIndex, std::string_view) override {}
    void setBoxEnabled(tavrin::Box, RowIndex, bool) override {}
    void setMarkerCaption(RowIndex, std::string_view) override {}
    void setButtonEnabled(tavrin::Button, bool) override {}
    void showMessage(std::string_view) override {}
    void announce(std::string_view) override {}
};

// The engine as Start Battle leaves it, or nothing when the window refuses
// the start.
std::optional<TurnEngine> startThroughWindow(const std::array<int, RowCount>& rolls,
                                             const std::array<std::string, RowCount>& texts)
{
    Form form;
    form.agility = texts;
    tavrin::BattleCommands commands(form, '.', std::make_unique<Rolls>(rolls));
    if (!commands.startBattle().started())
        return std::nullopt;
    return commands.engine();
}

TurnEngine startAdmitted(const AdmittedStart& start)
{
    std::array<std::string, RowCount> texts;
    std::copy(start.texts.begin(), start.texts.end(), texts.begin());
    const std::optional<TurnEngine> engine = startThroughWindow(start.rolls, texts);
    if (!engine) {
        std::fputs("the window refuses the start\n", stderr);
        std::abort();
    }
    return *engine;
}

void fastSearch(benchmark::State& state, const Battle& battle)
{
    TurnEngine engine(battle.readiness, battle.agility);
    for (auto _ : state)
        benchmark::DoNotOptimize(next(engine));
}

void plainLoop(benchmark::State& state, const Battle& battle)
{
    PlainLoop engine{battle.readiness, battle.agility};
    for (auto _ : state)
        benchmark::DoNotOptimize(next(engine));
}

// The first Next after the start, every iteration from a fresh copy of the
// started engine.
void fastFirstNext(benchmark::State& state, const AdmittedStart& start)
{
    const TurnEngine started = startAdmitted(start);
    for (auto _ : state) {
        TurnEngine engine = started;
        benchmark::DoNotOptimize(next(engine));
    }
}

void plainFirstNext(benchmark::State& state, const AdmittedStart& start)
{
    const TurnEngine started = startAdmitted(start);
    PlainLoop plain{};
    for (const RowIndex row : RowIndex::all()) {
        plain.readiness[row.slot()] = started.readiness(row);
        plain.agility[row.slot()] = started.agility(row);
    }
    for (auto _ : state) {
        PlainLoop engine = plain;
        benchmark::DoNotOptimize(next(engine));
    }
}

void fastWorstBattle(benchmark::State& state)
{
    TurnEngine engine = startAdmitted(WorstAdmitted);
    for (auto _ : state)
        benchmark::DoNotOptimize(next(engine));
}

} // namespace

BENCHMARK_CAPTURE(fastSearch, typical, Typical);
BENCHMARK_CAPTURE(plainLoop, typical, Typical);
BENCHMARK_CAPTURE(fastSearch, crowded, Crowded);
BENCHMARK_CAPTURE(plainLoop, crowded, Crowded);
BENCHMARK_CAPTURE(fastSearch, one_fast_row, OneFastRow);
BENCHMARK_CAPTURE(plainLoop, one_fast_row, OneFastRow);
BENCHMARK_CAPTURE(fastSearch, ten_rows, TenRows);
BENCHMARK_CAPTURE(plainLoop, ten_rows, TenRows);
BENCHMARK_CAPTURE(fastSearch, slow_wait, SlowWait);
BENCHMARK_CAPTURE(plainLoop, slow_wait, SlowWait);
BENCHMARK_CAPTURE(fastSearch, wait_past_32, WaitPast32);
BENCHMARK_CAPTURE(plainLoop, wait_past_32, WaitPast32);
BENCHMARK_CAPTURE(fastSearch, million_ticks, MillionTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plainLoop, million_ticks, MillionTicks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fastFirstNext, worst_admitted_first_next, WorstAdmitted)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plainFirstNext, worst_admitted_first_next, WorstAdmitted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(fastFirstNext, earlier_worst_first_next, EarlierWorst)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fastFirstNext, falling_rows_first_next, FallingRows)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fastFirstNext, most_ticks_first_next, MostTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plainFirstNext, most_ticks_first_next, MostTicks)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(fastWorstBattle)->Name("fastSearch/worst_admitted_battle")->Unit(benchmark::kMicrosecond);

// ---- The search for the slowest admitted start ----
namespace {

struct Candidate {
    std::array<int, RowCount> rolls{};
    std::array<float, RowCount> agility{};
};

// The shortest text that reads back as the value.
std::string textOf(float value)
{
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

constexpr int TimedNexts = 3;

// The slowest of the first few Nexts after the start, in seconds (each the
// least of a few timings), or a negative value when the window refuses it.
double slowestNext(const Candidate& candidate, int repeats)
{
    std::array<std::string, RowCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = textOf(candidate.agility[i]);
    const std::optional<TurnEngine> started = startThroughWindow(candidate.rolls, texts);
    if (!started)
        return -1;
    std::array<double, TimedNexts> least;
    least.fill(std::numeric_limits<double>::infinity());
    for (int repeat = 0; repeat < repeats; ++repeat) {
        TurnEngine engine = *started;
        for (double& time : least) {
            const auto begin = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(next(engine));
            const auto end = std::chrono::steady_clock::now();
            time = std::min(time, std::chrono::duration<double>(end - begin).count());
        }
    }
    return *std::max_element(least.begin(), least.end());
}

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : generator_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator_); }

    float nudged(float value, int most)
    {
        const int steps = below(2 * most + 1) - most;
        for (int i = 0; i < std::abs(steps); ++i)
            value = std::nextafter(value, steps > 0 ? std::numeric_limits<float>::max() : -FloatMax);
        return value;
    }

    // Agilities of every size a text can give, the slowest ones most often:
    // they are the ones that cross the most binades. Among them: just above
    // 2^-18 either way (the slowest row 1, and rows that fall as slowly
    // through zero), next to a power of two (where a binade's grid takes
    // the agility exactly), and odd multiples of half a grid spacing (whose
    // sums tie).
    float agility()
    {
        const float sign = below(2) ? 1.0f : -1.0f;
        switch (below(10)) {
        case 0: return sign * std::ldexp(1.0f + static_cast<float>(below(1 << 20)) * 0x1p-20f, -149 + below(149));
        case 1: return sign * std::ldexp(1.0f + static_cast<float>(below(1 << 20)) * 0x1p-20f, -30 + below(25));
        case 2: return sign * std::ldexp(static_cast<float>(1 + below(7)), -149);
        case 3: return sign * std::ldexp(1.0f + static_cast<float>(below(1 << 20)) * 0x1p-20f, -20 + below(28));
        case 4: return sign * nudged(0x1p-18f, 16);
        case 5: return sign * nudged(std::ldexp(1.0f, -22 + below(30)), 4);
        case 6: {
            const int binade = -14 + below(21);
            return sign * std::ldexp(static_cast<float>(2 * below(1 << 12) + 1), binade - 24);
        }
        case 7: return nudged(-std::nextafter(0x1p-18f, 1.0f), 4); // falls through zero as slowly as row 1 climbs
        default: return nudged(0x1p-18f, 1 << below(12)) * static_cast<float>(1 + below(3));
        }
    }

    void mutate(Candidate& candidate)
    {
        const auto row = static_cast<std::size_t>(below(RowCount));
        float& a = candidate.agility[row];
        switch (below(9)) {
        case 0: candidate.rolls[row] = below(50); break;
        case 1: candidate.rolls[row] = std::clamp(candidate.rolls[row] + (below(2) ? 1 : -1), 0, 49); break;
        case 2: a = agility(); break;
        case 3: a = std::ldexp(a, below(9) - 4); break;
        case 4: a = nudged(a, 1 << below(20)); break;
        case 5: {
            // Another row's twin, or nearly: rows that meet the threshold on
            // the same tick.
            const auto other = static_cast<std::size_t>(below(RowCount));
            candidate.rolls[row] = candidate.rolls[other];
            a = nudged(candidate.agility[other], below(3));
            break;
        }
        case 6: candidate.rolls[row] = 0; break;
        case 7: {
            // Whole ticks from the roll onto a power of two: runs that end
            // on a binade's edge, up or down.
            const float edge = std::ldexp(1.0f, below(8));
            a = (edge - static_cast<float>(candidate.rolls[row])) / static_cast<float>(1 + below(1 << 22));
            break;
        }
        default: a = -a;
        }
        if (!std::isfinite(a))
            a = std::numeric_limits<float>::max();
        // Row 1 must be admitted: above the smallest agility that moves it.
        if (!(candidate.agility[0] > tavrin::BattleCommands::SmallestRowOneAgility))
            candidate.agility[0] = std::nextafter(0x1p-18f, 1.0f);
    }

    Candidate fresh()
    {
        Candidate candidate;
        const int kind = below(5);
        for (std::size_t i = 0; i < RowCount; ++i) {
            candidate.rolls[i] = below(3) ? 0 : below(50);
            candidate.agility[i] = agility();
            // Rows that all may take the turn, or that all fall through zero,
            // some of them just past 2^-18 from high rolls, or climbers that
            // tie with one another.
            if (kind == 1)
                candidate.agility[i] = nudged(0x1p-18f, 1 << below(16));
            else if (kind == 2)
                candidate.agility[i] = -nudged(0x1p-18f, 1 << below(16));
            else if (kind == 3) {
                candidate.rolls[i] = below(50);
                candidate.agility[i] = -std::nextafter(0x1p-18f, 1.0f);
                candidate.agility[i] = nudged(candidate.agility[i], below(4));
            } else if (kind == 4 && i > 0 && below(2)) {
                candidate.rolls[i] = candidate.rolls[i - 1];
                candidate.agility[i] = nudged(candidate.agility[i - 1], below(2));
            }
        }
        candidate.agility[0] = nudged(std::nextafter(0x1p-18f, 1.0f), 1 << below(8));
        if (!(candidate.agility[0] > tavrin::BattleCommands::SmallestRowOneAgility))
            candidate.agility[0] = std::nextafter(0x1p-18f, 1.0f);
        return candidate;
    }

private:
    std::mt19937_64 generator_;
};

void print(const Candidate& candidate, double seconds)
{
    std::printf("slowest of the first %d Nexts: %.2f us\nrolls:", TimedNexts, seconds * 1e6);
    for (const int roll : candidate.rolls)
        std::printf(" %d,", roll);
    std::printf("\ntexts:");
    for (const float a : candidate.agility)
        std::printf(" \"%s\",", textOf(a).c_str());
    std::printf("\n");
}

int findWorst(double seconds)
{
    Mutator mutator(18);
    Candidate best;
    best.rolls = WorstAdmitted.rolls;
    for (std::size_t i = 0; i < RowCount; ++i) {
        const tavrin::AgilityReading reading = tavrin::readAgility(WorstAdmitted.texts[i], '.');
        best.agility[i] = reading.value ? reading.value->narrow : 0.0f;
    }
    double bestTime = slowestNext(best, 20);
    print(best, bestTime);

    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int climbs = 0;
    while (std::chrono::steady_clock::now() < until) {
        // A climb from a fresh start or from the best so far, for a while.
        Candidate current = (climbs++ % 2 == 0) ? mutator.fresh() : best;
        double currentTime = slowestNext(current, 5);
        for (int step = 0; step < 3000 && std::chrono::steady_clock::now() < until; ++step) {
            Candidate trial = current;
            for (int changes = 1 + mutator.below(3); changes > 0; --changes)
                mutator.mutate(trial);
            const double time = slowestNext(trial, 5);
            if (time > currentTime) {
                current = trial;
                currentTime = time;
            }
        }
        // Timed again, and longer, before it may count as the slowest.
        currentTime = slowestNext(current, 40);
        if (currentTime > bestTime) {
            best = current;
            bestTime = slowestNext(best, 40);
            print(best, bestTime);
        }
    }
    std::printf("after %d climbs:\n", climbs);
    print(best, slowestNext(best, 200));
    return 0;
}

} // namespace

// Seconds for `nexts` Nexts of a battle from its start.
template <typename Engine>
[[gnu::noinline, gnu::aligned(64)]] double timeNexts(const Battle& battle, int nexts)
{
    // Both engines' state starts a cache line, so that where the stack frame
    // happens to put it favours neither.
    alignas(64) Engine engine{battle.readiness, battle.agility};
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < nexts; ++i)
        benchmark::DoNotOptimize(next(engine));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The engine's time over the plain loop's for every class, in rounds that
// time the two side by side (each first in turn), so that a busy machine
// slows both alike: the least and the median ratio of the rounds.
int compareClasses(int rounds)
{
    // Each timing long enough (about a millisecond) that the clock's
    // resolution and a stray interrupt do not matter.
    struct Class {
        const char* name;
        const Battle* battle;
        int nexts;
    };
    const Class classes[] = {{"typical", &Typical, 100000},         {"crowded", &Crowded, 200000},
                             {"one_fast_row", &OneFastRow, 200000}, {"ten_rows", &TenRows, 200000},
                             {"slow_wait", &SlowWait, 5000},        {"wait_past_32", &WaitPast32, 5000}};
    for (const auto& [name, battle, nexts] : classes) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            double fast = 0;
            double plain = 0;
            if (round % 2 == 0) {
                fast = timeNexts<TurnEngine>(*battle, nexts);
                plain = timeNexts<PlainLoop>(*battle, nexts);
            } else {
                plain = timeNexts<PlainLoop>(*battle, nexts);
                fast = timeNexts<TurnEngine>(*battle, nexts);
            }
            ratios.push_back(fast / plain);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%-13s engine / plain loop: least %.3f, median %.3f, most %.3f over %d rounds\n", name,
                    ratios.front(), ratios[ratios.size() / 2], ratios.back(), rounds);
    }
    return 0;
}

int main(int argc, char** argv)
{
    constexpr std::string_view FindWorst = "--find-worst";
    if (argc > 1 && std::string_view(argv[1]).substr(0, FindWorst.size()) == FindWorst) {
        const std::string_view rest = std::string_view(argv[1]).substr(FindWorst.size());
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        const double seconds = rest.size() > 1 && rest[0] == '=' ? std::stod(std::string(rest.substr(1))) : 60.0;
        return findWorst(seconds);
    }
    constexpr std::string_view Compare = "--compare-classes";
    if (argc > 1 && std::string_view(argv[1]).substr(0, Compare.size()) == Compare) {
        const std::string_view rest = std::string_view(argv[1]).substr(Compare.size());
        return compareClasses(rest.size() > 1 && rest[0] == '=' ? std::stoi(std::string(rest.substr(1))) : 200);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
