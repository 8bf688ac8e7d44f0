// The block-wise resamplers and effects against plain one-sample-at-a-time forms of the same
// arithmetic, on random input: they must agree within float rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "AudioEffect.h"
#include "AudioSimd.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"

namespace {

std::vector<float> RandomBlock(size_t n, uint32_t seed, float amplitude) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> v(n);
    for (float& x : v) x = d(rng);
    return v;
}

void ExpectClose(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const float tolerance = 1e-5f * std::max(1.0f, std::fabs(want[i]));
        ASSERT_NEAR(got[i], want[i], tolerance) << what << " at sample " << i;
    }
}

float DecodeReference(const uint8_t* p, uint32_t bytes) {
    if (bytes == 1) return (float(*p) - 128.0f) / 128.0f;
    if (bytes == 2) {
        int16_t s;
        std::memcpy(&s, p, 2);
        return float(s) / 32768.0f;
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Every instruction-set form this processor can run, each forced in turn.
std::vector<AudioSimd> SimdForms() {
    std::vector<AudioSimd> forms = {AudioSimd::Portable};
    if (AudioSimd_Avx2Available()) forms.push_back(AudioSimd::Avx2);
    return forms;
}

struct ForcedSimd {
    explicit ForcedSimd(AudioSimd simd) { AudioSimd_Force(simd); }
    ~ForcedSimd() { AudioSimd_Force(AudioSimd::Avx2); }
};

const char* SimdName(AudioSimd simd) { return simd == AudioSimd::Avx2 ? "avx2" : "portable"; }

const ALStereoGains kGains{{{0.8f, 0.35f}, {0.2f, 0.6f}}};

// Adds resampled frames into stereo frames, one product at a time.
void AddWithGains(std::vector<float>& stereo, const std::vector<float>& in, uint32_t channels, const ALStereoGains& g) {
    for (size_t i = 0; i < in.size() / channels; ++i)
        for (uint32_t ch = 0; ch < channels; ++ch)
            for (int k = 0; k < 2; ++k) stereo[2 * i + size_t(k)] += g.g[ch][k] * in[i * channels + ch];
}

// A 44.1 kHz buffer over `length` frames at data, its loop the whole of it.
ALBuffer TestBuffer(const void* data, uint32_t channels, uint32_t bytes, uint32_t length) {
    ALBuffer buffer;
    buffer.data = data;
    buffer.frequency = 44100;
    buffer.frameSize = channels * bytes;
    buffer.length = length;
    buffer.loopEnd = length;
    return buffer;
}

// A source at a pitch, starting at a frame and a fraction of the next.
ALSource TestSource(float pitch, uint32_t offset, uint32_t fraction, bool looping) {
    ALSource source;
    source.pitch = pitch;
    source.pitchFactor = 1.0f;
    source.offset = offset;
    source.fraction = fraction;
    source.looping = looping;
    return source;
}

// Where frame i of a block reads, at a step from an offset and a fraction: the frame before
// and the fraction of the way to the next.
struct ReadAt {
    uint64_t pos, fraction;
};
ReadAt FrameRead(uint32_t offset, uint32_t fraction, uint64_t step, int32_t i) {
    const uint64_t at = uint64_t(fraction) + uint64_t(i) * step;
    return {offset + (at >> 14), at & 16383};
}

struct ResampleCase {
    uint32_t channels, bytes;
    float pitch;
    uint32_t offset, fraction;
};

TEST(OptimisedPaths, ResamplersMatchPerFrameInterpolation) {
    const ResampleCase cases[] = {
        {1, 1, 0.83f, 0, 0},    {1, 2, 0.91f, 3, 1000}, {1, 4, 1.37f, 7, 16383}, {2, 1, 1.0f, 0, 5},
        {2, 2, 1.06f, 11, 77},  {2, 4, 0.5f, 2, 8191},  {2, 2, 7.3f, 0, 0},      {1, 2, 0.013f, 1, 9},
        // Steps just either side of two source frames per output frame, and blocks ending close
        // to the end of the data, where fewer than sixteen frames are left to read.
        {1, 2, 2.17f, 5, 3},    {2, 2, 2.19f, 0, 16000}, {1, 2, 1.0f, 7060, 12}, {2, 2, 1.08f, 6990, 4000},
        // Stereo at a step just under two with the largest fraction: four frames then reach the
        // eighth source frame from the first.
        {2, 2, 2.17f, 5, 16383},
    };
    ALCdevice_null device;
    device.frequency = 48000;
    const int32_t frames = 1000;  // not a multiple of any chunk size
    for (AudioSimd simd : SimdForms())
    for (const ResampleCase& c : cases) {
        ForcedSimd forced(simd);
        SCOPED_TRACE(testing::Message() << SimdName(simd) << ", " << c.channels << " channels, " << c.bytes << " bytes, pitch " << c.pitch);
        const uint32_t length = 8000;
        std::vector<uint8_t> data(size_t(length) * c.channels * c.bytes + 1);
        std::mt19937 rng(c.channels * 100 + c.bytes);
        for (uint8_t& b : data) b = uint8_t(rng());
        uint8_t* samples = data.data() + 1;  // data need not be aligned
        if (c.bytes == 4)
            for (size_t k = 0; k < size_t(length) * c.channels; ++k) {
                const float f = float(int32_t(rng() % 2001) - 1000) / 1000.0f;
                std::memcpy(samples + k * 4, &f, 4);
            }
        ALBuffer buffer = TestBuffer(samples, c.channels, c.bytes, length);
        ALSource source = TestSource(c.pitch, c.offset, c.fraction, false);
        ALResampler resample = QBOpenAL_FindResampler(c.channels, c.bytes);
        ASSERT_NE(resample, nullptr);
        std::vector<float> got(size_t(frames) * c.channels);
        ASSERT_EQ(resample(got.data(), frames, &buffer, &source, &device), frames);

        const uint64_t step = QBOpenAL_SourceStep(&source, &buffer, &device);
        ASSERT_LT((uint64_t(frames) * step >> 14) + c.offset + 2, length);
        std::vector<float> want(got.size());
        for (int32_t i = 0; i < frames; ++i) {
            const auto [pos, fraction] = FrameRead(c.offset, c.fraction, step, i);
            const float f = float(fraction) / 16384.0f;
            for (uint32_t ch = 0; ch < c.channels; ++ch) {
                const float x = DecodeReference(samples + (pos * c.channels + ch) * c.bytes, c.bytes);
                const float y = DecodeReference(samples + ((pos + 1) * c.channels + ch) * c.bytes, c.bytes);
                want[size_t(i) * c.channels + ch] = (1 - f) * x + f * y;
            }
        }
        ExpectClose(got, want, "resampled");

        // The same block added straight into stereo frames with steady gains.
        std::vector<float> mixed = RandomBlock(size_t(frames) * 2, 70, 1.0f), wantMixed = mixed;
        AddWithGains(wantMixed, want, c.channels, kGains);
        ALMixingResampler mix = QBOpenAL_FindMixingResampler(c.channels, c.bytes);
        ASSERT_EQ(mix(mixed.data(), frames, &buffer, &source, &device, kGains), frames);
        ExpectClose(mixed, wantMixed, "resampled into stereo frames");
    }
}

// The AVX2 16-bit resampler rounds each frame once: a whole block inside the data (so no
// frame goes through the per-frame or the portable end) is exactly the nearest float to the
// interpolated value, at steps up to two source frames per output frame and beyond, from any
// fraction and alignment.
TEST(OptimisedPaths, Avx2SixteenBitResamplingRoundsOnce) {
    if (!AudioSimd_Avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    struct Case { uint32_t channels; float pitch; uint32_t offset, fraction; };
    const Case cases[] = {
        {1, 1.0f, 0, 0},     {2, 1.0f, 0, 0},    {1, 0.91f, 3, 16383}, {2, 1.06f, 11, 16383}, {1, 2.17f, 5, 16383},
        {2, 2.17f, 5, 16383}, {1, 0.013f, 1, 9}, {2, 0.3f, 2, 8191},   {1, 3.7f, 4, 100},     {2, 5.1f, 0, 16000},
    };
    ForcedSimd forced(AudioSimd::Avx2);
    ALCdevice_null device;
    device.frequency = 48000;
    const int32_t frames = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, pitch " << c.pitch << ", fraction " << c.fraction);
        const uint32_t length = 8000;
        std::vector<int16_t> storage(size_t(length) * c.channels + 1);
        std::mt19937 rng(c.channels * 1000 + c.fraction);
        for (int16_t& v : storage) v = int16_t(rng());
        // Full-scale extremes side by side, where a lost bit of the product would show.
        for (size_t k = 40; k < 80; ++k) storage[k] = (k / c.channels) % 2 ? int16_t(-32768) : int16_t(32767);
        const int16_t* samples = storage.data() + 1;  // data need not be aligned to a frame pair
        ALBuffer buffer = TestBuffer(samples, c.channels, 2, length);
        ALSource source = TestSource(c.pitch, c.offset, c.fraction, false);
        std::vector<float> got(size_t(frames) * c.channels);
        ASSERT_EQ(QBOpenAL_FindResampler(c.channels, 2)(got.data(), frames, &buffer, &source, &device), frames);
        const uint64_t step = QBOpenAL_SourceStep(&source, &buffer, &device);
        ASSERT_LT((uint64_t(frames) * step >> 14) + c.offset + 2, length);
        for (int32_t i = 0; i < frames; ++i) {
            const auto [pos, fraction] = FrameRead(c.offset, c.fraction, step, i);
            const double f = double(fraction) / 16384.0;
            for (uint32_t ch = 0; ch < c.channels; ++ch) {
                // Exact in double: 16-bit samples and a 14-bit fraction need 31 bits.
                const double x = samples[pos * c.channels + ch] / 32768.0;
                const double y = samples[(pos + 1) * c.channels + ch] / 32768.0;
                const float want = float(x + f * (y - x));
                ASSERT_EQ(got[size_t(i) * c.channels + ch], want) << "frame " << i << ", channel " << ch;
            }
        }
    }
}

// Where the data ends inside the block, or a short loop wraps several times in it, resampling
// straight into stereo frames produces as many frames as resampling alone, mixed the same.
TEST(OptimisedPaths, MixingResamplerMatchesResamplingThenMixingAtEndsAndLoops) {
    struct Case { uint32_t channels; float pitch; uint32_t length; bool looping; uint32_t offset; };
    const Case cases[] = {
        {1, 1.0f, 500, false, 100}, {2, 1.3f, 700, false, 3}, {1, 0.9f, 90, true, 10}, {2, 2.5f, 37, true, 0},
        {2, 1.0f, 4000, true, 3990},
    };
    ALCdevice_null device;
    device.frequency = 48000;
    const int32_t frames = 1024;
    for (AudioSimd simd : SimdForms())
    for (const Case& c : cases) {
        ForcedSimd forced(simd);
        SCOPED_TRACE(testing::Message() << SimdName(simd) << ", " << c.channels << " channels, length " << c.length
                                        << (c.looping ? ", looping" : ""));
        std::vector<int16_t> data(size_t(c.length) * c.channels);
        std::mt19937 rng(c.length);
        for (int16_t& v : data) v = int16_t(rng());
        ALBuffer buffer = TestBuffer(data.data(), c.channels, 2, c.length);
        ALSource source = TestSource(c.pitch, c.offset, 0, c.looping);
        std::vector<float> resampled(size_t(frames) * c.channels);
        const int32_t produced = QBOpenAL_FindResampler(c.channels, 2)(resampled.data(), frames, &buffer, &source, &device);
        resampled.resize(size_t(produced) * c.channels);
        std::vector<float> mixed = RandomBlock(size_t(frames) * 2, 80, 1.0f), want = mixed;
        AddWithGains(want, resampled, c.channels, kGains);
        EXPECT_EQ(QBOpenAL_FindMixingResampler(c.channels, 2)(mixed.data(), frames, &buffer, &source, &device, kGains),
                  produced);
        ExpectClose(mixed, want, "resampled into stereo frames");
    }
}

// A stereo source into stereo frames mostly has no cross gains (left into right or back): then
// each slot gets its own channel's product added, the very bits of resampling and adding.
TEST(OptimisedPaths, StereoMixingWithoutCrossGainsAddsEachChannelsProduct) {
    if (!AudioSimd_Avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    ForcedSimd forced(AudioSimd::Avx2);
    struct Case { float pitch; ALStereoGains gains; };
    const Case cases[] = {{1.0f, {{{0.8f, 0.0f}, {0.0f, 0.6f}}}}, {1.3f, {{{0.45f, 0.0f}, {0.0f, 0.0f}}}},
                          {0.7f, {{{0.0f, 0.0f}, {0.0f, 0.9f}}}}, {2.6f, {{{0.3f, 0.0f}, {0.0f, 0.7f}}}}};
    ALCdevice_null device;
    device.frequency = 48000;
    const int32_t frames = 1024;
    const uint32_t length = 4000;
    std::vector<int16_t> data(size_t(length) * 2);
    std::mt19937 rng(42);
    for (int16_t& v : data) v = int16_t(rng());
    const ALBuffer buffer = TestBuffer(data.data(), 2, 2, length);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        const ALSource source = TestSource(c.pitch, 3, 5000, false);
        std::vector<float> resampled(size_t(frames) * 2);
        ASSERT_EQ(QBOpenAL_FindResampler(2, 2)(resampled.data(), frames, &buffer, &source, &device), frames);
        std::vector<float> mixed = RandomBlock(size_t(frames) * 2, 7, 1.0f), want = mixed;
        for (size_t i = 0; i < want.size(); ++i) {
            volatile float product = c.gains.g[i % 2][i % 2] * resampled[i];  // rounded on its own
            want[i] += product;
        }
        ASSERT_EQ(QBOpenAL_FindMixingResampler(2, 2)(mixed.data(), frames, &buffer, &source, &device, c.gains), frames);
        for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(mixed[i], want[i]) << "at sample " << i;
    }
}

// After a loop wrap the rest of the block is interpolated as the per-frame loop does it,
// (1 - f) x + f y with each product rounded, and mixed with each product rounded: every
// instruction-set form gives the same bits there, stored or added into stereo frames.
TEST(OptimisedPaths, FramesAfterALoopWrapAreTheSameInEveryForm) {
    if (!AudioSimd_Avx2Available()) GTEST_SKIP() << "no AVX2 on this processor";
    struct Case { uint32_t channels; float pitch; uint32_t loopStart, loopEnd; };
    const Case cases[] = {{1, 1.0f, 0, 600}, {2, 1.1f, 5, 300}, {1, 2.17f, 100, 900}, {2, 3.3f, 0, 2000},
                          {2, 0.4f, 7, 40}};
    ALCdevice_null device;
    device.frequency = 48000;
    const int32_t frames = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, pitch " << c.pitch << ", loop " << c.loopStart
                                        << ".." << c.loopEnd);
        const uint32_t length = 3000;
        std::vector<int16_t> data(size_t(length) * c.channels);
        std::mt19937 rng(c.loopEnd);
        for (int16_t& v : data) v = int16_t(rng());
        ALBuffer buffer = TestBuffer(data.data(), c.channels, 2, length);
        buffer.loopStart = c.loopStart;
        buffer.loopEnd = c.loopEnd;
        // The first frame already reaches the loop end.
        ALSource source = TestSource(c.pitch, c.loopEnd - 1, 9000, true);
        std::vector<float> resampled[2], mixed[2];
        for (int form = 0; form < 2; ++form) {
            ForcedSimd forced(form ? AudioSimd::Avx2 : AudioSimd::Portable);
            resampled[form].resize(size_t(frames) * c.channels);
            ASSERT_EQ(QBOpenAL_FindResampler(c.channels, 2)(resampled[form].data(), frames, &buffer, &source, &device),
                      frames);
            mixed[form] = RandomBlock(size_t(frames) * 2, 90, 1.0f);
            ASSERT_EQ(QBOpenAL_FindMixingResampler(c.channels, 2)(mixed[form].data(), frames, &buffer, &source,
                                                                  &device, kGains),
                      frames);
        }
        for (size_t k = 0; k < resampled[0].size(); ++k)
            ASSERT_EQ(resampled[1][k], resampled[0][k]) << "resampled, sample " << k;
        for (size_t k = 0; k < mixed[0].size(); ++k) ASSERT_EQ(mixed[1][k], mixed[0][k]) << "mixed, sample " << k;
    }
}

