// The mixer: resamples every playing source into its bus, lets the bus graph sum the buses
// and converts the result into the device's format; the post-block update then advances the
// sources. Positions are 14-bit fixed point; every position sum is formed in 64 bits and the
// step is clamped, so no pitch or rate can overflow them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "AudioBusGraph.h"
#include "AudioSimd.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"
#include "SoundEndQueue.h"
#include "Console.h"

namespace {

std::atomic<int64_t> g_lastMixTime{0};
int64_t g_expectedNext = 0;
double g_fractionAccumulator = 0;
std::vector<MixedBlock> g_mixedBlocks;
uint32_t g_mixedCount = 0;
std::atomic<bool> g_keepCopies{false};
std::vector<MixedBlockCopy> g_mixedCopies;  // under BusGraphMutex

template <int Bytes>
inline float Decode(const uint8_t* p) {
    if constexpr (Bytes == 1) {
        return (float(*p) - 128.0f) * 0.0078125f;
    } else if constexpr (Bytes == 2) {
        int16_t s;
        std::memcpy(&s, p, 2);
        return float(s) * 0.000030517578f;
    } else {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
}

// Offsets within a chunk of the fast stretch stay below 2^31 (see the static_assert there).
constexpr int32_t kChunk = 64;
constexpr float kFractionScale = 1.0f / 16384.0f;

// How far ahead of its reads the AVX2 resampler asks for a source's samples: each source's
// data is far from every other's and read only a few kilobytes a block, too little for the
// processor's own prefetching to get ahead of it. The mixer asks for the first bytes of a
// source (up to this distance) a few sources before its turn.
constexpr size_t kReadAhead = 1024;

// Asks for the cache line `ahead` bytes past p, which may lie past the data: a prefetch never
// faults, and the address is formed as an integer. Written as an instruction the compiler
// keeps: it drops a loop of nothing but prefetch builtins once that loop is inlined.
inline void Prefetch(const void* p, size_t ahead = 0) {
    const auto* at = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + ahead);
#if defined(__x86_64__)
    __asm__ volatile("prefetcht0 %0" : : "m"(*at));
#else
    __builtin_prefetch(at);
#endif
}

// Linear interpolation of m frames of the fast stretch, frame j at base + ((frac + j * step)
// >> 14). First every frame's whole offset and fraction (plain integer and float arithmetic
// the compiler vectorises), then the reads and the interpolation.
template <int Channels, int Bytes>
void InterpolateChunk(float* __restrict o, const uint8_t* base, uint32_t frac, uint32_t step, int32_t m) {
    constexpr size_t frameSize = size_t(Channels) * Bytes;
    int32_t offsets[kChunk];
    float fractions[kChunk];
    for (int32_t j = 0; j < m; ++j) {
        const uint32_t a = frac + uint32_t(j) * step;
        offsets[j] = int32_t(a >> kALFractionBits) * int32_t(frameSize);
        fractions[j] = float(int32_t(a & kALFractionMask)) * kFractionScale;
    }
    if constexpr (Bytes == 2 && Channels == 1) {
        // 16-bit mono: a frame and its partner are one 32-bit word. Reading the words is the
        // only scalar step; unpacking and interpolation run on vectors.
        uint32_t words[kChunk];
        for (int32_t j = 0; j < m; ++j) std::memcpy(&words[j], base + offsets[j], 4);
        for (int32_t j = 0; j < m; ++j) {
            const float x = float(int16_t(uint16_t(words[j]))) * 0.000030517578f;
            const float y = float(int16_t(uint16_t(words[j] >> 16))) * 0.000030517578f;
            o[j] = x + fractions[j] * (y - x);
        }
    } else if constexpr (Bytes == 2) {
        // 16-bit stereo: a frame is one 32-bit word (left low, right high), its partner the
        // next; kept as two 32-bit words so the unpacking stays in 32-bit vector lanes.
        uint32_t first[kChunk], second[kChunk];
        for (int32_t j = 0; j < m; ++j) {
            std::memcpy(&first[j], base + offsets[j], 4);
            std::memcpy(&second[j], base + offsets[j] + 4, 4);
        }
        for (int32_t j = 0; j < m; ++j) {
            const float f = fractions[j];
            const float xl = float(int32_t(first[j] << 16) >> 16) * 0.000030517578f;
            const float yl = float(int32_t(second[j] << 16) >> 16) * 0.000030517578f;
            const float xr = float(int32_t(first[j]) >> 16) * 0.000030517578f;
            const float yr = float(int32_t(second[j]) >> 16) * 0.000030517578f;
            o[j * 2] = xl + f * (yl - xl);
            o[j * 2 + 1] = xr + f * (yr - xr);
        }
    } else {
        for (int32_t j = 0; j < m; ++j) {
            const float f = fractions[j];
            for (int c = 0; c < Channels; ++c) {
                const uint8_t* a = base + offsets[j] + c * Bytes;
                const float x = Decode<Bytes>(a), y = Decode<Bytes>(a + frameSize);
                o[j * Channels + c] = x + f * (y - x);
            }
        }
    }
}

// Adds m resampled frames into stereo frames with steady gains: the same sums as mixing a
// resampled block (QBOpenAL_MixSource) frame by frame.
template <int Channels>
inline void AddStereo(float* __restrict o, const float* __restrict in, int32_t m, const ALStereoGains& gains) {
    const float g00 = gains.g[0][0], g01 = gains.g[0][1];
    if constexpr (Channels == 1) {
        for (int32_t i = 0; i < m; ++i) o[2 * i] += g00 * in[i], o[2 * i + 1] += g01 * in[i];
    } else {
        const float g10 = gains.g[1][0], g11 = gains.g[1][1];
        for (int32_t i = 0; i < m; ++i) {
            const float l = in[2 * i], r = in[2 * i + 1];
            o[2 * i] += g00 * l + g10 * r;
            o[2 * i + 1] += g01 * l + g11 * r;
        }
    }
}

// A chunk of the fast stretch, stored as it is or, with Mix, added into stereo frames.
template <int Channels, int Bytes, bool Mix>
inline void PortableChunk(float* o, const uint8_t* base, uint32_t frac, uint32_t step, int32_t m,
                          const ALStereoGains& gains) {
    if constexpr (Mix) {
        float chunk[kChunk * Channels];
        InterpolateChunk<Channels, Bytes>(chunk, base, frac, step, m);
        AddStereo<Channels>(o, chunk, m, gains);
    } else {
        InterpolateChunk<Channels, Bytes>(o, base, frac, step, m);
    }
}

// m frames interpolated as the resampler's checked per-frame loop does, (1 - f) x + f y,
// stored or added with steady gains: the stretches after a loop wrap or a change of buffer
// keep those values without the per-frame checks. Never inlined into the AVX2 code, where the
// compiler could fuse its products into the sums.
template <int Channels, int Bytes, bool Mix>
[[gnu::noinline]] void PerFrameChunk(float* o, const uint8_t* base, uint32_t frac, uint32_t step, int32_t m,
                   const ALStereoGains& gains) {
    constexpr size_t frameSize = size_t(Channels) * Bytes;
    float chunk[kChunk * Channels];
    float* __restrict v = Mix ? chunk : o;
    for (int32_t j = 0; j < m; ++j) {
        const uint32_t a = frac + uint32_t(j) * step;
        const uint8_t* p = base + size_t(a >> kALFractionBits) * frameSize;
        const float f = float(a & kALFractionMask) / 16384.0f;
        for (int c = 0; c < Channels; ++c) {
            const float x = Decode<Bytes>(p + c * Bytes), y = Decode<Bytes>(p + frameSize + c * Bytes);
            v[j * Channels + c] = (1.0f - f) * x + f * y;
        }
    }
    if constexpr (Mix) AddStereo<Channels>(o, chunk, m, gains);
}

#if TOLVANE_AUDIO_AVX2
// A product rounded on its own: the compiler may not fuse it into the sum that follows.
AUDIO_AVX2_TARGET inline __m256 Product(__m256 a, __m256 b) {
    __m256 p = _mm256_mul_ps(a, b);
    __asm__("" : "+x"(p));
    return p;
}

// Where the AVX2 resampler puts its vectors: stored as they are, or added into stereo frames
// with steady gains, as the AVX2 steady mix adds them. Mixing, the gains carry the samples'
// scale (`unit`, a power of two): scaling by a power of two is exact, so scaling the gains
// instead of every sample gives the same sums with fewer products. Checked: the sums of the
// per-frame loop instead, every product rounded before it is added. Without Cross, the cross
// gains are zero and left out: a zero product added changes no sum, as a bus buffer (zeroed,
// then only added to) never holds -0.
template <int Channels, bool Mix, bool Checked, bool Cross = true>
struct Avx2Output {
    __m256 same, cross;
    AUDIO_AVX2_TARGET Avx2Output(const ALStereoGains& gains, float unit) {
        ALStereoGains g = gains;
        if constexpr (Mix)
            for (auto& row : g.g)
                for (float& x : row) x *= unit;
        if constexpr (Channels == 1) {
            same = _mm256_setr_ps(g.g[0][0], g.g[0][1], g.g[0][0], g.g[0][1], g.g[0][0], g.g[0][1], g.g[0][0], g.g[0][1]);
            cross = same;
        } else {
            same = _mm256_setr_ps(g.g[0][0], g.g[1][1], g.g[0][0], g.g[1][1], g.g[0][0], g.g[1][1], g.g[0][0], g.g[1][1]);
            cross = _mm256_setr_ps(g.g[1][0], g.g[0][1], g.g[1][0], g.g[0][1], g.g[1][0], g.g[0][1], g.g[1][0], g.g[0][1]);
        }
    }
    // Four stereo frames, interleaved; o points at the output frame of the first.
    AUDIO_AVX2_TARGET void Frames4(float* o, __m256 v) const {
        if constexpr (!Mix) {
            _mm256_storeu_ps(o, v);
        } else if constexpr (Checked) {
            const __m256 sum = _mm256_add_ps(Product(same, v), Product(cross, _mm256_permute_ps(v, 0xb1)));
            _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), sum));
        } else if constexpr (!Cross) {
            _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), _mm256_mul_ps(same, v)));
        } else {
            const __m256 sum = _mm256_fmadd_ps(cross, _mm256_permute_ps(v, 0xb1), _mm256_mul_ps(same, v));
            _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), sum));
        }
    }
    // Eight mono frames.
    AUDIO_AVX2_TARGET void Mono8(float* o, __m256 v) const {
        if constexpr (!Mix) {
            _mm256_storeu_ps(o, v);
        } else {
            const __m256 lo = _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
            const __m256 hi = _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
            if constexpr (Checked) {
                _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), Product(same, lo)));
                _mm256_storeu_ps(o + 8, _mm256_add_ps(_mm256_loadu_ps(o + 8), Product(same, hi)));
            } else {
                _mm256_storeu_ps(o, _mm256_fmadd_ps(same, lo, _mm256_loadu_ps(o)));
                _mm256_storeu_ps(o + 8, _mm256_fmadd_ps(same, hi, _mm256_loadu_ps(o + 8)));
            }
        }
    }
};

