// Filters, delay, reverb, tremolo, compressor and bitcrusher. Device changes arrive with
// BusGraphMutex held, so no block is being processed while an effect adapts.
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AudioEffect.h"
#include "AudioSimd.h"

#if TOLVANE_AUDIO_AVX2
#include <immintrin.h>
#endif

namespace {
constexpr float kFloatMax = 3.4028235e38f;
constexpr float kTwoPi = 6.2831855f;

float FrequencyLimit(int32_t sampleRate) {
    float half = 0.5f * float(sampleRate);
    return half < 20000.0f ? half : 20000.0f;
}
}  // namespace

// ---- Biquads ------------------------------------------------------------------------------
BiquadEffect::BiquadEffect(int32_t type, const double* params, const DeviceFormat& format)
    : m_type(type), m_sampleRate(format.sampleRate) {
    bool band = type == kEffectPeakEQ || type == kEffectHiShelf || type == kEffectLoShelf;
    Configure(params, band ? 4 : 3);
    Recompute();
}

bool BiquadEffect::Clamp(int32_t index, float& value) const {
    switch (index) {
    case 1: {
        // Upper bound from the rate of the moment; a lower bound of 10 wins over a tiny rate.
        float hi = FrequencyLimit(m_sampleRate);
        if (value > hi) value = hi;
        if (!(value >= 10.0f)) value = 10.0f;
        return true;
    }
    case 2: value = Audio_ClampParam(value, 1, 100); return true;
    case 3:
        if (m_type == kEffectHPF2 || m_type == kEffectLPF2) return false;
        value = Audio_ClampParam(value, 0.000001f, kFloatMax);
        return true;
    default: return false;
    }
}

void BiquadEffect::Apply(int32_t index, float value) {
    (index == 1 ? m_freq : index == 2 ? m_q : m_gain) = value;
    Recompute();
}

void BiquadEffect::OnDeviceChanged(const DeviceFormat& format) {
    m_sampleRate = format.sampleRate;
    Recompute();
}

void BiquadEffect::Recompute() {
    // Without a device rate there is no filter to speak of: pass audio through.
    if (m_sampleRate <= 0) {
        m_b0 = 1, m_b1 = m_b2 = m_a1 = m_a2 = 0;
        return;
    }
    const float w0 = kTwoPi * m_freq / float(m_sampleRate);
    const float cs = std::cos(w0), sn = std::sin(w0), alpha = sn / (2 * m_q);
    float b0, b1, b2, a0, a1, a2;
    const float A = std::sqrt(m_gain);
    const float shelf = (sn / (2 * m_q)) * 2 * std::sqrt(A);
    switch (m_type) {
    case kEffectLPF2:
        b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2, a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
        break;
    case kEffectHPF2:
        b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2, a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
        break;
    case kEffectPeakEQ:
        b0 = 1 + alpha * A, b1 = -2 * cs, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * cs, a2 = 1 - alpha / A;
        break;
    case kEffectLoShelf:
        b0 = A * ((A + 1) - (A - 1) * cs + shelf);
        b1 = 2 * A * ((A - 1) - (A + 1) * cs);
        b2 = A * ((A + 1) - (A - 1) * cs - shelf);
        a0 = (A + 1) + (A - 1) * cs + shelf;
        a1 = -2 * ((A - 1) + (A + 1) * cs);
        a2 = (A + 1) + (A - 1) * cs - shelf;
        break;
    default:  // high shelf
        b0 = A * ((A + 1) + (A - 1) * cs + shelf);
        b1 = -2 * A * ((A - 1) + (A + 1) * cs);
        b2 = A * ((A + 1) + (A - 1) * cs - shelf);
        a0 = (A + 1) - (A - 1) * cs + shelf;
        a1 = 2 * ((A - 1) - (A + 1) * cs);
        a2 = (A + 1) - (A - 1) * cs - shelf;
        break;
    }
    m_b0 = b0 / a0, m_b1 = b1 / a0, m_b2 = b2 / a0, m_a1 = a1 / a0, m_a2 = a2 / a0;
}

namespace {
// One biquad over a block of N-channel frames. The state lives in locals for the block so the
// per-sample recurrence does not go through memory; the channels' chains are independent and
// interleave. The arithmetic is the same expression, in the same order, as one sample at a time.
template <int N>
void RunBiquad(float* samples, int32_t stride, int32_t frames, const float (&c)[5], float* x1s, float* x2s,
               float* y1s, float* y2s, bool write) {
    const float b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    float x1[N], x2[N], y1[N], y2[N];
    for (int k = 0; k < N; ++k) x1[k] = x1s[k], x2[k] = x2s[k], y1[k] = y1s[k], y2[k] = y2s[k];
    for (int32_t f = 0; f < frames; ++f) {
        float* frame = samples + size_t(f) * stride;
        for (int k = 0; k < N; ++k) {
            const float x = frame[k];
            const float y = b0 * x + b1 * x1[k] + b2 * x2[k] - a1 * y1[k] - a2 * y2[k];
            x2[k] = x1[k], x1[k] = x, y2[k] = y1[k], y1[k] = y;
            if (write) frame[k] = y;
        }
    }
    for (int k = 0; k < N; ++k) x1s[k] = x1[k], x2s[k] = x2[k], y1s[k] = y1[k], y2s[k] = y2[k];
}
}  // namespace

void BiquadEffect::Process(float* samples, int32_t channels, int32_t frames) {
    TakePending();
    const int32_t n = channels < 8 ? channels : 8;
    const bool write = !GetBypass();
    const float c[5] = {m_b0, m_b1, m_b2, m_a1, m_a2};
    if (n == 2) return RunBiquad<2>(samples, n, frames, c, m_x1, m_x2, m_y1, m_y2, write);
    // Other widths: pairs of channels, then a single one if the count is odd.
    int32_t k = 0;
    for (; k + 2 <= n; k += 2) RunBiquad<2>(samples + k, n, frames, c, m_x1 + k, m_x2 + k, m_y1 + k, m_y2 + k, write);
    if (k < n) RunBiquad<1>(samples + k, n, frames, c, m_x1 + k, m_x2 + k, m_y1 + k, m_y2 + k, write);
}

#if TOLVANE_AUDIO_AVX2
namespace {
// One step of four bands of both channels; a pass lane hands its input on. The newer input
// and output overwrite the older ones (x2, y2), so two steps with the roles swapped keep the
// history in place instead of moving it along. Under a mask, lanes outside it keep their
// history: their two registers trade places, as the roles do.
template <bool AnyPass, bool Masked>
AUDIO_INLINE __attribute__((target("avx2"))) __m256 ChainBandAvx2(__m256 x, __m256& x1, __m256& x2, __m256& y1,
                                                                  __m256& y2, const __m256* cf, __m256 passMask,
                                                                  __m256 active) {
    const __m256 y = _mm256_sub_ps(
        _mm256_sub_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(cf[0], x), _mm256_mul_ps(cf[1], x1)),
                                    _mm256_mul_ps(cf[2], x2)),
                      _mm256_mul_ps(cf[3], y1)),
        _mm256_mul_ps(cf[4], y2));
    if (Masked) {
        const __m256 oldX1 = x1, oldY1 = y1;
        x1 = _mm256_blendv_ps(x2, x1, active), y1 = _mm256_blendv_ps(y2, y1, active);
        x2 = _mm256_blendv_ps(oldX1, x, active), y2 = _mm256_blendv_ps(oldY1, y, active);
    } else {
        x2 = x, y2 = y;
    }
    return AnyPass ? _mm256_blendv_ps(y, x, passMask) : y;
}

