/*
 * Feeds small synthetic blocks of samples through the audio effects and compares what comes out
 * with values worked out by hand. Make builds an effect from a parameter list and a device format,
 * and ProcessBlock runs it over a copy of the input, so a test can hold the result against the
 * untouched original. Parameter 0 is the bypass switch throughout, and the effect's own settings
 * follow from index 1. Effects keep state between blocks (filter history, delay lines, smoothed
 * values), so the order of the calls within a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "AudioEffect.h"

namespace {

const DeviceFormat k48{48000, 2};
const float kNaN = std::numeric_limits<float>::quiet_NaN();

AudioEffectHandle Make(int32_t type, std::vector<double> params, DeviceFormat format = k48) {
    // Create gets a bare pointer with no count, so the list is padded to eight values; a setting
    // that a test leaves out arrives as 0.
    params.resize(8, 0.0);
    return AudioEffect_Create(type, params.data(), format);
}

// The block is taken by value because Process works in place. Samples are interleaved, so the
// frame count is the size divided by the channels: 4 samples on 2 channels are 2 frames.
std::vector<float> ProcessBlock(AudioEffect& e, std::vector<float> block, int32_t channels) {
    e.Process(block.data(), channels, int32_t(block.size()) / channels);
    return block;
}

TEST(AudioEffects, UnknownTypesMakeNothing) {
    const int32_t next = AudioEffect::PeekNextId();
    EXPECT_FALSE(Make(12, {}));
    EXPECT_FALSE(Make(-1, {}));
    // A refused type must not use up an id; the two effects made next get consecutive ones.
    EXPECT_EQ(AudioEffect::PeekNextId(), next);
    auto a = Make(kEffectGain, {0, 1}), b = Make(kEffectGain, {0, 1});
    EXPECT_EQ(b->GetId(), a->GetId() + 1);
}

TEST(AudioEffects, ClampingPutsNaNOnTheLowerBound) {
    // Comparisons with NaN are false, so a plain clamp could let it through and it would then
    // spread through a filter's history.
    EXPECT_EQ(Audio_ClampParam(kNaN, 2, 16), 2.0f);
    EXPECT_EQ(Audio_ClampParam(99, 2, 16), 16.0f);
    EXPECT_EQ(Audio_ClampParam(-99, 2, 16), 2.0f);
    // Through a real parameter: a NaN cutoff and q become 10 Hz and 1.
    auto f = Make(kEffectLPF2, {0, kNaN, kNaN});
    auto* lpf = static_cast<BiquadEffect*>(f.get());
    EXPECT_EQ(lpf->Frequency(), 10.0f);
    EXPECT_EQ(lpf->Q(), 1.0f);
    // And bypass: NaN is non-zero.
    f->SetParameter(0, kNaN);
    EXPECT_TRUE(f->GetBypass());
}

TEST(AudioEffects, FilterParameterClampsFollowTheRateOfTheMoment) {
    struct Case { int32_t rate; float cutoff, q, gain; float storedCutoff, storedQ, storedGain; };
    // The upper cutoff limit is the smaller of 20000 Hz and half the device rate: 30000 becomes
    // 20000 at 48000 Hz, but 11025 at 22050 Hz. Gain is kept just above zero rather than at it.
    const Case cases[] = {
        {48000, 30000, 0.5f, 0, 20000, 1, 0.000001f},
        {22050, 30000, 0.7071f, 2, 11025, 1, 2},
        {48000, 5, 200, 1, 10, 100, 1},
    };
    for (const Case& c : cases) {
        auto e = Make(kEffectPeakEQ, {0, c.cutoff, c.q, c.gain}, {c.rate, 2});
        auto* band = static_cast<BiquadEffect*>(e.get());
        EXPECT_FLOAT_EQ(band->Frequency(), c.storedCutoff);
        EXPECT_FLOAT_EQ(band->Q(), c.storedQ);
        EXPECT_FLOAT_EQ(band->Gain(), c.storedGain);
    }
}

// A table of signal cases: each effect, its parameters, an input and what must come out.
struct DspCase {
    const char* name;
    int32_t type;
    std::vector<double> params;
    int32_t channels, frames;
    std::function<float(int32_t frame, int32_t channel)> input;
    // Receives the output first and the input second, both interleaved.
    std::function<void(const std::vector<float>& out, const std::vector<float>& in)> check;
};

// A repeatable signal instead of random numbers. It stays within 0.8 and differs between channels,
// so a mix-up of channels shows.
float Noise(int32_t f, int32_t c) { return std::sin(float(f) * 0.37f + float(c)) * 0.8f; }

TEST(AudioEffects, DspCases) {
    // Two expected values need working out. The compressor's threshold 0.125 lies 18.06 dB below
    // the input of 1; ratio 4 removes three quarters of that, 13.55 dB, which leaves a gain of
    // 0.21. The 2-bit crusher rounds to a signed range of -2 to 1, scaled by 1 above zero and by 2
    // below: -0.3 becomes -0.6, rounds to -1 and comes out as -0.5, while 1.5 is held at 1.
    const DspCase cases[] = {
        {"peak band at gain 1 is transparent", kEffectPeakEQ, {0, 1000, 2, 1}, 2, 256, Noise,
         [](auto& out, auto& in) { for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], in[i], 1e-5f); }},
        {"low shelf at gain 1 is transparent", kEffectLoShelf, {0, 300, 1, 1}, 2, 256, Noise,
         [](auto& out, auto& in) { for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], in[i], 1e-5f); }},
        {"high shelf at gain 1 is transparent", kEffectHiShelf, {0, 5000, 1, 1}, 2, 256, Noise,
         [](auto& out, auto& in) { for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], in[i], 1e-5f); }},
        {"low pass passes DC", kEffectLPF2, {0, 1000, 1}, 1, 4000, [](int32_t, int32_t) { return 0.5f; },
         [](auto& out, auto&) { EXPECT_NEAR(out.back(), 0.5f, 1e-3f); }},
        {"high pass removes DC", kEffectHPF2, {0, 1000, 1}, 1, 4000, [](int32_t, int32_t) { return 0.5f; },
         [](auto& out, auto&) { EXPECT_NEAR(out.back(), 0.0f, 1e-3f); }},
        {"delay 0 is a one-frame echo", kEffectDelay, {0, 0, 0, 1}, 2, 8,
         [](int32_t f, int32_t c) { return f == 0 ? 1.0f + float(c) : 0.0f; },
         [](auto& out, auto&) {
             // The mix is fully wet, so the impulse itself is not heard in frame 0.
             EXPECT_EQ(out[0], 0.0f);
             EXPECT_EQ(out[2], 1.0f);  // channel 0, frame 1
             EXPECT_EQ(out[3], 2.0f);
             EXPECT_EQ(out[4], 0.0f);
         }},
        {"delay feedback repeats the echo", kEffectDelay, {0, 0.001, 0.5, 1}, 1, 200,
         [](int32_t f, int32_t) { return f == 0 ? 1.0f : 0.0f; },
         [](auto& out, auto&) {  // 48 frames apart: 1, 0.5, 0.25
             // 0.001 s is 48 frames at 48000 Hz, and the line adds the one frame that delay 0 also
             // shows, so the echoes fall on frames 49, 98 and 147.
             EXPECT_NEAR(out[49], 1.0f, 1e-5f);
             EXPECT_NEAR(out[98], 0.5f, 1e-5f);
             EXPECT_NEAR(out[147], 0.25f, 1e-5f);
         }},
        {"reverb with mix 0 is transparent", kEffectReverb1, {0, 0.5, 0.5, 0}, 2, 300, Noise,
         [](auto& out, auto& in) { EXPECT_EQ(out, in); }},
        {"reverb feedback: an impulse rings on", kEffectReverb1, {0, 1, 0, 1}, 1, 6000,
         [](int32_t f, int32_t) { return f == 0 ? 1.0f : 0.0f; },
         [](auto& out, auto&) {
             // Two bounds on the tail: it must still sound after frame 4000, yet not grow beyond
             // the impulse.
             float late = 0;
             for (size_t i = 4000; i < out.size(); ++i) late = std::max(late, std::fabs(out[i]));
             EXPECT_GT(late, 1e-4f);
             EXPECT_LT(late, 1.0f);
         }},
        {"tremolo square at 1 Hz mutes the first half second", kEffectTremolo, {0, 1, 1, 0, 3}, 1, 48000,
         [](int32_t, int32_t) { return 1.0f; },
         [](auto& out, auto&) {
             // One cycle lasts 48000 frames, so the first two probes fall in the silent half and
             // the last two in the loud half, clear of the edges.
             EXPECT_NEAR(out[1000], 0.0f, 1e-3f);  // intensity starts at 1: no fade-in
             EXPECT_NEAR(out[20000], 0.0f, 1e-3f);
             EXPECT_NEAR(out[30000], 1.0f, 1e-3f);
             EXPECT_NEAR(out[47000], 1.0f, 1e-3f);
         }},
        {"compressor settles at the ratio's reduction", kEffectCompressor, {0, 1, 0.125, 4, 0.05, 0.25, 1}, 1, 96000,
         [](int32_t, int32_t) { return 1.0f; },
         [](auto& out, auto&) { EXPECT_NEAR(out.back(), 0.21f, 0.005f); }},
        {"compressor at ratio 1 changes nothing", kEffectCompressor, {0, 1, 0.125, 1, 0.05, 0.25, 1}, 2, 1000, Noise,
         [](auto& out, auto& in) { for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], in[i], 1e-6f); }},
        {"bypassed compressor leaves even the input gain off", kEffectCompressor, {1, 4, 0.125, 8, 0.05, 0.25, 2}, 2,
         500, Noise, [](auto& out, auto& in) { EXPECT_EQ(out, in); }},
        {"bitcrusher 2 bits: steps of 1 above zero and 1/2 below", kEffectBitcrusher, {0, 1, 1, 2, 1}, 1, 6,
         [](int32_t f, int32_t) { const float v[] = {0.7f, 0.3f, -0.2f, -0.3f, -0.8f, 1.5f}; return v[f]; },
         [](auto& out, auto&) { EXPECT_EQ(out, (std::vector<float>{1, 0, 0, -0.5f, -1, 1})); }},
        {"bitcrusher factor 4 holds over four frames", kEffectBitcrusher, {0, 1, 4, 16, 1}, 2, 8,
         [](int32_t f, int32_t c) { return 0.01f * float(f + 1) * (c ? -1.0f : 1.0f); },
         [](auto& out, auto&) {
             for (int f = 0; f < 8; ++f) {
                 // Integer division finds the first frame of each group of four: frames 0 to 3
                 // hold 0.01, frames 4 to 7 hold 0.05.
                 const float held = 0.01f * float((f / 4) * 4 + 1);
                 EXPECT_NEAR(out[f * 2], held, 1e-4f);
                 EXPECT_NEAR(out[f * 2 + 1], -held, 1e-4f);
             }
         }},
        {"gain smooths towards its target", kEffectGain, {0, 2}, 1, 4, [](int32_t, int32_t) { return 1.0f; },
         [](auto& out, auto&) { for (float v : out) EXPECT_FLOAT_EQ(v, 2.0f); }},
    };
    for (const DspCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh effect for each case, so no history carries over.
        auto e = Make(c.type, c.params);
        ASSERT_TRUE(e);
        std::vector<float> in(size_t(c.channels) * c.frames);
        for (int32_t f = 0; f < c.frames; ++f)
            for (int32_t ch = 0; ch < c.channels; ++ch) in[size_t(f) * c.channels + ch] = c.input(f, ch);
        c.check(ProcessBlock(*e, in, c.channels), in);
    }
}

TEST(AudioEffects, SmoothedGainCoefficientAndBypassKeepsSmoothing) {
    GainEffect g;
    // Set after construction, the target is approached gradually from a gain of 1, whereas a gain
    // given to Create applies from the first frame, as the table's last case shows.
    g.SetParameter(1, 0.0f);
    std::vector<float> one(1, 1.0f);
    auto out = ProcessBlock(g, one, 1);
    EXPECT_NEAR(out[0], 1.0f - 0.02583998f, 1e-5f);
    g.SetBypass(1);
    // With the frame already processed this makes 720. Each closes about 2.58% of the remaining
    // gap, leaving roughly 6.5e-9, which is why the bounds below are under 1e-8 but above 0.
    std::vector<float> block(719, 1.0f);
    EXPECT_EQ(ProcessBlock(g, block, 1), block);  // bypassed: untouched, but the gain kept moving
    g.SetBypass(0);
    EXPECT_LT(g.Current(), 1e-8f);
    EXPECT_GT(g.Current(), 0.0f);
}

TEST(AudioEffects, RampedMixMovesLinearlyOver720Frames) {
    auto e = Make(kEffectDelay, {0, 0, 0, 0});
    e->SetParameter(3, 1.0f);  // mix 0 -> 1: the dry part falls linearly
    std::vector<float> ones(800, 1.0f);
    auto out = ProcessBlock(*e, ones, 1);
    // y is the previous frame's input (1 from frame 1 on), so the output stays 1 but the
    // first frame shows the step: (1 - m) * 1 + m * 0 with m = 1/720.
    EXPECT_NEAR(out[0], 1.0f - 1.0f / 720.0f, 1e-6f);
    EXPECT_NEAR(out[799], 1.0f, 1e-6f);
}

TEST(AudioEffects, DelayLineFollowsTheDeviceAndForgetsItsEchoes) {
    auto e = Make(kEffectDelay, {0, 0.5, 0, 1}, {48000, 1});
    auto* delay = static_cast<DelayEffect*>(e.get());
    // Five seconds at the device rate plus one frame: 5 * 48000 + 1, and 5 * 44100 + 1 after the
    // change.
    EXPECT_EQ(delay->LineFrames(), 240001);
    std::vector<float> impulse(100, 0.0f);
    impulse[0] = 1;
    ProcessBlock(*e, impulse, 1);
    e->OnDeviceChanged({44100, 1});
    EXPECT_EQ(delay->LineFrames(), 220501);
    // Long enough to reach the point where the impulse's echo would sound, 0.5 s after it, whether
    // counted at the old rate or the new one.
    std::vector<float> silence(24000, 0.0f);
    auto out = ProcessBlock(*e, silence, 1);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST(AudioEffects, ReverbSizeAndDampDeriveCombSettings) {
    auto big = Make(kEffectReverb1, {0, 1, 1, 0});
    auto small = Make(kEffectReverb1, {0, 0, 0, 0});
    // Feedback runs from 0.7 at size 0 to 0.98 at size 1. It stays below 1, so the combs die away.
    EXPECT_FLOAT_EQ(static_cast<Reverb1Effect*>(big.get())->CombFeedback(), 0.98f);
    EXPECT_FLOAT_EQ(static_cast<Reverb1Effect*>(big.get())->CombDamp1(), 0.4f);
    EXPECT_FLOAT_EQ(static_cast<Reverb1Effect*>(small.get())->CombFeedback(), 0.7f);
}

TEST(AudioEffects, TremoloRateIsLimitedAndOffsetShiftsOddChannels) {
    auto e = Make(kEffectTremolo, {0, 30, 1, 0.5, 2});
    auto* t = static_cast<TremoloEffect*>(e.get());
    EXPECT_EQ(t->Oscillator(0).frequency, 20.0f);
    EXPECT_NEAR(t->Oscillator(1).Phase() - t->Oscillator(0).Phase(), 0.5f, 1e-6f);
    EXPECT_EQ(t->Oscillator(2).offset, 0.0f);
    // Auto-pan: with the sine shape the odd channel is loud when the even one is silent.
    std::vector<float> ones(2, 1.0f);
    // A single stereo frame: out[0] is the even channel and out[1] the odd one, half a cycle
    // ahead.
    auto out = ProcessBlock(*e, ones, 2);
    EXPECT_NEAR(out[0], 0.0f, 1e-3f);
    EXPECT_NEAR(out[1], 1.0f, 1e-3f);
}

TEST(AudioEffects, CompressorAttackCoefficientKeepsItsCreationRate) {
    auto e = Make(kEffectCompressor, {0, 1, 0.125, 4, 0.05, 0.25, 1}, {48000, 2});
    auto* c = static_cast<CompressorEffect*>(e.get());
    EXPECT_NEAR(c->AttackCoefficient(), 0.999583f, 1e-6f);
    e->OnDeviceChanged({22050, 2});
    // The coefficient is exp(-1 / (0.05 * 48000)) = 0.999583; worked out again for 22050 Hz it
    // would be about 0.99909.
    EXPECT_NEAR(c->AttackCoefficient(), 0.999583f, 1e-6f);
    std::vector<float> ones(2400, 1.0f);
    ProcessBlock(*e, ones, 1);
    // 2400 frames are exactly one attack time constant at the creation rate, so the envelope has
    // covered 1 - 1/e of the 18.06 dB by which the input exceeds the threshold, about 11.4 dB.
    EXPECT_NEAR(c->Envelope(), 18.0618f * (1 - std::exp(-1.0f)), 0.05f);
}

TEST(AudioEffects, EqualiserChainsBandsAndBypassGivesTheDryInput) {
    auto eq = Make(kEffectEQ, {0});
    auto* chain = static_cast<EQEffect*>(eq.get());
    std::vector<float> in = {0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(ProcessBlock(*eq, in, 2), in);  // empty slots: unchanged
    auto band = Make(kEffectGain, {0, 2});
    chain->SetSlot(0, band);
    auto doubled = ProcessBlock(*eq, in, 2);
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(doubled[i], 2 * in[i], 1e-6f);
    // The doubling band is still in its slot here, so getting the input back proves that the
    // bypass covers the whole chain.
    eq->SetParameter(0, 1);
    EXPECT_EQ(ProcessBlock(*eq, in, 2), in);
    // The slot does not keep its band alive, so whoever made the band must hold its handle for as
    // long as it should be heard.
    band.reset();  // destroyed while in a slot: skipped
    eq->SetParameter(0, 0);
    EXPECT_EQ(ProcessBlock(*eq, in, 2), in);
}

TEST(AudioEffects, BypassedFiltersKeepTheirHistory) {
    auto a = Make(kEffectLPF2, {0, 500, 2}), b = Make(kEffectLPF2, {0, 500, 2});
    std::vector<float> in(64);
    for (int i = 0; i < 64; ++i) in[size_t(i)] = Noise(i, 0);
    b->SetParameter(0, 1);
    ProcessBlock(*a, in, 1);
    EXPECT_EQ(ProcessBlock(*b, in, 1), in);
    b->SetParameter(0, 0);
    // Both filters have now seen the same first block, one of them while bypassed. Had the bypass
    // frozen the history, the second blocks would differ from their first samples on.
    EXPECT_EQ(ProcessBlock(*a, in, 1), ProcessBlock(*b, in, 1));
}

}  // namespace