// The low and the high 16 bits of each 32-bit lane as floats in [-1, 1).
AUDIO_AVX2_TARGET inline __m256 Low16(__m256i w, __m256 scale) {
    return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(w, 16), 16)), scale);
}
AUDIO_AVX2_TARGET inline __m256 High16(__m256i w, __m256 scale) {
    return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srai_epi32(w, 16)), scale);
}

// Near unit steps the interpolation runs on integers. With x and y a frame's and its
// partner's 16-bit samples and k the 14-bit fraction, x * (2^14 - k) + y * k is exactly
// 2^14 x + k (y - x): the float form's x + f (y - x) times 2^14 before its one rounding, and
// converting the integer rounds it the same way. One multiply-add of 16-bit pairs interpolates
// a lane holding (x, y) with weights (2^14 - k, k); the result is 2^14 times the float form's
// in samples as they are stored, 2^29 times in [-1, 1).
constexpr float kIntegerUnit = 1.0f / 536870912.0f;  // 2^-29

// Interpolated pairs as floats, scaled to [-1, 1) when stored, left for the gains to scale
// when mixed. The weights (2^14 - k, k) are k * 0xffff + 2^14; `spread` holds 0xffff, hidden
// from the compiler, which would otherwise shift and subtract (three instructions for one).
// Checked, the two products are rounded on their own before the sum, (1 - f) x + f y, as
// the per-frame loop rounds them: x (2^14 - k) and y k, each exact in 32 bits.
template <bool Mix, bool Checked>
AUDIO_AVX2_TARGET inline __m256 InterpolatePairs(__m256i pairs, __m256i fraction, __m256i spread) {
    __m256 v;
    if constexpr (Checked) {
        const __m256i first = _mm256_sub_epi32(_mm256_set1_epi32(int32_t(kALFractionOne)), fraction);
        v = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, first)),
                          _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, _mm256_slli_epi32(fraction, 16))));
    } else {
        const __m256i weights = _mm256_add_epi32(_mm256_mullo_epi32(fraction, spread), _mm256_set1_epi32(int32_t(kALFractionOne)));
        v = _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, weights));
    }
    return Mix ? v : _mm256_mul_ps(v, _mm256_set1_ps(kIntegerUnit));
}

// x + f (y - x) rounded once, or checked, (1 - f) x + f y with each product rounded.
template <bool Checked>
AUDIO_AVX2_TARGET inline __m256 Lerp(__m256 f, __m256 x, __m256 y) {
    if constexpr (Checked)
        return _mm256_add_ps(Product(_mm256_sub_ps(_mm256_set1_ps(1.0f), f), x), Product(f, y));
    else
        return _mm256_fmadd_ps(f, _mm256_sub_ps(y, x), x);
}

