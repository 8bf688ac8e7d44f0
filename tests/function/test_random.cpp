/*
 * Checks the random built-ins against a second, independent generator and against the generator's
 * own saved or repeated draws. The generator is global, so a case seeds it first and then relies
 * on the exact order and number of draws: one extra draw shifts the results that follow. The clock
 * and the seed lock are global as well, and the cases that change them put them back.
 */
#include "BuiltinCalls.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The published WELL512 formulation, written out on its own for comparison.
struct ReferenceWell512 {
    uint32_t state[16];
    unsigned index = 0;
    // Each step cuts the product to 32 bits and keeps its upper half, and that shortened value
    // feeds the next step. Seed 0 gives 2531011 >> 16 = 38, then (38 * 214013 + 2531011) >> 16 =
    // 162.
    explicit ReferenceWell512(uint32_t seed) {
        uint32_t x = seed;
        for (uint32_t& s : state) {
            x = static_cast<uint32_t>(static_cast<uint64_t>(x) * 214013u + 2531011u) >> 16;
            s = x;
        }
    }
    // Each draw rewrites two words: the one at the old index, and the one just before it, which
    // becomes the result. Adding 15 under the mask steps back by one and wraps from 0 to 15. The
    // order matters, since the last lines need the values read before the first write.
    uint32_t Next() {
        uint32_t a = state[index], c = state[(index + 13) & 15];
        uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
        c = state[(index + 9) & 15];
        c ^= (c >> 11);
        a = state[index] = b ^ c;
        uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
        index = (index + 15) & 15;
        a = state[index];
        state[index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
        return state[index];
    }
};

class RandomTest : public BuiltinTest {};

}  // namespace

