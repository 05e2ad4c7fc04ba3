// Cost of one Next: the engine's search against the tick-by-tick reference,
// on a typical battle, on a crowded one, on one that needs a million ticks a
// turn, and on the slowest battle the window admits. Each benchmark keeps one
// battle going, so it averages over the turns of a long battle.

#include "reference_engine.h"
#include "turn_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using Values = tavrin::TurnEngine::Values;

struct Battle {
    Values readiness;
    Values agility;
};

// Five combatants of agility 5 to 20, the rest of the table left at 0: a turn
// comes every one or two ticks.
const Battle Typical{{17, 40, 3, 25, 49, 0, 0, 0, 0, 0}, {12, 8, 15, 5, 20, 0, 0, 0, 0, 0}};

// Ten combatants up to agility 100: most Nexts need no tick at all.
const Battle Crowded{{17, 40, 3, 25, 49, 0, 12, 33, 8, 21}, {12, 8, 55, 1, 100, 37, 64, 5, 91, 23}};

// Row 1 moves 0.0001 a tick; nobody else moves.
const Battle MillionTicks{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1e-4f, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// The smallest row-1 agility Start Battle admits, from a roll of 0: about
// 21.5 million ticks a turn, while the other rows drift through many binades
// on the tiniest agilities a user can type.
const Battle WorstAdmitted{
    {0, 49, 0, 1, 2, 3, 4, 5, 6, 7},
    {std::nextafter(0x1p-18f, 1.0f), -1e-45f, 1e-45f, -1e-38f, 3e-39f, -2e-7f, 1e-12f, -5e-20f, 0x1p-18f, -1e-30f}};

void fastSearch(benchmark::State& state, const Battle& battle)
{
    tavrin::TurnEngine engine(battle.readiness, battle.agility);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.nextTurn());
}

void referenceSearch(benchmark::State& state, const Battle& battle)
{
    ReferenceEngine engine{battle.readiness, battle.agility};
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.nextTurn());
}

} // namespace

BENCHMARK_CAPTURE(fastSearch, typical, Typical);
BENCHMARK_CAPTURE(referenceSearch, typical, Typical);
BENCHMARK_CAPTURE(fastSearch, crowded, Crowded);
BENCHMARK_CAPTURE(referenceSearch, crowded, Crowded);
BENCHMARK_CAPTURE(fastSearch, million_ticks, MillionTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(referenceSearch, million_ticks, MillionTicks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fastSearch, worst_admitted, WorstAdmitted)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(referenceSearch, worst_admitted, WorstAdmitted)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