// The byte shuffle's pick of a 32-bit lane.
constexpr int32_t Bytes4(int32_t b0, int32_t b1, int32_t b2, int32_t b3) {
    return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

// Sixteen bytes from each of two places, in the two halves of one vector.
AUDIO_AVX2_TARGET inline __m256i LoadHalves(const uint8_t* low, const uint8_t* high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// How many of m output frames, in whole groups, can be read sixteen bytes per vector half:
// the group at j reads `span` frames from the frame of output frame j + lead, which must lie
// inside the `readable` frames.
inline int32_t ReadableGroups(uint32_t frac, uint32_t step, int32_t m, uint64_t readable, int32_t group,
                              int32_t lead, int32_t span) {
    if (readable < uint64_t(span)) return 0;
    // Positions below `limit` read no further than the readable frames.
    const uint64_t limit = (readable - uint64_t(span) + 1) << kALFractionBits;
    if (limit <= frac) return 0;
    const uint64_t last = (limit - frac - 1) / step;  // the last output frame below it
    if (last < uint64_t(lead)) return 0;
    const uint64_t frames = ((last - uint64_t(lead)) / uint64_t(group) + 1) * uint64_t(group);
    const int32_t whole = m - m % group;
    return frames < uint64_t(whole) ? int32_t(frames) : whole;
}

// The 16-bit chunk with AVX2: eight frames' offsets and fractions at once. At steps up to two
// source frames per output frame, each vector half's frames lie within sixteen bytes from its
// first frame's: a byte shuffle puts every frame's (x, y) pair in its lane and the integer
// interpolation above does the rest. Otherwise (or near the end of the readable data) the
// reads are gathers. The last frames of an uneven chunk go through the portable form.
// Checked, every step keeps the sums of the per-frame loop instead (its last frames go through
// PerFrameChunk). `readable` counts the frames from base on that may be read.
template <int Channels, bool Mix, bool Checked, bool Cross = true>
AUDIO_AVX2_TARGET void InterpolateChunk16Avx2(float* __restrict o, const uint8_t* base, uint32_t frac,
                                              uint32_t step, int32_t m, uint64_t readable,
                                              const ALStereoGains& gains) {
    // Stereo mixed into a stereo block mostly has no cross gains (left into right or back).
    if constexpr (Channels == 2 && Mix && !Checked && Cross)
        if (gains.g[1][0] == 0.0f && gains.g[0][1] == 0.0f)
            return InterpolateChunk16Avx2<2, true, false, false>(o, base, frac, step, m, readable, gains);
    // Output frame j starts at o + j * width.
    constexpr int width = Mix ? 2 : Channels;
    const __m256i mask = _mm256_set1_epi32(int32_t(kALFractionMask));
    int32_t j = 0;
    if (step <= 2 * kALFractionOne) {
        const Avx2Output<Channels, Mix, Checked, Cross> put(gains, kIntegerUnit);
        __m256i spread = _mm256_set1_epi32(0xffff);
        __asm__("" : "+x"(spread));
        const int32_t s = int32_t(step);
        // Stereo: a half holds two frames, each twice (left, right), so the frames come out
        // interleaved as they are mixed. The second of a half is at most two frames past the
        // first: the half reads four frames (a 32-bit word each, left low) from the first's.
        // Each lane picks its pair with entry r of `picks` (left) or r + 3 (right), r being how
        // many frames it lies past its half's first: the step (and three frames for right
        // lanes) added to the first's fraction, shifted down. Frame r's left pair is bytes 4r,
        // 4r + 1 (x) and 4r + 4, 4r + 5 (y); its right pair the two bytes after each.
        // Mono: a half holds four frames, at most six frames apart, and reads eight samples
        // from its first frame's; sample r's pair is bytes 2r .. 2r + 3.
        constexpr int32_t group = Channels == 2 ? 4 : 8, half = group / 2, frameBytes = Channels * 2;
        constexpr int32_t right = 3 << kALFractionBits;
        const __m256i lanes = Channels == 2 ? _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)
                                            : _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i within = Channels == 2 ? _mm256_setr_epi32(0, right, s, s + right, 0, right, s, s + right)
                                             : _mm256_setr_epi32(0, s, 2 * s, 3 * s, 0, s, 2 * s, 3 * s);
        const __m256i picks =
            Channels == 2 ? _mm256_setr_epi32(Bytes4(0, 1, 4, 5), Bytes4(4, 5, 8, 9), Bytes4(8, 9, 12, 13),
                                              Bytes4(2, 3, 6, 7), Bytes4(6, 7, 10, 11), Bytes4(10, 11, 14, 15), 0, 0)
                          : _mm256_setr_epi32(Bytes4(0, 1, 2, 3), Bytes4(2, 3, 4, 5), Bytes4(4, 5, 6, 7),
                                              Bytes4(6, 7, 8, 9), Bytes4(8, 9, 10, 11), Bytes4(10, 11, 12, 13),
                                              Bytes4(12, 13, 14, 15), 0);
        // Stereo groups run while eight frames from a group's first are readable, which covers
        // both halves (the second half's first is at most four frames on); the frames after
        // them go eight at a time to the gathers, the last few to the portable form.
        const int32_t count = ReadableGroups(frac, step, m, readable, group, Channels == 2 ? 0 : half, 8);
        __m256i a = _mm256_add_epi32(_mm256_set1_epi32(int32_t(frac)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(s)));
        const __m256i advance = _mm256_set1_epi32(int32_t(step * group));
        uint32_t at = frac;  // output frame j's position from base
#pragma GCC unroll 2
        for (; j < count; j += group, at += step * group, a = _mm256_add_epi32(a, advance)) {
            const uint8_t* first = base + size_t(at >> kALFractionBits) * frameBytes;
            Prefetch(first, kReadAhead);
            const __m256i w = LoadHalves(first, base + size_t((at + half * step) >> kALFractionBits) * frameBytes);
            const __m256i k = _mm256_and_si256(a, mask);
            const __m256i r = _mm256_srli_epi32(_mm256_add_epi32(_mm256_shuffle_epi32(k, 0), within), kALFractionBits);
            const __m256 v = InterpolatePairs<Mix, Checked>(_mm256_shuffle_epi8(w, _mm256_permutevar8x32_epi32(picks, r)), k, spread);
            if constexpr (Channels == 2)
                put.Frames4(o + 2 * j, v);
            else
                put.Mono8(o + width * j, v);
        }
    }
    if (j + 8 <= m) {
        const Avx2Output<Channels, Mix, Checked, Cross> put(gains, 0.000030517578f);
        // Mixing, the samples stay unscaled: the gains carry the scale (see Avx2Output).
        const __m256 scale = _mm256_set1_ps(Mix ? 1.0f : 0.000030517578f), fractionScale = _mm256_set1_ps(kFractionScale);
        const auto* words = reinterpret_cast<const int*>(base);
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256i a = _mm256_add_epi32(_mm256_set1_epi32(int32_t(frac + uint32_t(j) * step)),
                                     _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int32_t(step))));
        const __m256i advance = _mm256_set1_epi32(int32_t(step * 8));
        for (; j + 8 <= m; j += 8, a = _mm256_add_epi32(a, advance)) {
            const __m256i index = _mm256_srli_epi32(a, kALFractionBits);
            const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(a, mask)), fractionScale);
            if constexpr (Channels == 1) {
                const __m256i w = _mm256_i32gather_epi32(words, index, 2);
                put.Mono8(o + width * j, Lerp<Checked>(f, Low16(w, scale), High16(w, scale)));
            } else {
                // Each frame's left and right share one word, its partner's the next one.
                const __m256i w0 = _mm256_i32gather_epi32(words, index, 4);
                const __m256i w1 = _mm256_i32gather_epi32(words + 1, index, 4);
                const __m256 l = Lerp<Checked>(f, Low16(w0, scale), Low16(w1, scale));
                const __m256 r = Lerp<Checked>(f, High16(w0, scale), High16(w1, scale));
                const __m256 lo = _mm256_unpacklo_ps(l, r), hi = _mm256_unpackhi_ps(l, r);
                put.Frames4(o + 2 * j, _mm256_permute2f128_ps(lo, hi, 0x20));
                put.Frames4(o + 2 * j + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
            }
        }
    }
    if (j < m) {
        o += size_t(j) * width;
        frac += uint32_t(j) * step;
        if constexpr (Checked)
            PerFrameChunk<Channels, 2, Mix>(o, base, frac, step, m - j, gains);
        else
            PortableChunk<Channels, 2, Mix>(o, base, frac, step, m - j, gains);
    }
}
#else
template <int Channels, bool Mix, bool Checked>
void InterpolateChunk16Avx2(float* o, const uint8_t* base, uint32_t frac, uint32_t step, int32_t m, uint64_t,
                            const ALStereoGains& gains) {
    if constexpr (Checked)
        PerFrameChunk<Channels, 2, Mix>(o, base, frac, step, m, gains);
    else
        PortableChunk<Channels, 2, Mix>(o, base, frac, step, m, gains);
}
#endif