// What the generator holds before anything seeded it is seen in a fresh process: the threadsafe
// style runs the case again in a new copy of this program, whatever the cases before it seeded.
TEST_F(RandomTest, StartsAsSeedZeroBeforeAnySeeding) {
    // The style is a setting of the whole test program, so it is kept here and restored after the
    // check.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, where a failed expectation would not reach the parent.
    // The outcome therefore travels as the exit code, 0 for a match, with the reason on stderr.
    EXPECT_EXIT(
        {
            if (Number(Call("random_get_seed")) != 0) {
                std::fprintf(stderr, "seed %g before any seeding\n", Number(Call("random_get_seed")));
                std::exit(1);
            }
            ReferenceWell512 reference(0);
            for (int i = 0; i < 50; ++i) {
                if (Random_Next() != reference.Next()) {
                    std::fprintf(stderr, "draw %d differs from seed 0's\n", i);
                    std::exit(1);
                }
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(RandomTest, SequencesAreBitExactPerSeed) {
    for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
        Random_SetSeed(seed);
        RandomStateCopy copy;
        Random_SaveState(&copy);
        // The seeding keeps the upper 16 bits of a 32-bit number, so a freshly seeded word stays
        // below 65536.
        for (uint32_t word : copy.words) EXPECT_LT(word, 65536u);
        EXPECT_EQ(copy.index, 0u);
        EXPECT_EQ(copy.seed, seed);
        ReferenceWell512 reference(seed);
        // Saving the state above must not use up a draw, or the first comparison would already
        // fail. 1000 draws go round the 16 words many times.
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random_Next(), reference.Next()) << seed << " draw " << i;
    }
    // The first word of seed 0: (0 * 214013 + 2531011) >> 16.
    Random_SetSeed(0);
    RandomStateCopy copy;
    Random_SaveState(&copy);
    EXPECT_EQ(copy.words[0], 38u);
}

TEST_F(RandomTest, SavedStateRepeatsItsDraws) {
    Random_SetSeed(77);
    // Moves the generator off its starting position, so that the saved index matters too.
    for (int i = 0; i < 5; ++i) Random_Next();
    RandomStateCopy copy;
    Random_SaveState(&copy);
    std::vector<uint32_t> first;
    for (int i = 0; i < 40; ++i) first.push_back(Random_Next());
    // Another seed overwrites the words, the index and the seed, so the restore has to bring back
    // all three.
    Random_SetSeed(3);
    Random_RestoreState(&copy);
    EXPECT_EQ(Random_GetSeed(), 77u);
    for (uint32_t expected : first) EXPECT_EQ(Random_Next(), expected);
}

TEST_F(RandomTest, SeedArgumentTakesItsUnsignedBits) {
    // The argument loses its fraction and keeps its lower 32 bits: -1 becomes 4294967295, 2^32
    // becomes 0 and 9.7 becomes 9.
    Call("random_set_seed", {Num(-1)});
    EXPECT_EQ(Number(Call("random_get_seed")), 4294967295.0);
    Call("random_set_seed", {Num(4294967296.0)});
    EXPECT_EQ(Number(Call("random_get_seed")), 0);
    EXPECT_EQ(Number(Call("random_set_seed", {Num(9.7)})), 0);
    EXPECT_EQ(Random_GetSeed(), 9u);
}

TEST_F(RandomTest, DrawCountsOfEachBuiltin) {
    // The integer forms use two draws for one 64-bit number, even when the range holds a single
    // value. choose uses one draw for a single argument and none without arguments.
    const struct {
        const char* name;
        std::vector<Val> args;
        int draws;
    } cases[] = {
        {"random", {Num(10)}, 1},          {"random_range", {Num(1), Num(2)}, 1},
        {"irandom", {Num(0)}, 2},          {"irandom_range", {Num(1), Num(9)}, 2},
        {"choose", {Num(1), Num(2)}, 1},   {"choose", {Str("only")}, 1},
        {"choose", {}, 0},
    };
    for (const auto& c : cases) {
        Random_SetSeed(5);
        std::vector<uint32_t> expected;
        for (int i = 0; i < 3; ++i) expected.push_back(Random_Next());
        Random_SetSeed(5);
        Call(c.name, c.args);
        // After n draws the next one is expected[n]: for irandom that is the third, expected[2].
        // The list holds three draws, so a count in the table may not exceed 2.
        EXPECT_EQ(Random_Next(), expected[c.draws]) << c.name;
    }
}

TEST_F(RandomTest, ResultsFollowTheDraws) {
    Random_SetSeed(11);
    ReferenceWell512 reference(11);
    uint32_t draw = reference.Next();
    EXPECT_EQ(Number(Call("random", {Num(-5)})), draw * (1.0 / 4294967296.0) * -5);
    // The first draw is the lower half and the second the upper. The mask clears the sign bit, so
    // the remainder is taken from a number that is not negative.
    uint64_t lo = reference.Next(), hi = reference.Next();
    uint64_t v = ((hi << 32) | lo) & 0x7FFFFFFFFFFFFFFFull;
    // A bound of -3 gives four possible results, 0 to -3, hence the remainder by 4. For 5 and 1
    // below, the ends are swapped and the remainder by 5 is added to 1.
    EXPECT_EQ(Number(Call("irandom", {Num(-3)})), -static_cast<double>(v % 4));
    lo = reference.Next(), hi = reference.Next();
    v = ((hi << 32) | lo) & 0x7FFFFFFFFFFFFFFFull;
    EXPECT_EQ(Number(Call("irandom_range", {Num(5), Num(1)})), 1 + static_cast<double>(v % 5));
    EXPECT_EQ(Number(Call("choose", {Num(10), Num(20), Num(30)})), 10 + 10.0 * (reference.Next() % 3));
}

TEST_F(RandomTest, RangesIncludeBothEnds) {
    Random_SetSeed(2024);
    const struct {
        const char* name;
        std::vector<Val> args;
        std::set<double> values;
    } cases[] = {
        {"irandom", {Num(2.9)}, {0, 1, 2}},
        {"irandom", {Num(-3)}, {-3, -2, -1, 0}},
        {"irandom_range", {Num(5), Num(1)}, {1, 2, 3, 4, 5}},
        {"irandom_range", {I64(-2), I64(-2)}, {-2}},
    };
    for (const auto& c : cases) {
        std::set<double> seen;
        // With at most five values, 400 draws make a missing one very unlikely, and the fixed seed
        // makes the outcome repeatable. Comparing whole sets also catches a value outside the
        // range.
        for (int i = 0; i < 400; ++i) seen.insert(Number(Call(c.name, c.args)));
        EXPECT_EQ(seen, c.values) << c.name;
    }
    for (int i = 0; i < 200; ++i) {
        double r = Number(Call("random", {Num(-5)}));
        // The draw is scaled to at least 0 and below 1, so with a negative bound 0 can occur and
        // -5 cannot.
        EXPECT_TRUE(r > -5 && r <= 0) << r;
        double s = Number(Call("random_range", {Num(4), Num(2)}));
        EXPECT_TRUE(s >= 2 && s < 4) << s;
    }
    EXPECT_EQ(Number(Call("random", {Num(0)})), 0);
    EXPECT_EQ(Number(Call("random_range", {Num(3), Num(3)})), 3);
    EXPECT_EQ(Number(Call("choose")), 0);
}

TEST_F(RandomTest, ChooseCopiesTheChosenValue) {
    Val text = Str("picked");
    Val result = Call("choose", {text});
    // The result shares the argument's string instead of duplicating it. The count below also
    // shows that the call gave up whatever hold it had taken on the argument.
    EXPECT_EQ(result.v.str, text.v.str);
    EXPECT_EQ(text.v.str->refCount, 2);  // the argument's and the result's
}

TEST_F(RandomTest, DirectFormsMatchTheBuiltins) {
    Random_SetSeed(99);
    // Values in a braced list are evaluated from left to right, which fixes the order of the
    // draws. The direct calls below must follow the same order, with choose last.
    double builtins[3] = {Number(Call("random", {Num(7)})), Number(Call("random_range", {Num(-1), Num(1)})),
                          Number(Call("irandom_range", {Num(-100), Num(100)}))};
    Val chosen = Call("choose", {Num(1), Num(2), Num(3)});
    Random_SetSeed(99);
    EXPECT_EQ(TXL_random(7), builtins[0]);
    EXPECT_EQ(TXL_random_range(-1, 1), builtins[1]);
    EXPECT_EQ(TXL_irandom_range(-100, 100), builtins[2]);
    Val a = Num(1), b = Num(2), c = Num(3);
    RValue* values[] = {&a.v, &b.v, &c.v};
    RValue direct;
    TXL_choose(direct, 3, values);
    EXPECT_EQ(direct.real, chosen.v.real);
    TXL_choose(direct, 0, values);
    EXPECT_EQ(direct.kind, KIND_NUMBER);
    EXPECT_EQ(direct.real, 0);
}

TEST_F(RandomTest, RandomizeSeedsFromTheClock) {
    Random_SetClock([]() -> int64_t { return 0x0000000100000002ll; });
    // (hi + lo) ^ bits 16..31 ^ (lo << 16) = 3 ^ 0 ^ 0x20000.
    EXPECT_EQ(Number(Call("randomize")), 0x20003);
    EXPECT_EQ(Number(Call("randomise")), 0x20003);  // the same microsecond, the same seed
    EXPECT_EQ(Random_GetSeed(), 0x20003u);
    Random_SetClock([]() -> int64_t { return 0x12345678ll; });
    // The clock value has no upper half, so this is 0x12345678 ^ 0x1234 ^ 0x56780000 = 0x444C444C.
    // The upper digits 1234 fall out of the 32-bit shift.
    EXPECT_EQ(Random_Randomize(), (0x5678u + 0x1234u * 0x10000u) ^ 0x1234u ^ (0x5678u << 16));
    // Takes the fixed clock out again, so that later seeding does not keep getting the same time.
    Random_SetClock(nullptr);
}

TEST_F(RandomTest, LockedSeedIsReported) {
    RandomSeedLocked = true;
    EXPECT_EQ(ReportOfCall("random_set_seed", {Num(4)}), "The random number seed is set to be read-only");
    EXPECT_EQ(ReportOfCall("randomize"), "The random number seed is set to be read-only");
    // The lock is global; left set, it would make later cases that seed through the built-ins
    // report an error.
    RandomSeedLocked = false;
    EXPECT_EQ(ReportOfCall("random_set_seed", {Num(4)}), "");
}
