// Precise collision of two 64 x 64 masks whose boxes overlap fully but whose solid pixels never
// meet (the worst case: every sample is tested), in both instance tests, against a naive
// per-sample loop; and name lookup over 2000 sprites against a linear scan.
// Two no-hit layouts: a solid sprite over an empty one, and two complementary checkerboards in
// the same pose, where every row of both masks has solid pixels in the overlap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Sprite_Main.h"

namespace {

constexpr float kEpsilon = 0.00001f;

struct Masked {
    CSprite sprite;
    std::vector<uint8_t> mask;
    // fill: the bytes of even rows; odd rows take its complement when checkered.
    explicit Masked(uint8_t fill, bool checkered = false) : mask(8 * 64, fill) {
        if (checkered)
            for (size_t r = 1; r < 64; r += 2) std::memset(mask.data() + r * 8, uint8_t(~fill), 8);
        sprite.m_width = sprite.m_height = 64;
        sprite.m_frameCount = 1;
        sprite.m_bbox = {0, 0, 63, 63};
        sprite.m_chunkMasks = mask.data();
        sprite.m_chunkMaskCount = 1;
    }
};

struct Form {
    float scale, angle;
};
const Form kForms[] = {{1, 0}, {1.5f, 0}, {1, 30}};

// The instance boxes span 64 x 64 around (100, 100) for every form.
SpritePose PoseOf(const Form& f) { return {0, {100, 100, 164, 164}, 100, 100, f.scale, f.scale, f.angle}; }

using PreciseTest = bool (CSprite::*)(const SpritePose&, const CSprite*, const SpritePose&, float) const;

template <PreciseTest test>
void SolidOverEmpty(benchmark::State& state) {
    Masked solid(0xFF), empty(0x00);
    const SpritePose a = PoseOf(kForms[state.range(0)]), b = {0, {100, 100, 164, 164}, 100, 100, 1, 1, 0};
    for (auto _ : state) benchmark::DoNotOptimize((solid.sprite.*test)(a, &empty.sprite, b, kEpsilon));
}

// Both instances in the same pose: the same sample lands on the same pixel of both masks.
template <PreciseTest test>
void Checkers(benchmark::State& state) {
    Masked even(0xAA, true), odd(0x55, true);
    const SpritePose p = PoseOf(kForms[state.range(0)]);
    if ((even.sprite.*test)(p, &odd.sprite, p, kEpsilon)) state.SkipWithError("the checkerboards met");
    for (auto _ : state) benchmark::DoNotOptimize((even.sprite.*test)(p, &odd.sprite, p, kEpsilon));
}

void Forms(benchmark::internal::Benchmark* b) { b->DenseRange(0, 2)->ArgName("unrotated_scaled_rotated"); }

BENCHMARK(SolidOverEmpty<&CSprite::PreciseCollision>)->Name("BM_PreciseNoHit")->Apply(Forms);
BENCHMARK(SolidOverEmpty<&CSprite::PreciseCollisionCompat>)->Name("BM_PreciseCompatNoHit")->Apply(Forms);
BENCHMARK(Checkers<&CSprite::PreciseCollision>)->Name("BM_PreciseCheckerNoHit")->Apply(Forms);
BENCHMARK(Checkers<&CSprite::PreciseCollisionCompat>)->Name("BM_PreciseCompatCheckerNoHit")->Apply(Forms);

// The same question asked naively: each sample maps both sprites with divisions and a fresh
// sine and cosine, in double precision.
bool NaiveOverlap(const CSprite& a, const SpritePose& pa, const CSprite& b, const SpritePose& pb) {
    bool hit = false;
    for (int j = 100; j < 164; ++j)
        for (int i = 100; i < 164; ++i) {
            bool both = true;
            for (const auto& [s, p] : {std::pair{&a, &pa}, std::pair{&b, &pb}}) {
                const double g = -p->angle * 3.14159265358979 / 180, dx = i + 0.5 - p->x, dy = j + 0.5 - p->y;
                const double u = (dy * std::sin(g) + dx * std::cos(g)) / p->xscale + s->m_originX;
                const double v = (dy * std::cos(g) - dx * std::sin(g)) / p->yscale + s->m_originY;
                const bool in = u >= 0 && v >= 0 && u < s->m_width && v < s->m_height;
                both = both && in && s->MaskBit(int(u), int(v), s->GetMaskData(0));
            }
            hit = hit || both;
        }
    return hit;
}

void BM_NaivePreciseNoHit(benchmark::State& state) {
    Masked solid(0xFF), empty(0x00);
    const Form f = kForms[state.range(0)];
    const SpritePose a = PoseOf(f), b = {0, {100, 100, 164, 164}, 100, 100, 1, 1, 0};
    for (auto _ : state) benchmark::DoNotOptimize(NaiveOverlap(solid.sprite, a, empty.sprite, b));
}
BENCHMARK(BM_NaivePreciseNoHit)->Apply(Forms);

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) names.push_back("spr_level_piece_" + std::to_string(i * 7919 % 100000));
    return names;
}

void BM_FindByName(benchmark::State& state) {
    Sprite_ClearAll();
    const std::vector<std::string> names = Names();
    for (const std::string& n : names) Sprite_Add(new CSprite, n.c_str());
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sprite_FindByName(names[k].c_str()));
        k = (k + 617) % names.size();
    }
    Sprite_FreeAll();
}
BENCHMARK(BM_FindByName);

void BM_LinearNameScan(benchmark::State& state) {
    const std::vector<std::string> names = Names();
    size_t k = 0;
    for (auto _ : state) {
        const char* want = names[k].c_str();
        int32_t found = -1;
        for (size_t i = 0; i < names.size() && found < 0; ++i)
            if (std::strcmp(names[i].c_str(), want) == 0) found = int32_t(i);
        benchmark::DoNotOptimize(found);
        k = (k + 617) % names.size();
    }
}
BENCHMARK(BM_LinearNameScan);

}  // namespace