// Where the sample after (buffer, position) comes from for interpolation.
inline void Partner(bool looping, const ALBuffer* b, uint64_t pos, const ALBuffer** pb, uint64_t* pp) {
    const uint64_t next = pos + 1;
    if (looping && next >= b->loopEnd && pos < b->loopEnd) {
        *pb = b, *pp = b->loopStart;
    } else if (next >= b->length) {
        if (b->queueNext && b->queueNext->length > 0)
            *pb = b->queueNext, *pp = 0;
        else
            *pb = b, *pp = pos;
    } else {
        *pb = b, *pp = next;
    }
}

// Where a source stands with its loop: the mixer reads a block with a copy and the update
// moves the source's own on by the same rule, so both hear the same returns.
struct LoopState {
    uint8_t looping;
    int32_t loopsLeft;  // -1 without end
};

// A loop crossing wraps into the loop; a step longer than the loop wraps as often as it fits
// and the count allows. The last counted return ends looping; a step that would need more
// returns than are left moves back by those left and plays on past the loop end. True when
// the position is back inside the loop.
inline bool WrapLoop(LoopState& l, const ALBuffer* b, uint64_t oldPos, uint64_t& pos) {
    if (!l.looping || pos < b->loopEnd || oldPos >= b->loopEnd || b->loopEnd <= b->loopStart) return false;
    const uint64_t length = b->loopEnd - b->loopStart, over = pos - b->loopEnd;
    const uint64_t returns = over / length + 1;
    if (l.loopsLeft >= 0 && returns > uint64_t(l.loopsLeft)) {
        pos -= uint64_t(l.loopsLeft) * length;
        l = {0, -1};
        return false;
    }
    pos = b->loopStart + over % length;
    if (l.loopsLeft > 0 && (l.loopsLeft -= int32_t(returns)) == 0) l = {0, -1};
    return true;
}

// Frames per chunk of the AVX2 16-bit form at a step: offsets stay below 2^31, at most 1024
// frames, a multiple of eight and never fewer than the portable chunk.
constexpr int32_t WideChunk(uint32_t step) {
    const uint64_t fit = ((1ull << 31) - kALFractionOne) / (step ? step : 1);
    return int32_t((fit < 1024 ? fit : 1024) & ~uint64_t(7));
}
static_assert(WideChunk(kALMaxStep) >= kChunk);