// The whole chain with both channels in one register: the low half holds the left channel's
// bands, the high half the right one's, so a band's input moves up one lane within each half.
// Bands 0-3 are in the low registers, 4-7 in the high ones (only run when there are more than
// four). Band b works on frame t - 2b at step t: its input is the previous band's output from
// two steps before, so a band need not wait for the step just finished, only for its own last
// output. Steps where some bands have no frame (the first and last few) run under a mask.
// Each lane computes the same expression as the one-band form, without FMA: the same result.
template <bool AnyPass, bool Wide>
__attribute__((target("avx2"))) void ChainAvx2(const float (&c)[5][8], const uint32_t (&pass)[8],
                                               float (&state)[2][4][8], float* samples, int32_t frames, int32_t last) {
    __m256 cl[5], ch[5];
    for (int i = 0; i < 5; ++i) cl[i] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(c[i])),
                                ch[i] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(c[i] + 4));
    const float* passF = reinterpret_cast<const float*>(pass);
    const __m256 passLo = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(passF));
    const __m256 passHi = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(passF + 4));
    auto load = [&](int j, int half) __attribute__((always_inline, target("avx2"))) {
        return _mm256_loadu2_m128(state[1][j] + half, state[0][j] + half);
    };
    __m256 x1L = load(0, 0), x2L = load(1, 0), y1L = load(2, 0), y2L = load(3, 0);
    __m256 x1H = load(0, 4), x2H = load(1, 4), y1H = load(2, 4), y2H = load(3, 4);
    // Each band's output of the last two steps: even and odd steps.
    __m256 oLoEven = _mm256_setzero_ps(), oHiEven = oLoEven, oLoOdd = oLoEven, oHiOdd = oLoEven;
    const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const int32_t lane = Wide ? last - 4 : last;
    const __m256i pick = _mm256_setr_epi32(lane, lane + 4, lane, lane, lane, lane, lane, lane);
    // How many steps each lane's band lags band 0, and whether a band has a frame at step t.
    const __m256i delayLo = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m256i delayHi = _mm256_setr_epi32(8, 10, 12, 14, 8, 10, 12, 14);
    const __m256i framesV = _mm256_set1_epi32(frames), none = _mm256_set1_epi32(-1);
    const int32_t lag = 2 * last;
    // One step: `o` holds the outputs of two steps ago and takes this step's.
    auto step = [&](auto masked, int32_t t, __m256& o_lo, __m256& o_hi, __m256& xNewL, __m256& xOldL, __m256& yNewL,
                    __m256& yOldL, __m256& xNewH, __m256& xOldH, __m256& yNewH,
                    __m256& yOldH) __attribute__((always_inline, target("avx2"))) {
        constexpr bool M = decltype(masked)::value;
        __m256 x = _mm256_setzero_ps();
        if (!M || t < frames) {
            const __m128 pair = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(samples + size_t(t) * 2)));
            x = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(pair), spread);
        }
        __m256 activeLo = x, activeHi = x;
        if (M) {
            const __m256i at = _mm256_set1_epi32(t);
            const __m256i dLo = _mm256_sub_epi32(at, delayLo), dHi = _mm256_sub_epi32(at, delayHi);
            activeLo = _mm256_castsi256_ps(
                _mm256_and_si256(_mm256_cmpgt_epi32(dLo, none), _mm256_cmpgt_epi32(framesV, dLo)));
            activeHi = _mm256_castsi256_ps(
                _mm256_and_si256(_mm256_cmpgt_epi32(dHi, none), _mm256_cmpgt_epi32(framesV, dHi)));
        }
        const __m256 inLo =
            _mm256_blend_ps(_mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(o_lo), 4)), x, 0x11);
        if (Wide) {
            const __m256 inHi = _mm256_or_ps(_mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(o_hi), 4)),
                                             _mm256_castsi256_ps(_mm256_srli_si256(_mm256_castps_si256(o_lo), 12)));
            o_hi = ChainBandAvx2<AnyPass, M>(inHi, xNewH, xOldH, yNewH, yOldH, ch, passHi, activeHi);
        }
        o_lo = ChainBandAvx2<AnyPass, M>(inLo, xNewL, xOldL, yNewL, yOldL, cl, passLo, activeLo);
        if (!M || (t >= lag && t - lag < frames)) {
            const __m256 result = _mm256_permutevar8x32_ps(Wide ? o_hi : o_lo, pick);
            _mm_storel_pi(reinterpret_cast<__m64*>(samples + size_t(t - lag) * 2), _mm256_castps256_ps128(result));
        }
    };
    // Steps go in pairs, the second with the history roles swapped, so the newest history is
    // back in x1/y1 after each pair; a step past the last only has masked-off bands.
    const int32_t steps = frames + lag;
    for (int32_t t = 0; t < steps; t += 2) {
        if (t >= lag && t + 1 < frames) {
            const int32_t end = frames - 1;  // pairs (t, t + 1) with t + 1 < frames
            for (; t < end; t += 2) {
                step(std::false_type(), t, oLoEven, oHiEven, x1L, x2L, y1L, y2L, x1H, x2H, y1H, y2H);
                step(std::false_type(), t + 1, oLoOdd, oHiOdd, x2L, x1L, y2L, y1L, x2H, x1H, y2H, y1H);
            }
            if (t >= steps) break;
        }
        step(std::true_type(), t, oLoEven, oHiEven, x1L, x2L, y1L, y2L, x1H, x2H, y1H, y2H);
        step(std::true_type(), t + 1, oLoOdd, oHiOdd, x2L, x1L, y2L, y1L, x2H, x1H, y2H, y1H);
    }
    auto store = [&](int j, int half, __m256 v) __attribute__((always_inline, target("avx2"))) {
        _mm256_storeu2_m128(state[1][j] + half, state[0][j] + half, v);
    };
    store(0, 0, x1L), store(1, 0, x2L), store(2, 0, y1L), store(3, 0, y2L);
    if (Wide) store(0, 4, x1H), store(1, 4, x2H), store(2, 4, y1H), store(3, 4, y2H);
}

void ChainAvx2(const float (&c)[5][8], const uint32_t (&pass)[8], float (&state)[2][4][8], float* samples,
               int32_t frames, int32_t last) {
    bool anyPass = false;
    for (uint32_t p : pass) anyPass = anyPass || p;
    auto run = [&](auto withPass) {
        constexpr bool P = decltype(withPass)::value;
        if (last >= 4)
            ChainAvx2<P, true>(c, pass, state, samples, frames, last);
        else
            ChainAvx2<P, false>(c, pass, state, samples, frames, last);
    };
    if (anyPass)
        run(std::true_type());
    else
        run(std::false_type());
}
}  // namespace
#endif

