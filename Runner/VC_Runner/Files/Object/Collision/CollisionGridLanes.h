// Four floats and two doubles in a register, with the few operations the pair search's grid asks
// of them, on SSE2 and in plain code elsewhere: a crowd's every entry goes through them in every
// build of the grid and every question of it.
#pragma once

#include "CollisionIndex.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline bool RTreeRect_IsNumber(const RTreeRect& r) {
#if defined(__SSE2__)
    __m128 v = _mm_loadu_ps(&r.minX);
    return _mm_movemask_ps(_mm_cmpord_ps(v, v)) == 0xF;
#else
    return r.minX == r.minX && r.minY == r.minY && r.maxX == r.maxX && r.maxY == r.maxY;
#endif
}

// Four floats and two doubles in a register, with the few operations the grid's build and its
// questions ask of them: a crowd's every entry goes through them in every build.
namespace GridLanes {
#if defined(__SSE2__)
struct Floats {
    __m128 v;
};
struct Doubles {
    __m128d v;
};
inline Floats Make(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
inline Floats Load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store(float* p, Floats a) { _mm_storeu_ps(p, a.v); }
// A rectangle's corners as the grid keeps them: (minX, minY, -maxX, -maxY).
inline Floats Corners(const RTreeRect& r) {
    return {_mm_xor_ps(_mm_loadu_ps(&r.minX), _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN)))};
}
// Each lane of a at most b's, false where either is a NaN.
inline bool AtMost(Floats a, Floats b) { return _mm_movemask_ps(_mm_cmple_ps(a.v, b.v)) == 0xF; }
// The lesser in each lane; where the new value is a NaN, the old.
inline Floats Least(Floats old, Floats a) { return {_mm_min_ps(a.v, old.v)}; }
// The first two lanes twice.
inline Floats FirstTwice(Floats a) { return {_mm_movelh_ps(a.v, a.v)}; }
// The width and height of corners, as double(maxX) - minX and double(maxY) - minY.
inline Doubles Extent(Floats c) {
    __m128d sum = _mm_add_pd(_mm_cvtps_pd(c.v), _mm_cvtps_pd(_mm_movehl_ps(c.v, c.v)));
    return {_mm_xor_pd(sum, _mm_set1_pd(-0.0))};
}
// (a, b, -c, -d): corners (minX, minY, -maxX, -maxY) back to a box's (minX, minY, maxX, maxY).
inline Floats Mirrored(Floats a) {
    return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN)))};
}
// The other side of the corners' test of a box: (maxX, maxY, -minX, -minY).
inline Floats Limits(const RTreeRect& box) {
    __m128 v = _mm_loadu_ps(&box.minX);
    return {_mm_xor_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)),
                       _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN)))};
}
// 1 when every lane of a is at most b's, else 0, as a count.
inline size_t CountAtMost(Floats a, Floats b) { return size_t(_mm_movemask_ps(_mm_cmple_ps(a.v, b.v)) + 1) >> 4; }
inline Doubles Pair(double a, double b) { return {_mm_setr_pd(a, b)}; }
inline Doubles Add(Doubles a, Doubles b) { return {_mm_add_pd(a.v, b.v)}; }
inline bool AtMost(Doubles a, Doubles b) { return _mm_movemask_pd(_mm_cmple_pd(a.v, b.v)) == 3; }
// The greater in each lane; where the new value is a NaN, the old.
inline Doubles Greatest(Doubles old, Doubles a) { return {_mm_max_pd(a.v, old.v)}; }
inline double First(Doubles a) { return _mm_cvtsd_f64(a.v); }
inline double Second(Doubles a) { return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }
// a where keep, else every lane infinite (or zero): chosen by masks, not by a branch.
inline Floats OrInfinity(Floats a, bool keep) {
    const __m128 mask = _mm_castsi128_ps(_mm_set1_epi32(-int32_t(keep)));
    return {_mm_or_ps(_mm_and_ps(mask, a.v), _mm_andnot_ps(mask, _mm_set1_ps(INFINITY)))};
}
inline Doubles OrZero(Doubles a, bool keep) {
    return {_mm_and_pd(_mm_castsi128_pd(_mm_set1_epi32(-int32_t(keep))), a.v)};
}
#else
struct Floats {
    float v[4];
};
struct Doubles {
    double v[2];
};
inline Floats Make(float a, float b, float c, float d) { return {{a, b, c, d}}; }
inline Floats Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void Store(float* p, Floats a) { std::memcpy(p, a.v, sizeof a.v); }
inline Floats Corners(const RTreeRect& r) { return {{r.minX, r.minY, -r.maxX, -r.maxY}}; }
inline bool AtMost(Floats a, Floats b) {
    return (a.v[0] <= b.v[0]) & (a.v[1] <= b.v[1]) & (a.v[2] <= b.v[2]) & (a.v[3] <= b.v[3]);
}
inline Floats Least(Floats old, Floats a) {
    for (int i = 0; i < 4; ++i) old.v[i] = a.v[i] < old.v[i] ? a.v[i] : old.v[i];
    return old;
}
inline Floats FirstTwice(Floats a) { return {{a.v[0], a.v[1], a.v[0], a.v[1]}}; }
inline Doubles Extent(Floats c) {
    return {{-(double(c.v[0]) + double(c.v[2])), -(double(c.v[1]) + double(c.v[3]))}};
}
inline Floats Mirrored(Floats a) { return {{a.v[0], a.v[1], -a.v[2], -a.v[3]}}; }
inline Floats Limits(const RTreeRect& box) { return {{box.maxX, box.maxY, -box.minX, -box.minY}}; }
inline size_t CountAtMost(Floats a, Floats b) { return AtMost(a, b); }
inline Doubles Pair(double a, double b) { return {{a, b}}; }
inline Doubles Add(Doubles a, Doubles b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
inline bool AtMost(Doubles a, Doubles b) { return (a.v[0] <= b.v[0]) & (a.v[1] <= b.v[1]); }
inline Doubles Greatest(Doubles old, Doubles a) {
    for (int i = 0; i < 2; ++i) old.v[i] = a.v[i] > old.v[i] ? a.v[i] : old.v[i];
    return old;
}
inline double First(Doubles a) { return a.v[0]; }
inline double Second(Doubles a) { return a.v[1]; }
inline Floats OrInfinity(Floats a, bool keep) { return keep ? a : Make(INFINITY, INFINITY, INFINITY, INFINITY); }
inline Doubles OrZero(Doubles a, bool keep) { return keep ? a : Pair(0, 0); }
#endif
}  // namespace GridLanes