// Resamples a block into out (Channels per frame) or, with Mix, adds it into the stereo
// frames at out with steady gains.
template <int Channels, int Bytes, bool Wide, bool Mix>
int32_t Resample(float* out, int32_t frames, const ALBuffer* buffer, const ALSource* source,
                 const ALCdevice_struct* device, const ALStereoGains& gains) {
    constexpr int width = Mix ? 2 : Channels;
    const uint64_t step = QBOpenAL_SourceStep(source, buffer, device);
    const ALBuffer* cur = buffer;
    uint64_t pos = source->offset;
    uint64_t frac = source->fraction;
    // A position at or past the end (an offset set to the length) continues in the queue.
    while (pos >= cur->length) {
        if (!cur->queueNext) return 0;
        pos -= cur->length;
        cur = cur->queueNext;
    }
    LoopState loop{source->looping, source->loopsLeft};
    constexpr size_t frameSize = size_t(Channels) * Bytes;
    int32_t i = 0;
    // A stretch from frame i on: while neither the frame read nor its partner can reach the
    // loop end or the end of the data, positions need no checks. When the stretch ends inside
    // the block, its last frame goes through the checked loop below, whose advance handles the
    // loop end and the end of the data. `chunk` gets offsets below 2^31.
    const auto stretch = [&](auto&& interpolate, int32_t chunk) {
        const uint64_t limit = (loop.looping && pos < cur->loopEnd) ? cur->loopEnd : cur->length;
        if (step == 0 || pos + 1 >= limit) return;
        // Frame k reads pos + ((frac + k * step) >> 14) and the one after it.
        const uint64_t room = ((limit - 1 - pos) << kALFractionBits) - frac;  // > 0
        const uint64_t safe = (room - 1) / step + 1;                           // frames with k * step < room
        const int32_t count = safe < uint64_t(frames - i) ? i + int32_t(safe) - 1 : frames;
        const auto* data = static_cast<const uint8_t*>(cur->data);
        while (i < count) {
            const int32_t m = count - i < chunk ? count - i : chunk;
            interpolate(out + size_t(i) * width, data + pos * frameSize, uint32_t(frac), uint32_t(step), m,
                        cur->length - pos);
            const uint64_t end = frac + uint64_t(m) * step;
            pos += end >> kALFractionBits;
            frac = end & kALFractionMask;
            i += m;
        }
    };
    // In chunks whose offsets stay below 2^31: the fraction is under 2^14 and 64 steps of at
    // most 2^24.
    static_assert(uint64_t(kChunk) * kALMaxStep + kALFractionOne < (1ull << 31));
    // The AVX2 16-bit form keeps no per-frame arrays, so its chunks are as long as 32-bit
    // offsets allow (a whole block at ordinary steps): fewer calls, each with its constants and
    // its uneven tail.
    stretch(
        [&](float* o, const uint8_t* base, uint32_t f, uint32_t s, int32_t m, uint64_t readable) {
            if constexpr (Wide && Bytes == 2)
                InterpolateChunk16Avx2<Channels, Mix, false>(o, base, f, s, m, readable, gains);
            else
                PortableChunk<Channels, Bytes, Mix>(o, base, f, s, m, gains);
        },
        Wide && Bytes == 2 ? WideChunk(uint32_t(step)) : kChunk);
    if (i == frames) return frames;
    const ALBuffer* pb;
    uint64_t pp;
    Partner(loop.looping, cur, pos, &pb, &pp);
    const auto checkedForm = [&](float* o, const uint8_t* base, uint32_t f, uint32_t s, int32_t m, uint64_t readable) {
        if constexpr (Wide && Bytes == 2)
            InterpolateChunk16Avx2<Channels, Mix, true>(o, base, f, s, m, readable, gains);
        else
            PerFrameChunk<Channels, Bytes, Mix>(o, base, f, s, m, gains);
    };
    for (; i < frames; ++i) {
        if (pb == cur && pp == pos + 1) {
            stretch(checkedForm, Wide && Bytes == 2 ? WideChunk(uint32_t(step)) : kChunk);
            if (i == frames) return frames;
            Partner(loop.looping, cur, pos, &pb, &pp);
        }
        const float f = float(frac) / 16384.0f;
        const uint8_t* a = static_cast<const uint8_t*>(cur->data) + pos * frameSize;
        const uint8_t* b = static_cast<const uint8_t*>(pb->data) + pp * frameSize;
        float v[Channels];
        for (int c = 0; c < Channels; ++c) {
            const float x = Decode<Bytes>(a + c * Bytes), y = Decode<Bytes>(b + c * Bytes);
            v[c] = (1.0f - f) * x + f * y;
        }
        if constexpr (!Mix)
            for (int c = 0; c < Channels; ++c) out[size_t(i) * Channels + c] = v[c];
        const uint64_t t = frac + step;
        frac = t & kALFractionMask;
        uint64_t next = pos + (t >> kALFractionBits);
        if (!WrapLoop(loop, cur, pos, next)) {
            while (next >= cur->length) {
                // The data ran out: the count is of the frames before this one, the frame just
                // made is not counted (and so not mixed in either).
                if (!cur->queueNext) return i;
                next -= cur->length;
                cur = cur->queueNext;
            }
        }
        if constexpr (Mix) AddStereo<Channels>(out + size_t(i) * 2, v, 1, gains);
        pos = next;
        Partner(loop.looping, cur, pos, &pb, &pp);
    }
    return frames;
}

template <int Channels, int Bytes, bool Wide>
int32_t ResampleBlock(float* out, int32_t frames, const ALBuffer* buffer, const ALSource* source,
                      const ALCdevice_struct* device) {
    return Resample<Channels, Bytes, Wide, false>(out, frames, buffer, source, device, ALStereoGains{});
}

template <int Channels, int Bytes, bool Wide>
int32_t ResampleAndMix(float* stereo, int32_t frames, const ALBuffer* buffer, const ALSource* source,
                       const ALCdevice_struct* device, const ALStereoGains& gains) {
    return Resample<Channels, Bytes, Wide, true>(stereo, frames, buffer, source, device, gains);
}

// [wide][channels - 1][1, 2 or 4 bytes]
template <typename Fn, template <int, int, bool> class Pick>
Fn FindIn(uint32_t channels, uint32_t bytes) {
    static const Fn table[2][2][3] = {
        {{Pick<1, 1, false>::fn, Pick<1, 2, false>::fn, Pick<1, 4, false>::fn},
         {Pick<2, 1, false>::fn, Pick<2, 2, false>::fn, Pick<2, 4, false>::fn}},
        {{Pick<1, 1, false>::fn, Pick<1, 2, true>::fn, Pick<1, 4, false>::fn},
         {Pick<2, 1, false>::fn, Pick<2, 2, true>::fn, Pick<2, 4, false>::fn}},
    };
    if (channels < 1 || channels > 2) return nullptr;
    const int b = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : -1;
    const int wide = AudioSimd_Active() == AudioSimd::Avx2 ? 1 : 0;
    return b < 0 ? nullptr : table[wide][channels - 1][b];
}
template <int C, int B, bool W> struct PickBlock { static constexpr ALResampler fn = ResampleBlock<C, B, W>; };
template <int C, int B, bool W> struct PickMixing { static constexpr ALMixingResampler fn = ResampleAndMix<C, B, W>; };

}  // namespace

uint32_t QBOpenAL_SourceStep(const ALSource* source, const ALBuffer* buffer, const ALCdevice_struct* device) {
    if (!device || device->frequency == 0) return 0;
    const float step = source->pitchFactor * source->pitch * float(buffer->frequency) / float(device->frequency) * 16384.0f;
    if (!(step > 0)) return 0;
    if (step >= float(kALMaxStep)) return kALMaxStep;
    return static_cast<uint32_t>(step);
}

ALResampler QBOpenAL_FindResampler(uint32_t channels, uint32_t bytes) {
    return FindIn<ALResampler, PickBlock>(channels, bytes);
}

ALMixingResampler QBOpenAL_FindMixingResampler(uint32_t channels, uint32_t bytes) {
    return FindIn<ALMixingResampler, PickMixing>(channels, bytes);
}

float QBOpenAL_ChannelGain(const ALCdevice_struct* device, int32_t sourceChannels, int32_t deviceChannels,
                           int32_t sourceChannel, int32_t outputSlot) {
    if (sourceChannels == 1) return 1.0f;
    if (deviceChannels == 1) return 0.707f;
    if (deviceChannels != 2 && deviceChannels != 4 && deviceChannels != 6 && deviceChannels != 7 && deviceChannels != 8)
        return 0.0f;
    if (outputSlot < 0 || outputSlot > 8) return 0.0f;
    const int ch = device->channelOrder[outputSlot];
    const bool left = sourceChannel == 0;
    if (ch == (left ? 0 : 1)) return 1.0f;                          // front
    if (deviceChannels >= 4 && ch == (left ? 4 : 5)) return 1.0f;   // back
    if (deviceChannels >= 6 && ch == 2) return 0.707f;              // front centre
    if (deviceChannels == 7 && ch == 6) return 0.707f;              // back centre
    if (deviceChannels == 8 && ch == (left ? 7 : 8)) return 0.5f;   // side
    return 0.0f;
}