#if defined(__SSE2__)
// A chain of biquads is a series of recurrences, each one sample deep in its own feedback:
// run band by band, every sample waits for the previous one of the same band. Here band b
// works on frame f - b while band 0 takes frame f, so all bands advance together and each
// band's input is the previous band's output from the step before. Every band still sees the
// same inputs in the same order and computes the same expression, so the result is identical.
// Lanes 0-3 and 4-7 hold the bands; lanes past the chain carry a pass-through filter whose
// output is never read.
void BiquadEffect::ProcessStereoChain(BiquadEffect* const* bands, int32_t count, float* samples, int32_t frames) {
    constexpr int kLanes = 8;
    alignas(16) float c[5][kLanes];
    alignas(16) uint32_t pass[kLanes];
    alignas(16) float state[2][4][kLanes] = {};  // channel; x1, x2, y1, y2; band
    for (int b = 0; b < kLanes; ++b) {
        const bool used = b < count;
        if (used) bands[b]->TakePending();
        const BiquadEffect* e = used ? bands[b] : nullptr;
        c[0][b] = used ? e->m_b0 : 1.0f, c[1][b] = used ? e->m_b1 : 0.0f, c[2][b] = used ? e->m_b2 : 0.0f;
        c[3][b] = used ? e->m_a1 : 0.0f, c[4][b] = used ? e->m_a2 : 0.0f;
        // A bypassed band keeps its state going but hands its input on unchanged.
        pass[b] = used && e->GetBypass() ? 0xffffffffu : 0u;
        for (int k = 0; used && k < 2; ++k) {
            state[k][0][b] = e->m_x1[k], state[k][1][b] = e->m_x2[k];
            state[k][2][b] = e->m_y1[k], state[k][3][b] = e->m_y2[k];
        }
    }
    auto keepState = [&] {
        for (int b = 0; b < count; ++b) {
            for (int k = 0; k < 2; ++k) {
                bands[b]->m_x1[k] = state[k][0][b], bands[b]->m_x2[k] = state[k][1][b];
                bands[b]->m_y1[k] = state[k][2][b], bands[b]->m_y2[k] = state[k][3][b];
            }
        }
    };
#if TOLVANE_AUDIO_AVX2
    if (AudioSimd_Active() == AudioSimd::Avx2) {
        ChainAvx2(c, pass, state, samples, frames, count - 1);
        return keepState();
    }
#endif
    // One band of one channel, one step, in scalar form for the steps where only some bands
    // have a frame to work on (the first and last count - 1 steps).
    float out[2][kLanes] = {};
    auto scalarStep = [&](int k, int b, float x) {
        float* s = state[k][0];
        float &x1 = s[b], &x2 = s[kLanes + b], &y1 = s[2 * kLanes + b], &y2 = s[3 * kLanes + b];
        const float y = c[0][b] * x + c[1][b] * x1 + c[2][b] * x2 - c[3][b] * y1 - c[4][b] * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        out[k][b] = pass[b] ? x : y;
    };
    auto edgeStep = [&](int32_t t) {
        const int32_t lo = t - frames + 1 > 0 ? t - frames + 1 : 0, hi = t < count - 1 ? t : count - 1;
        for (int k = 0; k < 2; ++k) {
            for (int32_t b = hi; b >= lo; --b) scalarStep(k, b, b == 0 ? samples[size_t(t) * 2 + k] : out[k][b - 1]);
            if (hi == count - 1) samples[size_t(t - hi) * 2 + k] = out[k][hi];
        }
    };
    const int32_t steps = frames + count - 1;
    const int32_t steadyEnd = frames;  // steps count - 1 .. frames - 1 have every band busy
    int32_t t = 0;
    for (; t < count - 1 && t < steps; ++t) edgeStep(t);
    if (t < steadyEnd) {
        __m128 cl[5], ch[5];
        for (int i = 0; i < 5; ++i) cl[i] = _mm_load_ps(c[i]), ch[i] = _mm_load_ps(c[i] + 4);
        const __m128 passLo = _mm_load_ps(reinterpret_cast<const float*>(pass));
        const __m128 passHi = _mm_load_ps(reinterpret_cast<const float*>(pass) + 4);
        __m128 s[2][4][2], o[2][2];
        for (int k = 0; k < 2; ++k) {
            for (int j = 0; j < 4; ++j) s[k][j][0] = _mm_load_ps(state[k][j]), s[k][j][1] = _mm_load_ps(state[k][j] + 4);
            o[k][0] = _mm_loadu_ps(out[k]), o[k][1] = _mm_loadu_ps(out[k] + 4);
        }
        auto shiftIn = [](__m128 v, int bytes) {
            return bytes == 4 ? _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4))
                              : _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(v), 12));
        };
        auto band4 = [](__m128 x, __m128* st, const __m128* cf, __m128 passMask) {
            const __m128 y = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(cf[0], x), _mm_mul_ps(cf[1], st[0])),
                                                              _mm_mul_ps(cf[2], st[1])),
                                                   _mm_mul_ps(cf[3], st[2])),
                                        _mm_mul_ps(cf[4], st[3]));
            st[1] = st[0], st[0] = x, st[3] = st[2], st[2] = y;
            return _mm_or_ps(_mm_and_ps(passMask, x), _mm_andnot_ps(passMask, y));
        };
        const int32_t last = count - 1;
        for (; t < steadyEnd; ++t) {
            for (int k = 0; k < 2; ++k) {
                const __m128 inLo = _mm_or_ps(shiftIn(o[k][0], 4), _mm_set_ss(samples[size_t(t) * 2 + k]));
                const __m128 inHi = _mm_or_ps(shiftIn(o[k][1], 4), shiftIn(o[k][0], 12));
                __m128 lo[4] = {s[k][0][0], s[k][1][0], s[k][2][0], s[k][3][0]};
                __m128 hi[4] = {s[k][0][1], s[k][1][1], s[k][2][1], s[k][3][1]};
                o[k][0] = band4(inLo, lo, cl, passLo);
                o[k][1] = band4(inHi, hi, ch, passHi);
                for (int j = 0; j < 4; ++j) s[k][j][0] = lo[j], s[k][j][1] = hi[j];
                alignas(16) float res[kLanes];
                _mm_store_ps(res, o[k][0]), _mm_store_ps(res + 4, o[k][1]);
                samples[size_t(t - last) * 2 + k] = res[last];
            }
        }
        for (int k = 0; k < 2; ++k) {
            for (int j = 0; j < 4; ++j) _mm_store_ps(state[k][j], s[k][j][0]), _mm_store_ps(state[k][j] + 4, s[k][j][1]);
            _mm_storeu_ps(out[k], o[k][0]), _mm_storeu_ps(out[k] + 4, o[k][1]);
        }
    }
    for (; t < steps; ++t) edgeStep(t);
    keepState();
}
#endif

