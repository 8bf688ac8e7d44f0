// The effects that buses run on their mixed blocks: the shared base with its id, bypass and
// parameter protocol, the two kinds of smoothing and every effect kind by type number.
//
// Parameters are written by the game thread and read by the mixer thread: each write clamps
// the value and stores it as one atomic word; the mixer takes pending values over at the
// start of its next block, so derived state (coefficients, ramps) is never seen half-made.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "AudioBuffer.h"

struct DeviceFormat {
    int32_t sampleRate = 0;
    int32_t channels = 0;
};

class DeviceDependent {
public:
    virtual void OnDeviceChanged(const DeviceFormat& format) = 0;

protected:
    ~DeviceDependent() = default;
};

enum AudioEffectType : int32_t {
    kEffectBitcrusher = 0, kEffectDelay, kEffectGain, kEffectHPF2, kEffectLPF2, kEffectReverb1,
    kEffectTremolo, kEffectPeakEQ, kEffectHiShelf, kEffectLoShelf, kEffectEQ, kEffectCompressor,
};

// Upper bound first, then lower, so a NaN ends on the lower bound.
float Audio_ClampParam(float value, float lo, float hi);

class SmoothedParameter {
public:
    static float CoefficientOld();
    void Init(float value) { target.store(value, std::memory_order_relaxed), current = value; }
    void SetTarget(float value) { target.store(value, std::memory_order_relaxed); }
    float Advance() {
        current = (1.0f - CoefficientOld()) * target.load(std::memory_order_relaxed) + CoefficientOld() * current;
        return current;
    }
    std::atomic<float> target{0};
    float current = 0;
};

class RampedParameter {
public:
    static constexpr int32_t kLength = 720;
    void Init(float value) { target = current = value, step = 0, countdown = 0; }
    void SetTarget(float value) {
        target = value;
        countdown = kLength;
        step = (target - current) / float(kLength);
    }
    float Advance() {
        if (countdown <= 0) {
            current = target, step = 0, countdown = 0;
        } else {
            --countdown;
            current += step;
        }
        return current;
    }
    float target = 0, current = 0, step = 0;
    int32_t countdown = 0;
};

class AudioEffect : public DeviceDependent {
public:
    AudioEffect();
    virtual ~AudioEffect() = default;
    virtual void Process(float* samples, int32_t channels, int32_t frames) = 0;
    // Game thread: index 0 is bypass; unknown indices are ignored.
    void SetParameter(int32_t index, float value);
    void SetBypass(double value) { m_bypass.store(value != 0, std::memory_order_relaxed); }
    bool GetBypass() const { return m_bypass.load(std::memory_order_relaxed); }
    int32_t GetId() const { return m_id; }
    static int32_t PeekNextId();

protected:
    static constexpr int kMaxParams = 8;
    // Clamps a parameter into its range; false for an index the kind does not have.
    virtual bool Clamp(int32_t index, float& value) const = 0;
    // Applies a clamped value on the mixer thread (and during construction).
    virtual void Apply(int32_t index, float value) = 0;
    // Construction: bypass, then every parameter the kind has from the array.
    void Configure(const double* params, int32_t count);
    bool m_building = true;  // Apply during construction sets values outright, without smoothing
    // Start of a block: takes over what the game thread wrote since the last block.
    void TakePending();

private:
    int32_t m_id;
    std::atomic<bool> m_bypass{false};
    std::atomic<uint32_t> m_dirty{0};
    std::array<std::atomic<float>, kMaxParams> m_pending{};
};

using AudioEffectHandle = std::shared_ptr<AudioEffect>;
AudioEffectHandle AudioEffect_Create(int32_t type, const double* params, const DeviceFormat& format);