namespace {
// Whether a source's gains stay put over the block (no step of the ramp reaches a float
// step); if so, its per channel and slot gains, those too quiet to hear as zero.
bool SteadyGains(const ALCdevice_struct* device, int32_t sourceChannels, int32_t deviceChannels,
                 const float* startGains, const float* endGains, int32_t rampFrames, float (&steady)[2][9]) {
    if (sourceChannels > 2) return false;
    const float share = rampFrames > 0 ? 1.0f / float(rampFrames) : 0.0f;
    const int32_t slots = deviceChannels < 9 ? deviceChannels : 9;
    for (int32_t j = 0; j < sourceChannels; ++j)
        for (int32_t k = 0; k < slots; ++k) {
            const float cg = QBOpenAL_ChannelGain(device, sourceChannels, deviceChannels, j, k);
            const float g = cg * startGains[k], e = cg * endGains[k];
            if (std::fabs((e - g) * share) > 1.1920929e-7f) return false;
            steady[j][k] = std::fabs(g) > 0.001f ? g : 0.0f;
        }
    return true;
}

#if TOLVANE_AUDIO_AVX2
// Steady gains into a stereo block with AVX2, working on the interleaved frames as they lie:
// a mono frame is duplicated into both slots, a stereo frame is added with its channels swapped
// for the cross terms. Returns false for layouts it does not handle.
AUDIO_AVX2_TARGET bool MixSteadyStereoAvx2(int32_t sourceChannels, float* __restrict o, const float* __restrict in,
                                           const float (&g)[2][9], int32_t count) {
    int32_t i = 0;
    if (sourceChannels == 1) {
        const __m256 gains = _mm256_setr_ps(g[0][0], g[0][1], g[0][0], g[0][1], g[0][0], g[0][1], g[0][0], g[0][1]);
        const __m256i twice = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
        for (; i + 4 <= count; i += 4) {
            const __m256 v = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_loadu_ps(in + i)), twice);
            _mm256_storeu_ps(o + 2 * i, _mm256_fmadd_ps(gains, v, _mm256_loadu_ps(o + 2 * i)));
        }
        for (; i < count; ++i) o[2 * i] += g[0][0] * in[i], o[2 * i + 1] += g[0][1] * in[i];
        return true;
    }
    if (sourceChannels != 2) return false;
    // Left slot: g00 * l + g10 * r; right slot: g11 * r + g01 * l.
    const __m256 same = _mm256_setr_ps(g[0][0], g[1][1], g[0][0], g[1][1], g[0][0], g[1][1], g[0][0], g[1][1]);
    const __m256 cross = _mm256_setr_ps(g[1][0], g[0][1], g[1][0], g[0][1], g[1][0], g[0][1], g[1][0], g[0][1]);
    for (; i + 4 <= count; i += 4) {
        const __m256 v = _mm256_loadu_ps(in + 2 * i);
        const __m256 sum = _mm256_fmadd_ps(cross, _mm256_permute_ps(v, 0xb1), _mm256_mul_ps(same, v));
        _mm256_storeu_ps(o + 2 * i, _mm256_add_ps(_mm256_loadu_ps(o + 2 * i), sum));
    }
    for (; i < count; ++i) {
        const float l = in[2 * i], r = in[2 * i + 1];
        o[2 * i] += g[0][0] * l + g[1][0] * r;
        o[2 * i + 1] += g[0][1] * l + g[1][1] * r;
    }
    return true;
}
#endif

// Written once and compiled for both instruction sets: the steady loops are plain
// multiply-adds the compiler vectorises, eight lanes wide in the AVX2 form.
template <bool Wide>
AUDIO_INLINE void MixSourceBody(const ALCdevice_struct* device, int32_t sourceChannels, const float* resampled,
                                int32_t deviceChannels, float* out, const float* startGains, const float* endGains,
                                int32_t rampFrames, int32_t firstFrame, int32_t count) {
    const float share = rampFrames > 0 ? 1.0f / float(rampFrames) : 0.0f;
    const int32_t slots = deviceChannels < 9 ? deviceChannels : 9;
    // Steady gains (the common case): one pass over the frames for every channel and slot.
    float steady[2][9];
    if (SteadyGains(device, sourceChannels, deviceChannels, startGains, endGains, rampFrames, steady)) {
        float* __restrict o = out + size_t(firstFrame) * deviceChannels;
        const float* __restrict in = resampled;
#if TOLVANE_AUDIO_AVX2
        if constexpr (Wide)
            if (deviceChannels == 2 && MixSteadyStereoAvx2(sourceChannels, o, in, steady, count)) return;
#endif
        if (deviceChannels == 2 && sourceChannels == 1) {
            const float g0 = steady[0][0], g1 = steady[0][1];
            for (int32_t i = 0; i < count; ++i) o[2 * i] += g0 * in[i], o[2 * i + 1] += g1 * in[i];
            return;
        }
        if (deviceChannels == 2 && sourceChannels == 2) {
            const float g00 = steady[0][0], g01 = steady[0][1], g10 = steady[1][0], g11 = steady[1][1];
            for (int32_t i = 0; i < count; ++i) {
                const float l = in[2 * i], r = in[2 * i + 1];
                o[2 * i] += g00 * l + g10 * r;
                o[2 * i + 1] += g01 * l + g11 * r;
            }
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            float* o = out + size_t(firstFrame + i) * deviceChannels;
            const float* in = resampled + size_t(i) * sourceChannels;
            for (int32_t j = 0; j < sourceChannels; ++j)
                for (int32_t k = 0; k < slots; ++k) o[k] += steady[j][k] * in[j];
        }
        return;
    }
    for (int32_t j = 0; j < sourceChannels; ++j) {
        for (int32_t k = 0; k < slots; ++k) {
            const float cg = QBOpenAL_ChannelGain(device, sourceChannels, deviceChannels, j, k);
            float g = cg * startGains[k];
            const float e = cg * endGains[k];
            const float delta = (e - g) * share;
            int32_t i = 0;
            if (std::fabs(delta) > 1.1920929e-7f) {
                const int32_t ramp = rampFrames < count ? rampFrames : count;
                for (; i < ramp; ++i) {
                    out[size_t(firstFrame + i) * deviceChannels + k] += g * resampled[size_t(i) * sourceChannels + j];
                    g += delta;
                }
                if (ramp == rampFrames) g = e;
            }
            if (std::fabs(g) > 0.001f)
                for (; i < count; ++i)
                    out[size_t(firstFrame + i) * deviceChannels + k] += g * resampled[size_t(i) * sourceChannels + j];
        }
    }
}

void MixSourcePortable(const ALCdevice_struct* device, int32_t sourceChannels, const float* resampled,
                       int32_t deviceChannels, float* out, const float* startGains, const float* endGains,
                       int32_t rampFrames, int32_t firstFrame, int32_t count) {
    MixSourceBody<false>(device, sourceChannels, resampled, deviceChannels, out, startGains, endGains, rampFrames,
                         firstFrame, count);
}

AUDIO_AVX2_TARGET void MixSourceAvx2(const ALCdevice_struct* device, int32_t sourceChannels, const float* resampled,
                                     int32_t deviceChannels, float* out, const float* startGains,
                                     const float* endGains, int32_t rampFrames, int32_t firstFrame, int32_t count) {
    MixSourceBody<true>(device, sourceChannels, resampled, deviceChannels, out, startGains, endGains, rampFrames,
                        firstFrame, count);
}
}  // namespace