// ---- Delay --------------------------------------------------------------------------------
void DelayLine::Resize(int32_t channels, int32_t frames) {
    channels = channels < 2 ? 1 : channels;
    frames = frames < 2 ? 1 : frames;
    // Every resize clears the line, so the write positions start over too: positions kept from
    // a longer line would read and write past the end of a shorter one.
    writePositions.assign(size_t(channels), 0);
    AudioBuffer::Resize(channels, frames);
}

DelayEffect::DelayEffect(const double* params, const DeviceFormat& format) {
    Configure(params, 4);
    Allocate(format);
}

void DelayEffect::Allocate(const DeviceFormat& format) {
    m_sampleRate = format.sampleRate > 0 ? format.sampleRate : 0;
    m_line.Resize(format.channels, static_cast<int32_t>(float(m_sampleRate) * 5.0f + 1.0f));
}

void DelayEffect::OnDeviceChanged(const DeviceFormat& format) { Allocate(format); }

bool DelayEffect::Clamp(int32_t index, float& value) const {
    if (index < 1 || index > 3) return false;
    value = Audio_ClampParam(value, 0, index == 1 ? 5.0f : 1.0f);
    return true;
}

void DelayEffect::Apply(int32_t index, float value) {
    RampedParameter& p = index == 1 ? m_time : index == 2 ? m_feedback : m_mix;
    if (m_building)
        p.Init(value);
    else
        p.SetTarget(value);
}

void DelayEffect::Process(float* samples, int32_t channels, int32_t frames) {
    TakePending();
    const bool bypass = GetBypass();
    const int32_t length = m_line.Frames();
    const int32_t lineChannels = m_line.Channels();
    float* line = m_line.GetData();
    for (int32_t f = 0; f < frames; ++f) {
        const float time = m_time.Advance(), feedback = m_feedback.Advance();
        float mix = m_mix.Advance();
        if (bypass) mix = 0;
        const float D = float(m_sampleRate) * time;
        const int32_t whole = static_cast<int32_t>(D);
        const float part = D - float(whole);
        float* frame = samples + size_t(f) * channels;
        // Channels the line was not sized for (a device change pending) pass through.
        const int32_t n = channels < lineChannels ? channels : lineChannels;
        for (int32_t k = 0; k < n; ++k) {
            int32_t& w = m_line.writePositions[k];
            int32_t r0 = w - whole, r1 = r0 - 1;
            while (r0 < 0) r0 += length;
            while (r1 < 0) r1 += length;
            const float a = line[size_t(r0) * lineChannels + k], b = line[size_t(r1) * lineChannels + k];
            const float y = a + (b - a) * part;
            const float x = frame[k];
            w = (w + 1) % length;
            line[size_t(w) * lineChannels + k] = x + feedback * y;
            frame[k] = (1 - mix) * x + mix * y;
        }
    }
}

// ---- Reverb -------------------------------------------------------------------------------
namespace {
constexpr int32_t kCombSizes[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int32_t kAllpassSizes[4] = {556, 441, 341, 225};

// One channel's eight combs over a stretch of frames that reaches no line's end: frame j
// reads and then writes position j of every line, so no sample read in the stretch was
// written in it. x is the channel's first input sample (frames `stride` apart), wet gets the
// comb sum of each frame.
struct CombStretch {
    float* line[8];
    float* store;
    const float* x;
    size_t stride;
    float* wet;
    float damp1, damp2, feedback;
};

// Frames [from, run) one sample at a time, each comb's arithmetic in its own order.
void CombFrames(const CombStretch& c, int32_t from, int32_t run) {
    float* const p0 = c.line[0], * const p1 = c.line[1], * const p2 = c.line[2], * const p3 = c.line[3];
    float* const p4 = c.line[4], * const p5 = c.line[5], * const p6 = c.line[6], * const p7 = c.line[7];
    float s0 = c.store[0], s1 = c.store[1], s2 = c.store[2], s3 = c.store[3];
    float s4 = c.store[4], s5 = c.store[5], s6 = c.store[6], s7 = c.store[7];
    const float damp1 = c.damp1, damp2 = c.damp2, feedback = c.feedback;
    for (int32_t j = from; j < run; ++j) {
        const float in = c.x[size_t(j) * c.stride] * 0.015f;
        float sum = 0;
        auto comb = [&](float* p, float& s) {
            const float out = p[j];
            s = out * damp2 + s * damp1;
            p[j] = in + s * feedback;
            sum += out;
        };
        comb(p0, s0), comb(p1, s1), comb(p2, s2), comb(p3, s3);
        comb(p4, s4), comb(p5, s5), comb(p6, s6), comb(p7, s7);
        c.wet[j] = sum;
    }
    c.store[0] = s0, c.store[1] = s1, c.store[2] = s2, c.store[3] = s3;
    c.store[4] = s4, c.store[5] = s5, c.store[6] = s6, c.store[7] = s7;
}

#if TOLVANE_AUDIO_AVX2
// Rows become columns: r[i] lane f <-> r[f] lane i.
__attribute__((target("avx2"))) inline void Transpose8(__m256 (&r)[8]) {
    __m256 t[8], u[8];
    for (int i = 0; i < 8; i += 2) t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]), t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44), u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xee);
        u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44), u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xee);
    }
    for (int i = 0; i < 4; ++i) {
        r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
        r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
}

// Eight frames at a time with the eight combs side by side: the lines' frames are loaded as
// they lie and turned so that one vector holds every comb at one frame; the damping filters
// step frame by frame on those, and the new samples are turned back and stored. Built
// without FMA so every product and sum is rounded as in the one-sample form: the result is
// identical. `x` holds the eight frames' input samples.
AUDIO_INLINE __attribute__((target("avx2"))) void CombEightAvx2(const CombStretch& c, int32_t j, __m256 x, __m256& s) {
    const __m256 damp1 = _mm256_set1_ps(c.damp1), damp2 = _mm256_set1_ps(c.damp2);
    const __m256 feedback = _mm256_set1_ps(c.feedback);
    __m256 v[8];
    for (int i = 0; i < 8; ++i) v[i] = _mm256_loadu_ps(c.line[i] + j);
    __m256 sum = _mm256_add_ps(_mm256_setzero_ps(), v[0]);
    for (int i = 1; i < 8; ++i) sum = _mm256_add_ps(sum, v[i]);
    _mm256_storeu_ps(c.wet + j, sum);
    Transpose8(v);
    for (int f = 0; f < 8; ++f) v[f] = s = _mm256_add_ps(_mm256_mul_ps(v[f], damp2), _mm256_mul_ps(s, damp1));
    Transpose8(v);
    const __m256 in = _mm256_mul_ps(x, _mm256_set1_ps(0.015f));
    for (int i = 0; i < 8; ++i) _mm256_storeu_ps(c.line[i] + j, _mm256_add_ps(in, _mm256_mul_ps(v[i], feedback)));
}

AUDIO_INLINE __attribute__((target("avx2"))) __m256 GatherAvx2(const float* x, size_t stride) {
    return _mm256_setr_ps(x[0], x[stride], x[2 * stride], x[3 * stride], x[4 * stride], x[5 * stride],
                          x[6 * stride], x[7 * stride]);
}