class GainEffect : public AudioEffect {
public:
    GainEffect();
    explicit GainEffect(const double* params);
    void OnDeviceChanged(const DeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    float Target() const { return m_gain.target.load(std::memory_order_relaxed); }
    float Current() const { return m_gain.current; }
    // Bus gain stage: the new gain applies from the next frame, without smoothing.
    void SetImmediate(float value);

protected:
    bool Clamp(int32_t index, float& value) const override;
    void Apply(int32_t index, float value) override;

private:
    SmoothedParameter m_gain;
    std::atomic<bool> m_jump{false};
};

class EQEffect : public AudioEffect {
public:
    explicit EQEffect(const double* params);
    void OnDeviceChanged(const DeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetSlot(int32_t index, AudioEffectHandle handle);

protected:
    bool Clamp(int32_t index, float&) const override { return index == 0; }
    void Apply(int32_t, float) override {}

private:
    std::array<std::weak_ptr<AudioEffect>, 8> m_slots;
    AudioBuffer m_dry;
};

// Biquad filters: high/low pass and the peak and shelf bands.
class BiquadEffect : public AudioEffect {
public:
    BiquadEffect(int32_t type, const double* params, const DeviceFormat& format);
    void OnDeviceChanged(const DeviceFormat& format) override;
    void Process(float* samples, int32_t channels, int32_t frames) override;
    float Frequency() const { return m_freq; }
    float Q() const { return m_q; }
    float Gain() const { return m_gain; }
    // b0, b1, b2, a1, a2, already divided by a0.
    std::array<float, 5> Coefficients() const { return {m_b0, m_b1, m_b2, m_a1, m_a2}; }
    // Up to eight distinct biquads run in series over a stereo block, as if each processed the
    // whole block in turn; the bands work on successive frames at once.
    static void ProcessStereoChain(BiquadEffect* const* bands, int32_t count, float* samples, int32_t frames);

protected:
    bool Clamp(int32_t index, float& value) const override;
    void Apply(int32_t index, float value) override;

private:
    void Recompute();
    int32_t m_type;
    int32_t m_sampleRate = 0;
    float m_freq = 10, m_q = 1, m_gain = 1;
    float m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    float m_x1[8] = {}, m_x2[8] = {}, m_y1[8] = {}, m_y2[8] = {};
};

class DelayLine : public AudioBuffer {
public:
    void Resize(int32_t channels, int32_t frames) override;
    std::vector<int32_t> writePositions;
};

class DelayEffect : public AudioEffect {
public:
    DelayEffect(const double* params, const DeviceFormat& format);
    void OnDeviceChanged(const DeviceFormat& format) override;
    void Process(float* samples, int32_t channels, int32_t frames) override;
    int32_t LineFrames() const { return m_line.Frames(); }

protected:
    bool Clamp(int32_t index, float& value) const override;
    void Apply(int32_t index, float value) override;

private:
    void Allocate(const DeviceFormat& format);
    RampedParameter m_time, m_feedback, m_mix;
    DelayLine m_line;
    int32_t m_sampleRate = 0;
};

class Reverb1Effect : public AudioEffect {
public:
    explicit Reverb1Effect(const double* params);
    void OnDeviceChanged(const DeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    float CombFeedback() const { return m_combs[0].feedback; }
    float CombDamp1() const { return m_combs[0].damp1; }

protected:
    bool Clamp(int32_t index, float& value) const override;
    void Apply(int32_t index, float value) override;

private:
    struct Comb { float damp1 = 0, damp2 = 1, feedback = 0, filterStore = 0; std::vector<float> buffer; int32_t index = 0; };
    struct Allpass { float feedback = 0.5f; std::vector<float> buffer; int32_t index = 0; };
    void RunCombs(float* samples, int32_t n, int32_t k, int32_t width, int32_t frames, bool wide);
    float m_roomSize = 0, m_damping = 0;
    RampedParameter m_mix;
    std::vector<float> m_mixRamp;  // the mix for each frame of the block being processed
    std::vector<float> m_wet;      // per channel, its comb sum, then its allpass output
    std::array<Comb, 64> m_combs;
    std::array<Allpass, 32> m_allpasses;
};

class LFO {
public:
    void Init();
    void SetSampleRate(int32_t rate);
    void SetFrequency(float hz);
    void SetShape(int32_t shape);
    void SetOffset(float x);
    void SetPhase(float p, bool relative);
    float Sample();
    float Phase() const { return phase; }

    int32_t sampleRate = 48000;
    int32_t shape = 0;
    float frequency = 1.0f;
    float phase = 0;
    float increment = 0;
    float offset = 0;
};

class TremoloEffect : public AudioEffect {
public:
    TremoloEffect(const double* params, const DeviceFormat& format);
    void OnDeviceChanged(const DeviceFormat& format) override;
    void Process(float* samples, int32_t channels, int32_t frames) override;
    const LFO& Oscillator(int i) const { return m_lfos[i]; }

protected:
    bool Clamp(int32_t index, float& value) const override;
    void Apply(int32_t index, float value) override;

private:
    SmoothedParameter m_intensity;
    std::array<LFO, 8> m_lfos;
};

class CompressorEffect : public AudioEffect {
public:
    CompressorEffect(const double* params, const DeviceFormat& format);
    void OnDeviceChanged(const DeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    float Envelope() const { return m_envelope; }
    float AttackCoefficient() const { return m_follower.attackCoefficient; }

protected:
    bool Clamp(int32_t index, float& value) const override;
    void Apply(int32_t index, float value) override;

private:
    struct EnvelopeFollower {
        float attackCoefficient = 0, releaseCoefficient = 0;
        int32_t attackRate = 0, releaseRate = 0;
        float attackTime = 0, releaseTime = 0;
        void Init(int32_t rate);
        void SetAttack(float t);
        void SetRelease(float t);
    };
    SmoothedParameter m_ingain;
    float m_threshold = 1, m_ratio = 1, m_attack = 0.05f, m_release = 0.25f;
    SmoothedParameter m_outgain;
    float m_envelope = 0;
    EnvelopeFollower m_follower;
};

class BitcrusherEffect : public AudioEffect {
public:
    explicit BitcrusherEffect(const double* params);
    void OnDeviceChanged(const DeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;

protected:
    bool Clamp(int32_t index, float& value) const override;
    void Apply(int32_t index, float value) override;

private:
    SmoothedParameter m_gain;
    int32_t m_factor = 1, m_resolution = 16;
    RampedParameter m_mix;
    float m_held[8] = {};
    int32_t m_counter = 0;
};
