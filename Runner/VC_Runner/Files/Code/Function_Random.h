// The engine's one pseudo-random generator (WELL512), its script built-ins and direct forms.
// One seed gives one sequence on every machine.
#pragma once

#include "Code_Main.h"

#include <cstdint>

struct RandomState {
    uint32_t words[16];
    uint32_t index;  // 0..15
    uint32_t seed;   // as last given to Random_SetSeed
};
// What Random_SaveState fills and Random_RestoreState reads: the words, the index, the seed.
struct RandomStateCopy {
    uint32_t words[16];
    uint32_t index;
    uint32_t seed;
};
static_assert(sizeof(RandomStateCopy) == 18 * sizeof(uint32_t), "18 words");

// Set by the rollback layer while it runs a step; scripts may not change the seed meanwhile.
extern bool RandomSeedLocked;

uint32_t Random_Next();
// A draw below abs(n); n must not be 0.
uint32_t Random_Int(int32_t n);
// Two draws (low half first): in [0, n) for positive n, (n, 0] for negative; n must not be 0.
int64_t Random_Int64(int64_t n);
// One draw: in [0, x).
double Random_Real(double x);
uint32_t Random_SetSeed(uint32_t seed);
uint32_t Random_GetSeed();
void Random_SaveState(RandomStateCopy* copy);
void Random_RestoreState(const RandomStateCopy* copy);

// The clock randomize reads: microseconds of the engine clock plus its base count. Until the
// shell installs its clock, a monotonic clock of the process stands in.
using RandomClock = int64_t (*)();
void Random_SetClock(RandomClock clock);
// Seeds from the clock and returns the seed.
uint32_t Random_Randomize();

// Direct forms for compiled code.
double TXL_random(double x);
double TXL_random_range(double a, double b);
double TXL_irandom_range(int64_t a, int64_t b);
// result is overwritten, not released: a copy of one of the count values, or 0 for none.
RValue& TXL_choose(RValue& result, int count, RValue** args);

// random, random_range, irandom, irandom_range, random_set_seed, random_get_seed, randomize,
// randomise and choose.
void InitRandomFunctions();