__attribute__((target("avx2"))) void CombFramesAvx2(const CombStretch& c, int32_t run) {
    __m256 s = _mm256_loadu_ps(c.store);
    int32_t j = 0;
    for (; j + 8 <= run; j += 8) CombEightAvx2(c, j, GatherAvx2(c.x + size_t(j) * c.stride, c.stride), s);
    _mm256_storeu_ps(c.store, s);
    CombFrames(c, j, run);
}

// Two channels' combs over the same stretch. Each channel's damping filters are a chain of
// one-frame steps; stepping two independent chains together lets one run while the other
// waits on its last product. Stereo input is split into its channels with two shuffles.
__attribute__((target("avx2"))) void CombFramesAvx2Pair(const CombStretch& a, const CombStretch& b, int32_t run) {
    __m256 sa = _mm256_loadu_ps(a.store), sb = _mm256_loadu_ps(b.store);
    const bool stereo = a.stride == 2 && b.x == a.x + 1;
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    int32_t j = 0;
    for (; j + 8 <= run; j += 8) {
        __m256 xa, xb;
        if (stereo) {
            const __m256 lo = _mm256_loadu_ps(a.x + size_t(j) * 2), hi = _mm256_loadu_ps(a.x + size_t(j) * 2 + 8);
            xa = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(lo, hi, 0x88), order);
            xb = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(lo, hi, 0xdd), order);
        } else {
            xa = GatherAvx2(a.x + size_t(j) * a.stride, a.stride);
            xb = GatherAvx2(b.x + size_t(j) * b.stride, b.stride);
        }
        CombEightAvx2(a, j, xa, sa);
        CombEightAvx2(b, j, xb, sb);
    }
    _mm256_storeu_ps(a.store, sa), _mm256_storeu_ps(b.store, sb);
    CombFrames(a, j, run);
    CombFrames(b, j, run);
}
#endif

// The allpasses and the wet/dry mix of every channel. Each channel's four allpasses run in
// series frame by frame over stretches that reach no line's end: an allpass's output does not
// feed back within such a stretch, so the four make one plain vector loop. The mix then takes
// each frame's channels together.
struct ReverbTail {
    float* allpass[8][4];
    int32_t size[8][4], index[8][4];
    float* samples;
    int32_t n, frames;
    float* wet;            // per channel, `frames` long
    const float* mixRamp;  // per frame, or null when the mix holds still for the block
    float mix;
};

AUDIO_INLINE void AllpassStretch(float* __restrict p0, float* __restrict p1, float* __restrict p2,
                                 float* __restrict p3, float* __restrict v, int32_t run) {
    for (int32_t j = 0; j < run; ++j) {
        float x = v[j], stored = p0[j];
        p0[j] = x + stored * 0.5f, x = stored - x, stored = p1[j];
        p1[j] = x + stored * 0.5f, x = stored - x, stored = p2[j];
        p2[j] = x + stored * 0.5f, x = stored - x, stored = p3[j];
        p3[j] = x + stored * 0.5f, v[j] = stored - x;
    }
}

AUDIO_INLINE void ReverbTailBody(ReverbTail& r) {
    const int32_t frames = r.frames;
    for (int32_t k = 0; k < r.n; ++k) {
        float* const wet = r.wet + size_t(k) * frames;
        int32_t* const at = r.index[k];
        for (int32_t f = 0; f < frames;) {
            int32_t run = frames - f;
            for (int i = 0; i < 4; ++i) run = r.size[k][i] - at[i] < run ? r.size[k][i] - at[i] : run;
            float* const* p = r.allpass[k];
            AllpassStretch(p[0] + at[0], p[1] + at[1], p[2] + at[2], p[3] + at[3], wet + f, run);
            for (int i = 0; i < 4; ++i)
                if ((at[i] += run) == r.size[k][i]) at[i] = 0;
            f += run;
        }
    }
    float* __restrict const x = r.samples;
    const float* __restrict const ramp = r.mixRamp;
    if (r.n == 2) {
        const float* __restrict const left = r.wet;
        const float* __restrict const right = r.wet + frames;
        if (ramp) {
            for (int32_t f = 0; f < frames; ++f) {
                const float mix = ramp[f];
                x[2 * f] = (1 - mix) * x[2 * f] + mix * left[f];
                x[2 * f + 1] = (1 - mix) * x[2 * f + 1] + mix * right[f];
            }
        } else {
            const float mix = r.mix, dry = 1 - mix;
            for (int32_t f = 0; f < frames; ++f) {
                x[2 * f] = dry * x[2 * f] + mix * left[f];
                x[2 * f + 1] = dry * x[2 * f + 1] + mix * right[f];
            }
        }
        return;
    }
    const size_t n = size_t(r.n);
    for (size_t k = 0; k < n; ++k) {
        const float* __restrict const wet = r.wet + k * size_t(frames);
        for (int32_t f = 0; f < frames; ++f) {
            const float mix = ramp ? ramp[f] : r.mix;
            x[size_t(f) * n + k] = (1 - mix) * x[size_t(f) * n + k] + mix * wet[f];
        }
    }
}

void ReverbTailPortable(ReverbTail& r) { ReverbTailBody(r); }
#if TOLVANE_AUDIO_AVX2
__attribute__((target("avx2"))) void ReverbTailAvx2(ReverbTail& r) { ReverbTailBody(r); }
#endif
}  // namespace

Reverb1Effect::Reverb1Effect(const double* params) {
    for (int k = 0; k < 8; ++k) {
        const int32_t spread = (k & 1) ? 23 : 0;
        for (int i = 0; i < 8; ++i) m_combs[k * 8 + i].buffer.assign(size_t(kCombSizes[i] + spread), 0.0f);
        for (int i = 0; i < 4; ++i) m_allpasses[k * 4 + i].buffer.assign(size_t(kAllpassSizes[i] + spread), 0.0f);
    }
    Configure(params, 4);
}

bool Reverb1Effect::Clamp(int32_t index, float& value) const {
    if (index < 1 || index > 3) return false;
    value = Audio_ClampParam(value, 0, 1);
    return true;
}

void Reverb1Effect::Apply(int32_t index, float value) {
    if (index == 1) {
        m_roomSize = value * 0.28f + 0.7f;
        for (Comb& c : m_combs) c.feedback = Audio_ClampParam(m_roomSize, 0, 1);
    } else if (index == 2) {
        m_damping = value * 0.4f;
        for (Comb& c : m_combs) c.damp1 = Audio_ClampParam(m_damping, 0, 1), c.damp2 = 1 - c.damp1;
    } else if (m_building) {
        m_mix.Init(value);
    } else {
        m_mix.SetTarget(value);
    }
}

