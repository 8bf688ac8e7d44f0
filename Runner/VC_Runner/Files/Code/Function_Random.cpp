/*
 * Holds the one pseudo-random state, s_random, that the script built-ins and the TXL_ direct forms
 * both draw from. Random_Next advances it by one 32-bit draw and the other draws are built on
 * that, so the number of draws a function makes is part of the reproducible sequence. Seeding
 * replaces the whole state; saving and restoring copies it so that a sequence can be resumed.
 */
#include "Function_Random.h"

#include "Code_Error.h"
#include "Code_Function.h"
#include "Function_Args.h"

#include <chrono>

bool RandomSeedLocked = false;

namespace {

// Before any seeding the state is what seed 0 gives.
RandomState SeededState(uint32_t seed) {
    RandomState state{};
    state.seed = seed;
    uint32_t x = seed;
    for (uint32_t& word : state.words) {
        // The product wraps modulo 2^32 and only its upper 16 bits are kept and fed back. Seed 0
        // gives 2531011 >> 16 = 38 as the first word and 162 as the second.
        x = (x * 214013u + 2531011u) >> 16;
        word = x;
    }
    return state;
}
RandomState s_random = SeededState(0);

int64_t ProcessClockMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
RandomClock s_clock = ProcessClockMicroseconds;

// A draw of 63 bits modulo m (m > 0).
uint64_t DrawBelow(uint64_t m) {
    // Two separate statements fix which draw becomes the low half. Both are made even when m is 0,
    // so the sequence advances by two in either case.
    uint64_t lo = Random_Next();
    uint64_t hi = Random_Next();
    uint64_t v = ((hi << 32) | lo) & 0x7FFFFFFFFFFFFFFFull;
    return m ? v % m : 0;
}

// An integer between a and b, both included: min + a draw below the span + 1.
int64_t DrawBetween(int64_t a, int64_t b) {
    int64_t low = a < b ? a : b, high = a < b ? b : a;
    // Subtracted as unsigned because high - low can exceed the int64 range. For 5 and 2, low is 2,
    // the span is 4 and r is 0 to 3, giving 2 to 5. The span wraps to 0 only for the full int64
    // range.
    uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
    uint64_t r = span ? DrawBelow(span) : DrawBelow(~0ull);
    return static_cast<int64_t>(static_cast<uint64_t>(low) + r);
}

double RandomRangeOf(double a, double b) {
    // The bounds may come in either order: 10 and 4 give low 4 and span 6.
    double low = b > a ? a : b, span = b > a ? b - a : a - b;
    return low + Random_Real(1.0) * span;
}

void ReportSeedLocked() {
    if (RandomSeedLocked) Error_Report("The random number seed is set to be read-only");
}

void F_Random(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double n = a.Real(0);
    RValue_InitReal(&result, Random_Real(1.0) * n);
}

void F_RandomRange(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    double lo = a.Real(0), hi = a.Real(1);
    RValue_InitReal(&result, RandomRangeOf(lo, hi));
}

void F_IRandom(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    int64_t n = a.Int64(0);
    // [0, n] or [n, 0]: the draw is taken below |n| + 1, with n's sign.
    uint64_t magnitude = n >= 0 ? static_cast<uint64_t>(n) : 0 - static_cast<uint64_t>(n);
    // Adding 1 includes n itself: 3 gives 0 to 3 and -3 gives -3 to 0.
    uint64_t r = DrawBelow(magnitude + 1);
    RValue_InitReal(&result, static_cast<double>(n >= 0 ? static_cast<int64_t>(r) : -static_cast<int64_t>(r)));
}

void F_IRandomRange(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    int64_t lo = a.Int64(0), hi = a.Int64(1);
    RValue_InitReal(&result, static_cast<double>(DrawBetween(lo, hi)));
}

void F_RandomSetSeed(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    uint32_t seed = a.UInt32(0);
    RValue_InitReal(&result, 0.0);
    ReportSeedLocked();
    Random_SetSeed(seed);
}

void F_RandomGetSeed(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_InitReal(&result, static_cast<double>(s_random.seed));
}

void F_Randomize(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    ReportSeedLocked();
    RValue_InitReal(&result, static_cast<double>(Random_Randomize()));
}

void F_Choose(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc <= 0) {
        RValue_InitReal(&result, 0.0);
        return;
    }
    // argc is positive here, so the index lies in 0 to argc - 1.
    RValue_Copy(&result, &args[Random_Int(argc)]);
}

}  // namespace