void QBOpenAL_MixSource(const ALCdevice_struct* device, int32_t sourceChannels, const float* resampled,
                        int32_t deviceChannels, float* out, const float* startGains, const float* endGains,
                        int32_t rampFrames, int32_t firstFrame, int32_t count) {
    (AudioSimd_Active() == AudioSimd::Avx2 ? MixSourceAvx2 : MixSourcePortable)(
        device, sourceChannels, resampled, deviceChannels, out, startGains, endGains, rampFrames, firstFrame, count);
}

void QBOpenAL_NoteMixTime(int32_t frames, uint32_t frequency) {
    g_expectedNext = g_lastMixTime.load() + (frequency ? int64_t(frames / int32_t(frequency)) : 0) * 1000000000LL;
}

int64_t QBOpenAL_FramesBehind(int32_t frames, uint32_t frequency) {
    const double x = double(QBOpenAL_Now() - g_expectedNext) / 1e9 * double(frequency) + g_fractionAccumulator;
    const double whole = std::trunc(x);
    g_fractionAccumulator = x - whole;
    return static_cast<int64_t>(whole) - frames;
}

void QBOpenAL_ResetMixClock() {
    g_lastMixTime.store(0);
    g_expectedNext = 0;
    g_fractionAccumulator = 0;
}

namespace {
// Asks for the first samples a source will read in this block a few sources before its turn;
// the resampler asks for the rest as it reads (kReadAhead).
void PrefetchStart(const ALSource* s) {
    const ALBuffer* b = s->currentBuffer;
    if (!b->data || s->offset >= b->length) return;
    const auto* data = static_cast<const uint8_t*>(b->data) + uint64_t(s->offset) * b->frameSize;
    const uint64_t left = uint64_t(b->length - s->offset) * b->frameSize;
    const uint64_t bytes = left < kReadAhead ? left : kReadAhead;
    for (size_t at = 0; at < bytes; at += 64) Prefetch(data, at);
}
}  // namespace