// The combs of channels k .. k + width - 1 (one, or two side by side) over the block, each
// comb sum into that channel's row of m_wet.
void Reverb1Effect::RunCombs(float* samples, int32_t n, int32_t k, int32_t width, int32_t frames, bool wide) {
    float* line[2][8];
    int32_t index[2][8], size[2][8];
    float store[2][8];
    for (int32_t m = 0; m < width; ++m) {
        Comb* combs = &m_combs[size_t(k + m) * 8];
        for (int i = 0; i < 8; ++i) {
            line[m][i] = combs[i].buffer.data(), index[m][i] = combs[i].index;
            size[m][i] = int32_t(combs[i].buffer.size()), store[m][i] = combs[i].filterStore;
        }
    }
    // Every comb of a reverb shares one damping and one feedback.
    const float damp1 = m_combs[0].damp1, damp2 = m_combs[0].damp2, feedback = m_combs[0].feedback;
    float* const wet = m_wet.data();
    for (int32_t f = 0; f < frames;) {
        int32_t run = frames - f;
        for (int32_t m = 0; m < width; ++m)
            for (int i = 0; i < 8; ++i) run = size[m][i] - index[m][i] < run ? size[m][i] - index[m][i] : run;
        CombStretch stretch[2];
        for (int32_t m = 0; m < width; ++m) {
            stretch[m] = {{}, store[m], samples + size_t(f) * n + k + m, size_t(n), wet + size_t(k + m) * frames + f,
                          damp1, damp2, feedback};
            for (int i = 0; i < 8; ++i) stretch[m].line[i] = line[m][i] + index[m][i];
        }
#if TOLVANE_AUDIO_AVX2
        if (width == 2)
            CombFramesAvx2Pair(stretch[0], stretch[1], run);
        else if (wide)
            CombFramesAvx2(stretch[0], run);
        else
#endif
            CombFrames(stretch[0], 0, run);
        for (int32_t m = 0; m < width; ++m)
            for (int i = 0; i < 8; ++i)
                if ((index[m][i] += run) == size[m][i]) index[m][i] = 0;
        f += run;
    }
    for (int32_t m = 0; m < width; ++m) {
        Comb* combs = &m_combs[size_t(k + m) * 8];
        for (int i = 0; i < 8; ++i) combs[i].index = index[m][i], combs[i].filterStore = store[m][i];
    }
}

void Reverb1Effect::Process(float* samples, int32_t channels, int32_t frames) {
    TakePending();
    const int32_t n = channels < 8 ? channels : 8;
    const bool bypass = GetBypass();
    if (frames <= 0) return;
    // The wet/dry ramp is shared by every channel, so it is stepped once per block; once it has
    // arrived, every frame takes the same mix.
    const float* mixRamp = nullptr;
    float mix = 0;
    if (m_mix.countdown <= 0) {
        mix = m_mix.Advance();
        mix = bypass ? 0.0f : mix;
    } else {
        m_mixRamp.resize(size_t(frames));
        for (int32_t f = 0; f < frames; ++f) {
            const float m = m_mix.Advance();
            m_mixRamp[size_t(f)] = bypass ? 0.0f : m;
        }
        mixRamp = m_mixRamp.data();
    }
    if (n <= 0) return;
    // Each channel's lines are independent. The combs only feed the allpasses, and each
    // allpass only the next, so the stages run one after the other over the block. Within a
    // stretch that reaches no line's end, a line's positions are all different, so no sample
    // read in it was written in it: the loops need no wrap checks. Sums and products keep
    // their one-sample order, so the result is identical.
    m_wet.resize(size_t(n) * size_t(frames));
    const bool wide = AudioSimd_Active() == AudioSimd::Avx2;
    for (int32_t k = 0; k < n;) {
        const int32_t width = wide && k + 1 < n ? 2 : 1;
        RunCombs(samples, n, k, width, frames, wide);
        k += width;
    }
    ReverbTail tail{{}, {}, {}, samples, n, frames, m_wet.data(), mixRamp, mix};
    for (int32_t k = 0; k < n; ++k) {
        for (int i = 0; i < 4; ++i) {
            Allpass& a = m_allpasses[size_t(k) * 4 + size_t(i)];
            tail.allpass[k][i] = a.buffer.data(), tail.size[k][i] = int32_t(a.buffer.size());
            tail.index[k][i] = a.index;
        }
    }
#if TOLVANE_AUDIO_AVX2
    if (wide)
        ReverbTailAvx2(tail);
    else
#endif
        ReverbTailPortable(tail);
    for (int32_t k = 0; k < n; ++k)
        for (int i = 0; i < 4; ++i) m_allpasses[size_t(k) * 4 + size_t(i)].index = tail.index[k][i];
}

// ---- Tremolo ------------------------------------------------------------------------------
namespace {
std::mutex g_tableMutex;
std::atomic<bool> g_tablesBuilt{false};
float g_tables[5][512];

void BuildTables() {
    if (g_tablesBuilt.load(std::memory_order_acquire)) return;
    std::lock_guard lock(g_tableMutex);
    if (g_tablesBuilt.load(std::memory_order_relaxed)) return;
    for (int i = 0; i < 512; ++i) {
        const float x = float(i) * 0.001953125f;
        g_tables[0][i] = 1 - x;
        g_tables[1][i] = x;
        g_tables[2][i] = (std::sin(6.2831855f * x - 1.5707964f) + 1) / 2;
        g_tables[3][i] = x < 0.5f ? 0.0f : 1.0f;
        g_tables[4][i] = x < 0.5f ? 2 * x : 2 - 2 * x;
    }
    g_tablesBuilt.store(true, std::memory_order_release);
}
}  // namespace

void LFO::Init() {
    BuildTables();
    increment = frequency / float(sampleRate);
}
void LFO::SetSampleRate(int32_t rate) {
    sampleRate = rate;
    increment = rate > 0 ? frequency / float(rate) : 0.0f;
}
void LFO::SetFrequency(float hz) {
    frequency = Audio_ClampParam(hz, 0, 20);
    increment = sampleRate > 0 ? frequency / float(sampleRate) : 0.0f;
}
void LFO::SetShape(int32_t n) { shape = n < 0 ? 0 : n > 4 ? 4 : n; }
void LFO::SetOffset(float x) {
    x = Audio_ClampParam(x, 0, 1);
    phase += x - offset;
    offset = x;
    while (phase >= 1) phase -= 1;
    while (phase < 0) phase += 1;
}
void LFO::SetPhase(float p, bool relative) {
    if (relative) p += offset;
    float whole = std::floor(p);
    phase = p - whole;
    if (!(phase >= 0 && phase < 1)) phase = 0;
}
float LFO::Sample() {
    if (!g_tablesBuilt.load(std::memory_order_acquire)) return 1.0f;
    const float* table = g_tables[shape];
    const float p = Audio_ClampParam(phase, 0, 1) * 512.0f;
    int32_t i = static_cast<int32_t>(p);
    const float f = p - float(i);
    const float lower = table[i >= 512 ? i - 512 : i];
    const float upper = table[i + 1 >= 512 ? i - 511 : i + 1];
    phase += increment;
    while (phase >= 1) phase -= 1;
    return lower + (upper - lower) * f;
}