// A source's samples added into a stereo block with steady gains: every form must match the
// plain per-frame sum, and while the gains ramp the forms must match each other.
TEST(OptimisedPaths, SourceMixingMatchesPerFrameSums) {
    ALCdevice_null device;
    device.frequency = 48000;
    device.channelCount = 2;
    QBOpenAL_InitPanning(&device);
    const float steady[2] = {0.8f, 0.35f}, ramped[2] = {0.1f, 0.9f};
    for (int32_t channels = 1; channels <= 2; ++channels) {
        const int32_t count = 1001, first = 3;
        const std::vector<float> in = RandomBlock(size_t(count) * channels, 50 + channels, 1.0f);
        const std::vector<float> base = RandomBlock(size_t(count + first) * 2, 60 + channels, 1.0f);
        std::vector<float> want = base;
        for (int32_t f = 0; f < count; ++f)
            for (int32_t j = 0; j < channels; ++j)
                for (int32_t k = 0; k < 2; ++k)
                    want[size_t(first + f) * 2 + k] +=
                        QBOpenAL_ChannelGain(&device, channels, 2, j, k) * steady[k] * in[size_t(f) * channels + j];
        std::vector<std::vector<float>> rampedByForm;
        for (AudioSimd simd : SimdForms()) {
            ForcedSimd forced(simd);
            SCOPED_TRACE(testing::Message() << SimdName(simd) << ", " << channels << " channels");
            std::vector<float> got = base;
            QBOpenAL_MixSource(&device, channels, in.data(), 2, got.data(), steady, steady, count, first, count);
            ExpectClose(got, want, "mixed");
            got = base;
            QBOpenAL_MixSource(&device, channels, in.data(), 2, got.data(), steady, ramped, 700, first, count);
            rampedByForm.push_back(got);
        }
        for (const std::vector<float>& r : rampedByForm) ExpectClose(r, rampedByForm[0], "ramped");
    }
}