// Mixes three of the sixteen words with the one before the current index, stores two of them back
// and steps the index down by one, from 0 round to 15. s[i] is read unmasked, so the index must
// already be in 0 to 15.
uint32_t Random_Next() {
    uint32_t* s = s_random.words;
    uint32_t i = s_random.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = s[i] = b ^ c;
    uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
    i = (i + 15) & 15;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    s_random.index = i;
    return s[i];
}

uint32_t Random_Int(int32_t n) {
    // The sign is dropped, so -6 draws from 0 to 5 just as 6 does; Random_Int64 keeps it and gives
    // -5 to 0. Zero returns 0 but still uses up a draw.
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    uint32_t r = Random_Next();
    return magnitude ? r % magnitude : 0;
}

int64_t Random_Int64(int64_t n) {
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    uint64_t r = DrawBelow(magnitude);
    return n < 0 ? -static_cast<int64_t>(r) : static_cast<int64_t>(r);
}

double Random_Real(double x) {
    // Scaling by 2^-32 is exact in double, so the result is at least 0 and stays below 1.
    double r = static_cast<double>(Random_Next()) * (1.0 / 4294967296.0);
    return x != 1.0 ? r * x : r;
}

uint32_t Random_SetSeed(uint32_t seed) {
    s_random = SeededState(seed);
    return seed;
}

uint32_t Random_GetSeed() { return s_random.seed; }

void Random_SaveState(RandomStateCopy* copy) {
    for (int i = 0; i < 16; ++i) copy->words[i] = s_random.words[i];
    copy->index = s_random.index;
    copy->seed = s_random.seed;
}

void Random_RestoreState(const RandomStateCopy* copy) {
    for (int i = 0; i < 16; ++i) s_random.words[i] = copy->words[i];
    // The mask keeps a foreign index inside the sixteen words, as Random_Next requires.
    s_random.index = copy->index & 15;
    s_random.seed = copy->seed;
}

// Null brings the default clock back.
void Random_SetClock(RandomClock clock) { s_clock = clock ? clock : ProcessClockMicroseconds; }

uint32_t Random_Randomize() {
    auto t = static_cast<uint64_t>(s_clock());
    auto lo = static_cast<uint32_t>(t), hi = static_cast<uint32_t>(t >> 32);
    // Folds the 64-bit time into 32 bits, moving the fast-changing low bits into the upper half
    // too: a clock value of 1 gives 1 ^ 0 ^ 65536 = 65537. Equal clock values give equal seeds.
    uint32_t seed = (hi + lo) ^ static_cast<uint32_t>((t >> 16) & 0xFFFF) ^ (lo * 65536u);
    return Random_SetSeed(seed);
}

double TXL_random(double x) { return Random_Real(1.0) * x; }
double TXL_random_range(double a, double b) { return RandomRangeOf(a, b); }
double TXL_irandom_range(int64_t a, int64_t b) { return static_cast<double>(DrawBetween(a, b)); }

RValue& TXL_choose(RValue& result, int count, RValue** args) {
    if (count <= 0) {
        result.flags = 0;
        RValue_InitReal(&result, 0.0);
        return result;
    }
    // Uses one Random_Int draw, as F_Choose does, so both forms pick the same position from the
    // same state. Here args holds pointers to the values, not the values themselves.
    RValue_Copy(&result, args[Random_Int(count)]);
    return result;
}

void InitRandomFunctions() {
    Function_Add("random", F_Random, 1, true);
    Function_Add("random_range", F_RandomRange, 2, true);
    Function_Add("irandom", F_IRandom, 1, true);
    Function_Add("irandom_range", F_IRandomRange, 2, true);
    Function_Add("random_set_seed", F_RandomSetSeed, 1, true);
    Function_Add("random_get_seed", F_RandomGetSeed, 0, true);
    Function_Add("randomize", F_Randomize, 0, true);
    Function_Add("randomise", F_Randomize, 0, true);
    Function_Add("choose", F_Choose, -1, true);
}