TremoloEffect::TremoloEffect(const double* params, const DeviceFormat& format) {
    for (LFO& l : m_lfos) {
        l.Init();
        l.SetSampleRate(format.sampleRate);
        l.SetPhase(m_lfos[0].Phase(), true);
    }
    Configure(params, 5);
}

bool TremoloEffect::Clamp(int32_t index, float& value) const {
    switch (index) {
    case 1: value = Audio_ClampParam(value, 0, 20); return true;
    case 2:
    case 3: value = Audio_ClampParam(value, 0, 1); return true;
    case 4: value = std::trunc(Audio_ClampParam(value, 0, 4)); return true;
    default: return false;
    }
}

void TremoloEffect::Apply(int32_t index, float value) {
    switch (index) {
    case 1:
        for (LFO& l : m_lfos) l.SetFrequency(value);
        break;
    case 2:
        if (m_building)
            m_intensity.Init(value);
        else
            m_intensity.SetTarget(value);
        break;
    case 3:
        for (int i = 1; i < 8; i += 2) m_lfos[i].SetOffset(value);
        break;
    default:
        for (LFO& l : m_lfos) l.SetShape(static_cast<int32_t>(value));
        break;
    }
}

void TremoloEffect::OnDeviceChanged(const DeviceFormat& format) {
    for (LFO& l : m_lfos) l.SetSampleRate(format.sampleRate);
    for (LFO& l : m_lfos) l.SetPhase(m_lfos[0].Phase(), true);
}

void TremoloEffect::Process(float* samples, int32_t channels, int32_t frames) {
    TakePending();
    const int32_t n = channels < 8 ? channels : 8;
    const bool bypass = GetBypass();
    for (int32_t f = 0; f < frames; ++f) {
        const float a = m_intensity.Advance();
        float* frame = samples + size_t(f) * n;
        for (int32_t k = 0; k < n; ++k) {
            const float b = m_lfos[k].Sample();
            if (!bypass) frame[k] = (1 - a) * frame[k] + frame[k] * b * a;
        }
    }
}

// ---- Compressor ---------------------------------------------------------------------------
void CompressorEffect::EnvelopeFollower::Init(int32_t rate) {
    attackRate = releaseRate = rate;
    attackTime = 0.05f, releaseTime = 0.25f;
    attackCoefficient = std::exp(-1.0f / (float(rate) * attackTime));
    releaseCoefficient = std::exp(-1.0f / (float(rate) * releaseTime));
}
void CompressorEffect::EnvelopeFollower::SetAttack(float t) {
    if (t == attackTime) return;
    attackTime = t;
    attackCoefficient = std::exp(-1.0f / (float(attackRate) * t));
}
void CompressorEffect::EnvelopeFollower::SetRelease(float t) {
    if (t == releaseTime) return;
    releaseTime = t;
    releaseCoefficient = std::exp(-1.0f / (float(releaseRate) * t));
}

CompressorEffect::CompressorEffect(const double* params, const DeviceFormat& format) {
    m_follower.Init(format.sampleRate);
    Configure(params, 7);
}

bool CompressorEffect::Clamp(int32_t index, float& value) const {
    switch (index) {
    case 1:
    case 6: value = Audio_ClampParam(value, 0, kFloatMax); return true;
    case 2: value = Audio_ClampParam(value, 0.001f, 1); return true;
    case 3: value = Audio_ClampParam(value, 1, kFloatMax); return true;
    case 4: value = Audio_ClampParam(value, 0.001f, 0.1f); return true;
    case 5: value = Audio_ClampParam(value, 0.01f, 1); return true;
    default: return false;
    }
}

void CompressorEffect::Apply(int32_t index, float value) {
    switch (index) {
    case 1:
    case 6: {
        SmoothedParameter& p = index == 1 ? m_ingain : m_outgain;
        if (m_building)
            p.Init(value);
        else
            p.SetTarget(value);
        break;
    }
    case 2: m_threshold = value; break;
    case 3: m_ratio = value; break;
    case 4: m_attack = value; break;
    default: m_release = value; break;
    }
}

namespace {
// Natural logarithm of a positive normal float, within about a float step (a frexp split and a
// minimax polynomial on [sqrt(1/2), sqrt(2))). Branch-free, so a loop of it vectorises.
AUDIO_INLINE float BlockLog(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    int32_t e = int32_t((bits >> 23) & 0xffu) - 126;  // x = m * 2^e, m in [0.5, 1)
    float m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f000000u);
    const bool low = m < 0.70710678f;
    e = low ? e - 1 : e;
    m = low ? m + m - 1.0f : m - 1.0f;
    const float fe = float(e), z = m * m;
    float y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    y += -2.12194440e-4f * fe;
    y += -0.5f * z;
    return (m + y) + 0.693359375f * fe;
}

// e^x within about a float step for x in [-87, 88] (clamped there; NaN goes to the bottom),
// exactly 1 at 0. Branch-free like BlockLog.
AUDIO_INLINE float BlockExp(float x) {
    x = x > -87.0f ? x : -87.0f;
    x = x < 88.0f ? x : 88.0f;
    const float t = x * 1.44269504089f + 0.5f;
    int32_t n = int32_t(t);
    n -= float(n) > t ? 1 : 0;  // floor
    const float fn = float(n);
    x = x - fn * 0.693359375f;
    x = x - fn * -2.12194440e-4f;
    const float z = x * x;
    float y = 1.9875691500e-4f;
    y = y * x + 1.3981999507e-3f;
    y = y * x + 8.3334519073e-3f;
    y = y * x + 4.1665795894e-2f;
    y = y * x + 1.6666665459e-1f;
    y = y * x + 5.0000001201e-1f;
    y = y * z + x + 1.0f;
    return y * std::bit_cast<float>(uint32_t(n + 127) << 23);
}
}  // namespace

