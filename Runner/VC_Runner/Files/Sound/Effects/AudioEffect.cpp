// The effect base, the factory, the gain stage, the equaliser chain and sample buffers.
#include "AudioEffect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<int32_t> g_nextEffectId{0};
}

float Audio_ClampParam(float value, float lo, float hi) {
    if (value > hi) value = hi;
    if (!(value >= lo)) value = lo;
    return value;
}

float SmoothedParameter::CoefficientOld() {
    static const float a = std::exp(-0.02617993764579296f);
    return a;
}

// ---- AudioBuffer --------------------------------------------------------------------------
AudioBuffer::~AudioBuffer() { std::free(m_data); }

void AudioBuffer::Resize(int32_t channels, int32_t frames) {
    channels = channels < 1 ? 1 : channels;
    frames = frames < 1 ? 1 : frames;
    if (channels > m_capacityChannels || frames > m_capacityFrames) {
        std::free(m_data);
        m_data = static_cast<float*>(std::calloc(size_t(channels) * size_t(frames), sizeof(float)));
        if (!m_data) throw std::bad_alloc();
        m_capacityChannels = channels;
        m_capacityFrames = frames;
    }
    m_channels = channels;
    m_frames = frames;
    std::memset(m_data, 0, sizeof(float) * size_t(channels) * size_t(frames));
}

float AudioBuffer::GetSample(int32_t channel, int32_t frame) const {
    if (channel < 0 || channel >= m_channels || frame < 0 || frame >= m_frames) return 0;
    return m_data[size_t(frame) * m_channels + channel];
}

void AudioBuffer::SetSample(int32_t channel, int32_t frame, float value) {
    if (channel < 0 || channel >= m_channels || frame < 0 || frame >= m_frames) return;
    m_data[size_t(frame) * m_channels + channel] = value;
}

// ---- AudioEffect --------------------------------------------------------------------------
AudioEffect::AudioEffect() : m_id(g_nextEffectId.fetch_add(1)) {}

int32_t AudioEffect::PeekNextId() { return g_nextEffectId.load(); }

void AudioEffect::SetParameter(int32_t index, float value) {
    if (index == 0) return SetBypass(value);
    if (index < 0 || index >= kMaxParams || !Clamp(index, value)) return;
    m_pending[index].store(value, std::memory_order_relaxed);
    m_dirty.fetch_or(1u << index, std::memory_order_release);
}

void AudioEffect::Configure(const double* params, int32_t count) {
    SetBypass(params ? params[0] : 0.0);
    for (int32_t i = 1; i < count; ++i) {
        float v = params ? static_cast<float>(params[i]) : 0.0f;
        if (Clamp(i, v)) Apply(i, v);
    }
    m_building = false;
}

void AudioEffect::TakePending() {
    uint32_t dirty = m_dirty.exchange(0, std::memory_order_acquire);
    for (int32_t i = 1; dirty && i < kMaxParams; ++i)
        if (dirty & (1u << i)) Apply(i, m_pending[i].load(std::memory_order_relaxed));
}

// ---- GainEffect ---------------------------------------------------------------------------
GainEffect::GainEffect() {
    m_gain.Init(1.0f);
    m_building = false;
}

GainEffect::GainEffect(const double* params) { Configure(params, 2); }

bool GainEffect::Clamp(int32_t index, float& value) const {
    if (index != 1) return false;
    value = Audio_ClampParam(value, 0, 3.4028235e38f);
    return true;
}

void GainEffect::Apply(int32_t, float value) {
    if (m_building)
        m_gain.Init(value);
    else
        m_gain.SetTarget(value);
}

void GainEffect::SetImmediate(float value) {
    m_gain.SetTarget(Audio_ClampParam(value, 0, 3.4028235e38f));
    m_jump.store(true, std::memory_order_release);
}