// A biquad as written in the textbook, one sample at a time.
struct ReferenceBiquad {
    std::array<float, 5> c;
    float x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};
    float Step(int k, float x) {
        const float y = c[0] * x + c[1] * x1[k] + c[2] * x2[k] - c[3] * y1[k] - c[4] * y2[k];
        x2[k] = x1[k], x1[k] = x, y2[k] = y1[k], y1[k] = y;
        return y;
    }
};

struct ChainCase {
    int bands;        // filled slots, from the first
    int bypassed;     // a band that hands its input on (-1: none)
    int repeatedAt;   // a slot holding band 0 again (-1: none)
    int32_t frames;   // per block
};

TEST(OptimisedPaths, EqualiserChainMatchesPerSampleBiquads) {
    const ChainCase cases[] = {
        {8, -1, -1, 777}, {8, 3, -1, 500}, {3, -1, -1, 129}, {1, 0, -1, 64}, {8, -1, -1, 5}, {5, -1, -1, 1},
        {4, -1, 2, 300}, {4, -1, -1, 101}, {2, 1, -1, 2}, {6, -1, -1, 9}, {7, 6, -1, 1024},
    };
    const DeviceFormat format{48000, 2};
    const int32_t types[8] = {kEffectHPF2, kEffectLoShelf, kEffectPeakEQ, kEffectPeakEQ,
                              kEffectPeakEQ, kEffectPeakEQ, kEffectHiShelf, kEffectLPF2};
    const double freqs[8] = {40, 120, 400, 1000, 2500, 6000, 9000, 16000};
    std::vector<double> none(8, 0.0);
    for (AudioSimd simd : SimdForms())
    for (const ChainCase& cc : cases) {
        ForcedSimd forced(simd);
        SCOPED_TRACE(testing::Message() << SimdName(simd) << ", " << cc.bands << " bands, bypassed " << cc.bypassed
                                        << ", repeated " << cc.repeatedAt << ", " << cc.frames << " frames");
        AudioEffectHandle eq = AudioEffect_Create(kEffectEQ, none.data(), format);
        std::vector<AudioEffectHandle> bands;
        std::vector<ReferenceBiquad> reference;
        std::vector<int> order;  // which reference band each slot runs
        for (int b = 0; b < cc.bands; ++b) {
            if (b == cc.repeatedAt) {
                static_cast<EQEffect*>(eq.get())->SetSlot(b, bands[0]);
                order.push_back(0);
                continue;
            }
            std::vector<double> p = {0, freqs[b], 1.5, 1.4 + 0.1 * b, 0, 0, 0, 0};
            bands.push_back(AudioEffect_Create(types[b], p.data(), format));
            bands.back()->SetBypass(b == cc.bypassed);
            static_cast<EQEffect*>(eq.get())->SetSlot(b, bands.back());
            reference.push_back({static_cast<BiquadEffect*>(bands.back().get())->Coefficients()});
            order.push_back(int(reference.size()) - 1);
        }
        for (int block = 0; block < 3; ++block) {
            std::vector<float> got = RandomBlock(2 * size_t(cc.frames), 10 + block, 0.8f), want = got;
            eq->Process(got.data(), 2, cc.frames);
            // Slot after slot over the whole block: a band in two slots goes over the block twice.
            for (size_t slot = 0; slot < order.size(); ++slot) {
                for (size_t i = 0; i < want.size(); ++i) {
                    const float y = reference[size_t(order[slot])].Step(int(i % 2), want[i]);
                    if (int(slot) != cc.bypassed) want[i] = y;
                }
            }
            ExpectClose(got, want, "equalised");
            // Every band computes the reference's expression in its order: not just close, equal.
            EXPECT_EQ(got, want);
        }
    }
}