namespace {
// A compressor block's state and settings, held in locals: kept in members they would go
// through memory on every frame.
struct CompressorBlock {
    float* samples;
    int32_t n, frames;
    bool bypass;
    float a, inTarget, outTarget, thresholdDb, threshold, ratio, attack, release;
    float envelope, ingain, outgain;
};

// Decibels and back in single precision: 20*log10(p) = (20/ln 10)*ln(p) and
// 10^e = exp(e*ln 10) stay within a few float steps of the double-precision forms, far
// below anything audible, at a fraction of the cost. Written once and compiled for the
// baseline and for AVX2 (without FMA, so each product and sum rounds as in the baseline form:
// the same result).
template <bool Wide>
AUDIO_INLINE void CompressBody(CompressorBlock& c) {
    constexpr float kDbPerLn = 8.685889638f, kLn10 = 2.302585093f;
    const int32_t n = c.n;
    const float a = c.a, inTarget = c.inTarget, outTarget = c.outTarget, thresholdDb = c.thresholdDb;
    const float threshold = c.threshold, ratio = c.ratio, attack = c.attack, release = c.release;
    float envelope = c.envelope, ingain = c.ingain, outgain = c.outgain;
    // In stretches of frames: the smoothing and the envelope are one-frame recurrences, the
    // levels and reductions around them are independent per frame and run as vector loops.
    constexpr int32_t kStretch = 256;
    float gin[kStretch], gout[kStretch], level[kStretch];
    // Once a smoothing step leaves both gains where they were, they have reached the fixed
    // point for their targets and keep it for the rest of the block.
    bool settled = false;
    for (int32_t base = 0; base < c.frames; base += kStretch) {
        const int32_t len = c.frames - base < kStretch ? c.frames - base : kStretch;
        float* const block = c.samples + size_t(base) * n;
        // The two smoothings are independent chains, stepped together; the output gain only
        // moves while the compressor is not bypassed.
        int32_t j = 0;
        if (!settled && c.bypass) {
            for (; j < len && !settled; ++j) {
                const float before = ingain;
                gin[j] = ingain = (1.0f - a) * inTarget + a * before;
                settled = ingain == before;
            }
        } else if (!settled) {
            for (; j < len && !settled; ++j) {
                const float inBefore = ingain, outBefore = outgain;
                gin[j] = ingain = (1.0f - a) * inTarget + a * inBefore;
                gout[j] = outgain = (1.0f - a) * outTarget + a * outBefore;
                settled = ingain == inBefore && outgain == outBefore;
            }
        }
        for (int32_t k = j; k < len; ++k) gin[k] = ingain;
        if (!c.bypass)
            for (int32_t k = j; k < len; ++k) gout[k] = outgain;
        auto peaks = [&](auto width) {
            const int32_t w = decltype(width)::value > 0 ? decltype(width)::value : n;
            for (int32_t j = 0; j < len; ++j) {
                float peak = 0;
                for (int32_t k = 0; k < w; ++k) {
                    const float m = std::fabs(gin[j] * block[size_t(j) * w + k]);
                    peak = m > peak ? m : peak;
                }
                level[j] = peak;
            }
        };
        if (n == 2)
            peaks(std::integral_constant<int32_t, 2>());
        else
            peaks(std::integral_constant<int32_t, 0>());
        // A quiet frame is below any threshold (at most 0 dB): its level is 0.
        for (int32_t j = 0; j < len; ++j) {
            const float over = kDbPerLn * BlockLog(level[j]) - thresholdDb;
            level[j] = ((level[j] > threshold) & (over > 0)) ? over : 0.0f;
        }
        // Most frames are quiet: with a level of 0 under a positive envelope the step is exactly
        // the envelope times the release coefficient (0 + (e - 0) r), one product on the
        // frame-to-frame chain instead of a difference, a product and a sum.
        for (int32_t j = 0; j < len; ++j) {
            if (level[j] == 0.0f && envelope > 0.0f) {
                level[j] = envelope = envelope * release;
                continue;
            }
            const float coef = level[j] > envelope ? attack : release;
            level[j] = envelope = level[j] + (envelope - level[j]) * coef;
        }
        if (c.bypass) continue;
        // Below the threshold the envelope sits at 0 and the reduction is exactly 1.
        for (int32_t j = 0; j < len; ++j) level[j] = BlockExp((level[j] / ratio - level[j]) / 20.0f * kLn10);
        auto apply = [&](auto width) {
            const int32_t w = decltype(width)::value > 0 ? decltype(width)::value : n;
            for (int32_t j = 0; j < len; ++j) {
                for (int32_t k = 0; k < w; ++k) {
                    float& x = block[size_t(j) * w + k];
                    x = (gin[j] * x * level[j]) * gout[j];
                }
            }
        };
        if (n == 2)
            apply(std::integral_constant<int32_t, 2>());
        else
            apply(std::integral_constant<int32_t, 0>());
    }
    c.envelope = envelope, c.ingain = ingain, c.outgain = outgain;
}

void CompressPortable(CompressorBlock& c) { CompressBody<false>(c); }
#if TOLVANE_AUDIO_AVX2
__attribute__((target("avx2"))) void CompressAvx2(CompressorBlock& c) { CompressBody<true>(c); }
#endif
}  // namespace

void CompressorEffect::Process(float* samples, int32_t channels, int32_t frames) {
    TakePending();
    // Attack and release only change between blocks.
    m_follower.SetAttack(m_attack);
    m_follower.SetRelease(m_release);
    CompressorBlock c{samples, channels < 8 ? channels : 8, frames, GetBypass(),
                      SmoothedParameter::CoefficientOld(),
                      m_ingain.target.load(std::memory_order_relaxed),
                      m_outgain.target.load(std::memory_order_relaxed),
                      static_cast<float>(20.0 * std::log10(double(m_threshold))), m_threshold, m_ratio,
                      m_follower.attackCoefficient, m_follower.releaseCoefficient,
                      m_envelope, m_ingain.current, m_outgain.current};
#if TOLVANE_AUDIO_AVX2
    if (AudioSimd_Active() == AudioSimd::Avx2)
        CompressAvx2(c);
    else
#endif
        CompressPortable(c);
    m_envelope = c.envelope, m_ingain.current = c.ingain, m_outgain.current = c.outgain;
}

// ---- Bitcrusher ---------------------------------------------------------------------------
BitcrusherEffect::BitcrusherEffect(const double* params) { Configure(params, 5); }

bool BitcrusherEffect::Clamp(int32_t index, float& value) const {
    switch (index) {
    case 1: value = Audio_ClampParam(value, 0, kFloatMax); return true;
    case 2: value = std::trunc(Audio_ClampParam(value, 1, 100)); return true;
    case 3: value = std::trunc(Audio_ClampParam(value, 2, 16)); return true;
    case 4: value = Audio_ClampParam(value, 0, 1); return true;
    default: return false;
    }
}

void BitcrusherEffect::Apply(int32_t index, float value) {
    switch (index) {
    case 1:
        if (m_building)
            m_gain.Init(value);
        else
            m_gain.SetTarget(value);
        break;
    case 2: m_factor = static_cast<int32_t>(value); break;
    case 3: m_resolution = static_cast<int32_t>(value); break;
    default:
        if (m_building)
            m_mix.Init(value);
        else
            m_mix.SetTarget(value);
        break;
    }
}

void BitcrusherEffect::Process(float* samples, int32_t channels, int32_t frames) {
    TakePending();
    const int32_t n = channels < 8 ? channels : 8;
    const bool bypass = GetBypass();
    const int32_t scale = static_cast<int32_t>(std::pow(2.0, double(m_resolution - 1)));
    for (int32_t f = 0; f < frames; ++f) {
        const float g = m_gain.Advance(), m = m_mix.Advance();
        float* frame = samples + size_t(f) * n;
        for (int32_t k = 0; k < n; ++k) {
            const float x = frame[k];
            if (m_counter == 0) {
                float h = g * x;
                if (h > 1) h = 1;
                if (!(h >= -1)) h = -1;
                m_held[k] = h;
            }
            if (bypass) continue;
            const float s = float(m_held[k] > 0 ? scale - 1 : scale);
            m_held[k] = std::round(s * m_held[k]) / s;
            frame[k] = (1 - m) * x + m * m_held[k];
        }
        m_counter = (m_counter + 1) % m_factor;
    }
}