void GainEffect::Process(float* samples, int32_t channels, int32_t frames) {
    TakePending();
    if (m_jump.exchange(false, std::memory_order_acquire)) m_gain.current = m_gain.target.load(std::memory_order_relaxed);
    const bool bypass = GetBypass();
    // The smoothing step, with the target read once for the block. Once a step leaves the
    // gain where it was, it has reached the fixed point for this target and every later
    // frame of the block takes the same gain: one plain multiply over the rest.
    const float a = SmoothedParameter::CoefficientOld();
    const float target = m_gain.target.load(std::memory_order_relaxed);
    int32_t f = 0;
    for (; f < frames; ++f) {
        const float before = m_gain.current;
        const float g = m_gain.current = (1.0f - a) * target + a * before;
        if (g == before) break;
        if (bypass) continue;
        float* frame = samples + size_t(f) * channels;
        for (int32_t c = 0; c < channels; ++c) frame[c] *= g;
    }
    // A gain of exactly 1 leaves every sample as it is (and no sample here is a signalling NaN:
    // all come out of arithmetic), so a bus at unit gain skips the pass.
    if (bypass || f >= frames || channels <= 0 || m_gain.current == 1.0f) return;
    const float g = m_gain.current;
    float* __restrict rest = samples + size_t(f) * channels;
    const size_t count = size_t(frames - f) * size_t(channels);
    for (size_t i = 0; i < count; ++i) rest[i] *= g;
}

// ---- EQEffect -----------------------------------------------------------------------------
EQEffect::EQEffect(const double* params) { Configure(params, 1); }

void EQEffect::SetSlot(int32_t index, AudioEffectHandle handle) {
    if (index < 0 || index > 7) return;
    m_slots[index] = handle;
}

void EQEffect::Process(float* samples, int32_t channels, int32_t frames) {
    if (frames <= 0) return;
    const int32_t n = channels < 8 ? channels : 8;
    // Bypass is read once for the block: only a bypassed block needs its dry copy.
    const bool bypass = GetBypass();
    if (bypass) {
        m_dry.Resize(n, frames);
        std::memcpy(m_dry.GetData(), samples, sizeof(float) * size_t(n) * frames);
    }
    AudioEffectHandle held[8];
    BiquadEffect* chain[8];
    int32_t count = 0;
    bool allBiquads = true;
    for (auto& slot : m_slots) {
        if (!(held[count] = slot.lock())) continue;
        chain[count] = dynamic_cast<BiquadEffect*>(held[count].get());
        // The same band in two slots goes over the block twice, its state carried from the
        // first pass to the second: only the plain band-after-band form gets that right.
        for (int32_t i = 0; allBiquads && i < count; ++i) allBiquads = chain[i] != chain[count];
        allBiquads = allBiquads && chain[count];
        ++count;
    }
#if defined(__SSE2__)
    if (n == 2 && allBiquads && count > 0)
        BiquadEffect::ProcessStereoChain(chain, count, samples, frames);
    else
#endif
        for (int32_t i = 0; i < count; ++i) held[i]->Process(samples, n, frames);
    if (bypass) std::memcpy(samples, m_dry.GetData(), sizeof(float) * size_t(n) * frames);
}

// ---- Factory ------------------------------------------------------------------------------
AudioEffectHandle AudioEffect_Create(int32_t type, const double* params, const DeviceFormat& format) {
    switch (type) {
    case kEffectBitcrusher: return std::make_shared<BitcrusherEffect>(params);
    case kEffectDelay: return std::make_shared<DelayEffect>(params, format);
    case kEffectGain: return std::make_shared<GainEffect>(params);
    case kEffectHPF2:
    case kEffectLPF2:
    case kEffectPeakEQ:
    case kEffectHiShelf:
    case kEffectLoShelf: return std::make_shared<BiquadEffect>(type, params, format);
    case kEffectReverb1: return std::make_shared<Reverb1Effect>(params);
    case kEffectTremolo: return std::make_shared<TremoloEffect>(params, format);
    case kEffectEQ: return std::make_shared<EQEffect>(params);
    case kEffectCompressor: return std::make_shared<CompressorEffect>(params, format);
    default: return {};
    }
}