TEST(OptimisedPaths, GainSmoothingMatchesPerFrameSteps) {
    const std::vector<double> params = {0, 1, 0, 0, 0, 0, 0, 0};
    AudioEffectHandle e = AudioEffect_Create(kEffectGain, params.data(), {48000, 2});
    const float a = SmoothedParameter::CoefficientOld();
    float current = 1;
    // A change, blocks long enough for the smoothing to settle, then another change.
    const float targets[4] = {0.25f, 0.25f, 0.25f, 3.0f};
    for (int block = 0; block < 4; ++block) {
        e->SetParameter(1, targets[block]);
        std::vector<float> got = RandomBlock(2 * 1024, 40 + block, 1.0f), want = got;
        e->Process(got.data(), 2, 1024);
        for (size_t f = 0; f < 1024; ++f) {
            current = (1.0f - a) * targets[block] + a * current;
            want[2 * f] *= current, want[2 * f + 1] *= current;
        }
        ExpectClose(got, want, "gain");
    }
}

TEST(OptimisedPaths, CompressorMatchesDoublePrecisionDecibels) {
    // Each form against the double-precision reference; the forms must agree exactly.
    std::vector<std::vector<float>> outputs[2];
    for (AudioSimd simd : SimdForms()) {
        ForcedSimd forced(simd);
        SCOPED_TRACE(SimdName(simd));
        const float threshold = 0.25f, ratio = 4, attack = 0.01f, release = 0.1f;
        const std::vector<double> params = {0, 1, threshold, ratio, attack, release, 1, 0};
        AudioEffectHandle e = AudioEffect_Create(kEffectCompressor, params.data(), {48000, 2});
        const float a = SmoothedParameter::CoefficientOld();
        const float attackCoefficient = std::exp(-1.0f / (48000.0f * attack));
        const float releaseCoefficient = std::exp(-1.0f / (48000.0f * release));
        const float thresholdDb = float(20.0 * std::log10(double(threshold)));
        float envelope = 0, ingain = 1, outgain = 1;
        // Uneven block sizes, some not a whole number of the compressor's internal stretches.
        const int32_t blockFrames[5] = {1024, 1024, 300, 7, 1000};
        for (int block = 0; block < 5; ++block) {
            const size_t frames = size_t(blockFrames[block]);
            // Loud and quiet blocks in turn, so both attack and release are exercised.
            std::vector<float> got = RandomBlock(2 * frames, 20 + block, block % 2 ? 0.1f : 1.5f), want = got;
            e->Process(got.data(), 2, int32_t(frames));
            for (size_t f = 0; f < frames; ++f) {
                ingain = (1.0f - a) * 1.0f + a * ingain;
                const float l = ingain * want[2 * f], r = ingain * want[2 * f + 1];
                const float peak = std::max(std::fabs(l), std::fabs(r));
                const float over = float(20.0 * std::log10(double(peak))) - thresholdDb;
                const float level = over > 0 ? over : 0.0f;
                envelope = level + (envelope - level) * (level > envelope ? attackCoefficient : releaseCoefficient);
                const float exponent = (envelope / ratio - envelope) / 20.0f;
                const float reduction = exponent == 0 ? 1.0f : float(std::pow(10.0, double(exponent)));
                outgain = (1.0f - a) * 1.0f + a * outgain;
                want[2 * f] = l * reduction * outgain, want[2 * f + 1] = r * reduction * outgain;
            }
            ExpectClose(got, want, "compressed");
            outputs[int(simd)].push_back(got);
        }
    }
    if (AudioSimd_Avx2Available()) {
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

// Below the threshold a frame's level is 0 and the envelope takes one release step,
// 0 + (e - 0) r: the envelope after silent frames is exactly that step repeated, from a fresh
// effect (0) and from the envelope a loud block left, down to where it stops moving.
TEST(OptimisedPaths, CompressorEnvelopeReleasesStepByStepInSilence) {
    for (AudioSimd simd : SimdForms()) {
        ForcedSimd forced(simd);
        SCOPED_TRACE(SimdName(simd));
        for (const float release : {0.01f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "release " << release);
            const std::vector<double> params = {0, 1, 0.25, 4, 0.01, release, 1, 0};
            AudioEffectHandle e = AudioEffect_Create(kEffectCompressor, params.data(), {48000, 2});
            auto* c = static_cast<CompressorEffect*>(e.get());
            const float coefficient = std::exp(-1.0f / (48000.0f * release));
            // Silent stretches of uneven lengths, each after a loud block; the last runs long
            // enough for the envelope to reach the smallest floats.
            const int32_t silentFrames[5] = {1, 7, 300, 1024, 60000};
            for (int round = 0; round < 5; ++round) {
                float envelope = c->Envelope();
                if (round > 0) {
                    std::vector<float> loud = RandomBlock(2 * 1024, 60 + round, 1.5f);
                    e->Process(loud.data(), 2, 1024);
                    envelope = c->Envelope();
                    ASSERT_GT(envelope, 0.0f);
                }
                std::vector<float> silence(2 * 1024, 0.0f);
                for (int32_t left = silentFrames[round]; left > 0; left -= 1024) {
                    const int32_t frames = left < 1024 ? left : 1024;
                    e->Process(silence.data(), 2, frames);
                    for (int32_t f = 0; f < frames; ++f) {
                        const float level = 0.0f;
                        envelope = level + (envelope - level) * (level > envelope ? 0.0f : coefficient);
                    }
                }
                EXPECT_EQ(c->Envelope(), envelope) << "after " << silentFrames[round] << " silent frames";
            }
        }
    }
}

TEST(OptimisedPaths, ReverbMatchesPerSampleCombsAndAllpasses) {
    // Each form must match the one-sample reference, and the forms must agree exactly: their
    // products and sums are rounded alike.
    std::vector<std::vector<float>> outputs[2];
    for (AudioSimd simd : SimdForms()) {
        ForcedSimd forced(simd);
        SCOPED_TRACE(SimdName(simd));
        const std::vector<double> params = {0, 0.7, 0.3, 0.4, 0, 0, 0, 0};
        AudioEffectHandle e = AudioEffect_Create(kEffectReverb1, params.data(), {48000, 2});
        const int32_t combSizes[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        const int32_t allpassSizes[4] = {556, 441, 341, 225};
        const float feedback = 0.7f * 0.28f + 0.7f, damp1 = 0.3f * 0.4f, damp2 = 1 - damp1;
        // The mix moves to a new value over 720 frames, one step per frame for both channels.
        float mix = 0.4f, mixTarget = 0.4f, mixStep = 0;
        int32_t mixCountdown = 0;
        struct Line {
            std::vector<float> buffer;
            size_t index = 0;
            float store = 0;
        };
        Line combs[2][8], allpasses[2][4];
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < 8; ++i) combs[k][i].buffer.assign(size_t(combSizes[i] + (k ? 23 : 0)), 0.0f);
            for (int i = 0; i < 4; ++i) allpasses[k][i].buffer.assign(size_t(allpassSizes[i] + (k ? 23 : 0)), 0.0f);
        }
        // Blocks shorter and longer than every line, so each line wraps inside some of them.
        const int32_t blockFrames[6] = {700, 2000, 1, 333, 1700, 700};
        for (int block = 0; block < 6; ++block) {
            const int32_t frames = blockFrames[block];
            if (block == 2) {
                e->SetParameter(3, 0.9f);
                mixTarget = 0.9f, mixCountdown = 720, mixStep = (mixTarget - mix) / 720.0f;
            }
            std::vector<float> got = RandomBlock(2 * size_t(frames), 30 + block, 0.9f), want = got;
            e->Process(got.data(), 2, frames);
            for (size_t i = 0; i < want.size(); ++i) {
                const int k = int(i % 2);
                if (k == 0 && mixCountdown > 0)
                    --mixCountdown, mix += mixStep;
                else if (k == 0)
                    mix = mixTarget;
                const float x = want[i], in = x * 0.015f;
                float sum = 0;
                for (Line& c : combs[k]) {
                    const float out = c.buffer[c.index];
                    c.store = out * damp2 + c.store * damp1;
                    c.buffer[c.index] = in + c.store * feedback;
                    c.index = (c.index + 1) % c.buffer.size();
                    sum += out;
                }
                float v = sum;
                for (Line& a : allpasses[k]) {
                    const float stored = a.buffer[a.index];
                    a.buffer[a.index] = v + stored * 0.5f;
                    a.index = (a.index + 1) % a.buffer.size();
                    v = stored - v;
                }
                want[i] = (1 - mix) * x + mix * v;
            }
            ExpectClose(got, want, "reverberated");
            // The same products and sums in the same order: not just close, equal.
            EXPECT_EQ(got, want);
            outputs[int(simd)].push_back(got);
        }
    }
    if (AudioSimd_Avx2Available()) {
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

}  // namespace

// When the data runs out the resamplers stop and count the frames written before the one that
// reached the end: that frame is not counted. Every form and format, both resamplers.
TEST(OptimisedPaths, ResamplersCountTheFramesBeforeTheDataRanOut) {
    struct Case {
        uint32_t length;
        float pitch;
        uint32_t offset;
        int32_t counted;
    };
    const Case cases[] = {
        {10, 1.0f, 0, 9},    // frames read 0..9: the one that read frame 9 ends it
        {10, 2.0f, 0, 4},    // 0, 2, 4, 6, 8
        {10, 1.0f, 7, 2},    // 7, 8, 9
        {10, 1.0f, 9, 0},    // the first frame already ends the data
        {200, 1.0f, 0, 199}, // long enough for the unchecked stretch before the end
        {200, 0.5f, 100, 199},
    };
    ALCdevice_null device;
    device.frequency = 44100;
    const int32_t frames = 512;
    for (AudioSimd simd : SimdForms())
    for (uint32_t channels : {1u, 2u})
    for (uint32_t bytes : {1u, 2u, 4u})
    for (const Case& c : cases) {
        ForcedSimd forced(simd);
        SCOPED_TRACE(testing::Message() << SimdName(simd) << ", " << channels << " channels, " << bytes
                                        << " bytes, length " << c.length << ", pitch " << c.pitch << ", from " << c.offset);
        std::vector<uint8_t> data(size_t(c.length) * channels * bytes, 0);
        const ALBuffer buffer = TestBuffer(data.data(), channels, bytes, c.length);
        const ALSource source = TestSource(c.pitch, c.offset, 0, false);
        std::vector<float> out(size_t(frames) * channels);
        EXPECT_EQ(QBOpenAL_FindResampler(channels, bytes)(out.data(), frames, &buffer, &source, &device), c.counted);
        std::vector<float> mixed(size_t(frames) * 2);
        EXPECT_EQ(QBOpenAL_FindMixingResampler(channels, bytes)(mixed.data(), frames, &buffer, &source, &device, kGains),
                  c.counted);
        // A buffer queued behind it carries the source on: the block is full.
        ALBuffer first = buffer, second = buffer;
        first.queueNext = &second;
        second.queueNext = nullptr;
        if (c.length * 3 > uint32_t(frames)) continue;
        std::vector<uint8_t> more(size_t(frames) * 4 * channels * bytes, 0);
        second.data = more.data();
        second.length = second.loopEnd = uint32_t(frames) * 4;
        EXPECT_EQ(QBOpenAL_FindResampler(channels, bytes)(out.data(), frames, &first, &source, &device), frames);
    }
}