void QBOpenAL_FilterSource(ALSource* source, float* frames, int32_t channels, int32_t count, uint32_t rate) {
    ALSourceLowpass& f = source->lowpass;
    if (!(f.cutoff > 0) || rate == 0 || count <= 0) return;
    if (f.rate != rate) {
        // The usual second-order low-pass, its cutoff held below half the rate, where the
        // formula still gives a low-pass.
        const float top = 0.45f * float(rate);
        const float cutoff = f.cutoff < 10.0f ? 10.0f : f.cutoff > top ? top : f.cutoff;
        const float w0 = 6.2831855f * cutoff / float(rate);
        const float cs = std::cos(w0), alpha = std::sin(w0) / (2 * f.resonance), a0 = 1 + alpha;
        f.b0 = (1 - cs) / 2 / a0, f.b1 = (1 - cs) / a0, f.b2 = f.b0, f.a1 = -2 * cs / a0, f.a2 = (1 - alpha) / a0;
        f.rate = rate;
    }
    const int32_t n = channels < 8 ? channels : 8;
    for (int32_t k = 0; k < n; ++k) {
        float x1 = f.x1[k], x2 = f.x2[k], y1 = f.y1[k], y2 = f.y2[k];
        for (int32_t i = 0; i < count; ++i) {
            float& v = frames[size_t(i) * channels + k];
            const float y = f.b0 * v + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
        f.x1[k] = x1, f.x2[k] = x2, f.y1[k] = y1, f.y2[k] = y2;
    }
}

uint32_t QBOpenAL_MixedBlockCount() { return g_mixedCount; }
const MixedBlock* QBOpenAL_MixedBlocks() { return g_mixedBlocks.data(); }

void QBOpenAL_KeepMixedCopies(bool keep) {
    g_keepCopies = keep;
    if (keep) return;
    std::lock_guard lock(BusGraphMutex);
    g_mixedCopies.clear();
}

std::vector<MixedBlockCopy> QBOpenAL_TakeMixedCopies() {
    std::lock_guard lock(BusGraphMutex);
    return g_mixedCopies;
}

std::vector<SourceDebugRow> QBOpenAL_SourceRows() {
    std::vector<SourceDebugRow> rows;
    ALContext* context = alcGetCurrentContext();
    if (!context) return rows;
    std::lock_guard lock(context->mutex);
    for (const ALSource* s = context->sourcesHead; s; s = s->next) {
        const ALBuffer* b = s->currentBuffer;
        rows.push_back({s->id, b ? b->id : 0, s->buffersProcessed, s->buffersQueued, s->currentGain,
                        b && !b->name.empty() ? b->name : "none", s->offset});
    }
    return rows;
}

DeviceFormat Audio_CurrentDeviceFormat() {
    ALContext* c = alcGetCurrentContext();
    if (!c || !c->device) return {};
    return {static_cast<int32_t>(c->device->frequency), c->device->channelCount};
}

void QBOpenAL_MixDevice(ALCdevice_struct* device, void* samples, int32_t frames, bool pan) {
    ALContext* context = alcGetCurrentContext();
    if (!context || !device || frames <= 0) return;
    std::lock_guard graphLock(BusGraphMutex);
    AudioBusGraph* graph = AudioBusGraph_Get();
    if (!graph || !graph->GetMainBus()) return;
    std::lock_guard contextLock(context->mutex);

    const int32_t deviceChannels = device->channelCount > 0 ? device->channelCount : 1;
    // Sources are mixed bus by bus, each bus's in the context's order: a bus's sums come out
    // the same, and its buffer stays in the nearest cache while its sources are added. Buses
    // are numbered as they first appear; the sources are then placed by number.
    struct Mixable {
        ALSource* source;
        ALFormatInfo info;
        ALResampler resample;
        uint32_t bus;
    };
    static thread_local std::vector<Mixable> listed, mixable;
    static thread_local std::vector<const AudioBusNode*> buses;
    static thread_local std::vector<uint32_t> starts;
    listed.clear(), buses.clear();
    uint32_t widest = 1;
    for (ALSource* s = context->sourcesHead; s; s = s->next) {
        if (s->state != AL_PLAYING || !s->currentBuffer || !(s->listenerMask & device->mask)) continue;
        const ALFormatInfo info = QBOpenAL_FormatInfo(s->currentBuffer->format);
        // Said here, in the context's order, as every block says it.
        const ALResampler resample = QBOpenAL_FindResampler(info.channels, info.bytes);
        if (!resample) {
            Console_Output("no mixing function for %d source channels %d source bytes\n", int(info.channels),
                           int(info.bytes));
        }
        if (!s->bus) s->bus = graph->GetMainBus();
        uint32_t k = 0;
        while (k < buses.size() && buses[k] != s->bus) ++k;
        if (k == buses.size()) buses.push_back(s->bus);
        listed.push_back({s, info, resample, k});
        widest = info.channels > widest ? info.channels : widest;
    }
    starts.assign(buses.size() + 1, 0);
    for (const Mixable& x : listed) ++starts[x.bus + 1];
    for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    mixable.resize(listed.size());
    for (const Mixable& x : listed) mixable[starts[x.bus]++] = x;
    graph->PrepareBuffers(static_cast<int32_t>(widest), deviceChannels, frames);
    float* work = graph->GetWorkBuffer().GetData();
    const int64_t lastMix = g_lastMixTime.load();

    // Sources' first samples are asked for a few sources ahead: one source's mixing is too
    // short to cover the wait for the next one's.
    constexpr size_t kAhead = 4;
    for (size_t m = 0; m < kAhead && m < mixable.size(); ++m) PrefetchStart(mixable[m].source);
    for (size_t m = 0; m < mixable.size(); ++m) {
        ALSource* s = mixable[m].source;
        if (m + kAhead < mixable.size()) PrefetchStart(mixable[m + kAhead].source);
        float* out = s->bus->GetBuffer().GetData();
        int32_t n = frames;
        const ALBuffer* buffer = s->currentBuffer;
        if (s->offset == 0 && lastMix != 0) {
            // The start's place in this block, in the device's frames (the block is the device's).
            const double e = std::trunc(double(s->playTime - lastMix) / 1e9 * device->frequency);
            if (e > 0 && e < frames) {
                out += size_t(e) * deviceChannels;
                n = frames - static_cast<int32_t>(e);
                s->framesInLastBlock = n;
            } else {
                s->framesInLastBlock = 0;
            }
        }
        const bool first = s->firstMix != 0;
        if (first) {
            s->currentGain = s->targetGain;
            QBOpenAL_CalcSourceParams(s, context, device, s->targetGain, &s->mixParams, pan);
            s->firstMix = 0;
        }
        SourceMixParams params;
        QBOpenAL_SourceParamsCached(s, context, device, s->targetGain, &params, pan);
        s->pitchFactor = params.pitchFactor;
        const ALFormatInfo info = mixable[m].info;
        const ALResampler resample = mixable[m].resample;
        if (!resample) continue;
        const int32_t sourceChannels = static_cast<int32_t>(info.channels);
        const float* startGains = pan ? s->mixParams.gains : params.gains;
        const int32_t rampFrames = first ? 0 : n;
        float steady[2][9] = {};
        // A filtered source is resampled on its own first: its filter runs before its gains.
        const bool filtered = s->lowpass.cutoff > 0;
        if (!filtered && deviceChannels == 2 &&
            SteadyGains(device, sourceChannels, deviceChannels, startGains, params.gains, rampFrames, steady)) {
            // Steady gains into a stereo block (the common case): straight into the bus.
            const ALStereoGains gains{{{steady[0][0], steady[0][1]}, {steady[1][0], steady[1][1]}}};
            QBOpenAL_FindMixingResampler(info.channels, info.bytes)(out, n, buffer, s, device, gains);
        } else {
            const int32_t produced = resample(work, n, buffer, s, device);
            if (filtered) QBOpenAL_FilterSource(s, work, sourceChannels, n < produced ? n : produced, device->frequency);
            QBOpenAL_MixSource(device, sourceChannels, work, deviceChannels, out, startGains, params.gains,
                               rampFrames, 0, n < produced ? n : produced);
        }
        s->mixParams = params;
        s->currentGain = s->targetGain;
    }

    AudioBuffer& result = graph->GetWorkBuffer();
    result.Resize(deviceChannels, frames);
    graph->Process(result.GetData(), deviceChannels, frames);
    const float* mixed = result.GetData();
    const size_t total = size_t(deviceChannels) * size_t(frames);
    const uint32_t bytes = QBOpenAL_FormatInfo(device->format).bytes;
    if (bytes == 2) {
        int16_t* dst = static_cast<int16_t*>(samples);
        for (size_t i = 0; i < total; ++i) {
            float v = mixed[i] * 32768.0f;
            if (!(v == v)) v = 0;  // a NaN from an effect is silence, not undefined
            v = v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v;
            dst[i] = static_cast<int16_t>(v);
        }
    } else if (bytes == 4) {
        std::memcpy(samples, mixed, total * sizeof(float));
    }
    if (g_mixedCount >= g_mixedBlocks.size())
        g_mixedBlocks.resize(g_mixedBlocks.size() < 2 ? 2 : g_mixedBlocks.size() + g_mixedBlocks.size() / 2);
    if (g_keepCopies.load(std::memory_order_relaxed)) {
        if (g_mixedCopies.size() <= g_mixedCount) g_mixedCopies.resize(g_mixedCount + 1);
        MixedBlockCopy& copy = g_mixedCopies[g_mixedCount];
        copy.frames = uint32_t(frames);
        copy.channels = uint32_t(deviceChannels);
        copy.samples.assign(mixed, mixed + total);
    }
    g_mixedBlocks[g_mixedCount++] = {samples, uint32_t(frames), uint32_t(deviceChannels), bytes};
    g_lastMixTime.store(QBOpenAL_Now());
    QBOpenAL_NoteMixTime(frames, device->frequency);
}

void QBOpenAL_UpdateSources(ALCdevice_struct* device, int32_t frames) {
    ALContext* context = alcGetCurrentContext();
    if (!context || !device) return;
    std::vector<uint32_t> ended;
    {
        std::lock_guard lock(context->mutex);
        for (ALSource* s = context->sourcesHead; s; s = s->next) {
            if (s->state != AL_PLAYING || !s->currentBuffer) continue;
            const int64_t n = s->framesInLastBlock > 0 ? s->framesInLastBlock : (frames > 0 ? frames : 0);
            const uint64_t t = uint64_t(n) * QBOpenAL_SourceStep(s, s->currentBuffer, device) + s->fraction;
            const uint64_t advance = t >> kALFractionBits;
            s->fraction = static_cast<uint32_t>(t & kALFractionMask);
            uint64_t offset = s->offset + advance;
            uint64_t before = s->offset;
            while (ALBuffer* b = s->currentBuffer) {
                LoopState loop{s->looping, s->loopsLeft};
                const bool wrapped = WrapLoop(loop, b, before, offset);
                s->looping = loop.looping, s->loopsLeft = loop.loopsLeft;
                if (wrapped) {
                    before = offset;
                    continue;
                }
                if (offset < b->length) break;
                if (s->queueHead) {
                    offset -= b->length;
                    before = 0;
                    s->currentBuffer = b->queueNext;
                    ++s->buffersProcessed;
                    if (!s->currentBuffer) {
                        s->state = AL_STOPPED;
                        offset = 0;
                        ended.push_back(s->id);
                    }
                } else {
                    s->state = AL_STOPPED;
                    offset = 0;
                    ended.push_back(s->id);
                    break;
                }
            }
            s->offset = static_cast<uint32_t>(offset);
            s->framesInLastBlock = 0;
        }
    }
    {
        std::lock_guard lock(BusGraphMutex);
        g_mixedCount = 0;
    }
    SoundEndQueue_Get().Ended(ended);
}
