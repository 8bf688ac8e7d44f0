// The mixer: resamples every playing source into its bus, lets the bus graph sum the buses
// and converts the result into the device's format; the post-block update then advances the
// sources. Positions are 14-bit fixed point; every position sum is formed in 64 bits and the
// step is clamped, so no pitch or rate can overflow them.
#include <cmath>
#include <cstring>
#include <vector>

#include "AudioBusGraph.h"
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

// Where the sample after (buffer, position) comes from for interpolation.
inline void Partner(const ALSource* s, const ALBuffer* b, uint64_t pos, const ALBuffer** pb, uint64_t* pp) {
    const uint64_t next = pos + 1;
    if (s->looping && next >= b->loopEnd && pos < b->loopEnd) {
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

// A loop crossing wraps into the loop; a step longer than the loop wraps as often as it fits.
inline bool WrapLoop(const ALSource* s, const ALBuffer* b, uint64_t oldPos, uint64_t& pos) {
    if (!s->looping || pos < b->loopEnd || oldPos >= b->loopEnd || b->loopEnd <= b->loopStart) return false;
    pos = b->loopStart + (pos - b->loopEnd) % (b->loopEnd - b->loopStart);
    return true;
}

template <int Channels, int Bytes>
int32_t Resample(float* out, int32_t frames, const ALBuffer* buffer, const ALSource* source,
                 const ALCdevice_struct* device) {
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
    const ALBuffer* pb;
    uint64_t pp;
    Partner(source, cur, pos, &pb, &pp);
    constexpr size_t frameSize = size_t(Channels) * Bytes;
    int32_t i = 0;
    // Fast stretch: while neither the frame read nor its partner can reach the loop end or
    // the end of the data, positions need no checks.
    {
        const uint64_t limit = (source->looping && pos < cur->loopEnd) ? cur->loopEnd : cur->length;
        if (step > 0 && pos + 1 < limit) {
            // Frame k reads pos + ((frac + k * step) >> 14) and the one after it.
            const uint64_t room = ((limit - 1 - pos) << kALFractionBits) - frac;  // > 0
            uint64_t safe = (room - 1) / step + 1;                                 // frames with k * step < room
            // When the stretch ends inside the block, its last frame goes through the checked
            // loop below, whose advance handles the loop end and the end of the data.
            const int32_t count = safe < uint64_t(frames) ? int32_t(safe) - 1 : frames;
            // In chunks: first every frame's whole offset and fraction (plain integer and
            // float arithmetic the compiler vectorises), then the reads and the interpolation.
            // A chunk's offsets stay below 2^31: the fraction is under 2^14 and 64 steps of at
            // most 2^24.
            constexpr int32_t kChunk = 64;
            static_assert(uint64_t(kChunk) * kALMaxStep + kALFractionOne < (1ull << 31));
            const auto* data = static_cast<const uint8_t*>(cur->data);
            const uint32_t step32 = uint32_t(step);
            while (i < count) {
                const int32_t m = count - i < kChunk ? count - i : kChunk;
                const uint8_t* base = data + pos * frameSize;
                int32_t offsets[kChunk];
                float fractions[kChunk];
                for (int32_t j = 0; j < m; ++j) {
                    const uint32_t a = uint32_t(frac) + uint32_t(j) * step32;
                    offsets[j] = int32_t(a >> kALFractionBits) * int32_t(frameSize);
                    fractions[j] = float(int32_t(a & kALFractionMask)) * (1.0f / 16384.0f);
                }
                float* __restrict o = out + size_t(i) * Channels;
                if constexpr (Bytes == 2 && Channels == 1) {
                    // 16-bit mono: a frame and its partner are one 32-bit word. Reading the
                    // words is the only scalar step; unpacking and interpolation run on vectors.
                    uint32_t words[kChunk];
                    for (int32_t j = 0; j < m; ++j) std::memcpy(&words[j], base + offsets[j], 4);
                    for (int32_t j = 0; j < m; ++j) {
                        const float x = float(int16_t(uint16_t(words[j]))) * 0.000030517578f;
                        const float y = float(int16_t(uint16_t(words[j] >> 16))) * 0.000030517578f;
                        o[j] = x + fractions[j] * (y - x);
                    }
                } else if constexpr (Bytes == 2) {
                    // 16-bit stereo: the same with one 64-bit word holding both frames.
                    uint64_t words[kChunk];
                    for (int32_t j = 0; j < m; ++j) std::memcpy(&words[j], base + offsets[j], 8);
                    for (int32_t j = 0; j < m; ++j) {
                        const float f = fractions[j];
                        for (int c = 0; c < 2; ++c) {
                            const float x = float(int16_t(uint16_t(words[j] >> (16 * c)))) * 0.000030517578f;
                            const float y = float(int16_t(uint16_t(words[j] >> (32 + 16 * c)))) * 0.000030517578f;
                            o[j * 2 + c] = x + f * (y - x);
                        }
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
                const uint64_t end = frac + uint64_t(m) * step;
                pos += end >> kALFractionBits;
                frac = end & kALFractionMask;
                i += m;
            }
            if (i == frames) return frames;
            Partner(source, cur, pos, &pb, &pp);
        }
    }
    for (; i < frames; ++i) {
        const float f = float(frac) / 16384.0f;
        const uint8_t* a = static_cast<const uint8_t*>(cur->data) + pos * frameSize;
        const uint8_t* b = static_cast<const uint8_t*>(pb->data) + pp * frameSize;
        for (int c = 0; c < Channels; ++c) {
            const float x = Decode<Bytes>(a + c * Bytes), y = Decode<Bytes>(b + c * Bytes);
            out[size_t(i) * Channels + c] = (1.0f - f) * x + f * y;
        }
        const uint64_t t = frac + step;
        frac = t & kALFractionMask;
        uint64_t next = pos + (t >> kALFractionBits);
        if (!WrapLoop(source, cur, pos, next)) {
            while (next >= cur->length) {
                // The frame just written came from real data, so it counts: the data's last
                // frame is heard rather than dropped.
                if (!cur->queueNext) return i + 1;
                next -= cur->length;
                cur = cur->queueNext;
            }
        }
        pos = next;
        Partner(source, cur, pos, &pb, &pp);
    }
    return frames;
}

}  // namespace

uint32_t QBOpenAL_SourceStep(const ALSource* source, const ALBuffer* buffer, const ALCdevice_struct* device) {
    if (!device || device->frequency == 0) return 0;
    const float step = source->pitchFactor * source->pitch * float(buffer->frequency) / float(device->frequency) * 16384.0f;
    if (!(step > 0)) return 0;
    if (step >= float(kALMaxStep)) return kALMaxStep;
    return static_cast<uint32_t>(step);
}

ALResampler QBOpenAL_FindResampler(uint32_t channels, uint32_t bytes) {
    static const ALResampler table[2][3] = {
        {Resample<1, 1>, Resample<1, 2>, Resample<1, 4>},
        {Resample<2, 1>, Resample<2, 2>, Resample<2, 4>},
    };
    if (channels < 1 || channels > 2) return nullptr;
    const int b = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : -1;
    return b < 0 ? nullptr : table[channels - 1][b];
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

void QBOpenAL_MixSource(const ALCdevice_struct* device, int32_t sourceChannels, const float* resampled,
                        int32_t deviceChannels, float* out, const float* startGains, const float* endGains,
                        int32_t rampFrames, int32_t firstFrame, int32_t count) {
    const float share = rampFrames > 0 ? 1.0f / float(rampFrames) : 0.0f;
    const int32_t slots = deviceChannels < 9 ? deviceChannels : 9;
    // Steady gains (the common case): one pass over the frames for every channel and slot.
    float steady[2][9];
    bool ramping = sourceChannels > 2;
    for (int32_t j = 0; j < sourceChannels && !ramping; ++j)
        for (int32_t k = 0; k < slots; ++k) {
            const float cg = QBOpenAL_ChannelGain(device, sourceChannels, deviceChannels, j, k);
            const float g = cg * startGains[k], e = cg * endGains[k];
            if (std::fabs((e - g) * share) > 1.1920929e-7f) ramping = true;
            steady[j][k] = std::fabs(g) > 0.001f ? g : 0.0f;
        }
    if (!ramping) {
        float* __restrict o = out + size_t(firstFrame) * deviceChannels;
        const float* __restrict in = resampled;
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

uint32_t QBOpenAL_MixedBlockCount() { return g_mixedCount; }
const MixedBlock* QBOpenAL_MixedBlocks() { return g_mixedBlocks.data(); }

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
    static thread_local std::vector<ALSource*> mixable;
    mixable.clear();
    uint32_t widest = 1;
    for (ALSource* s = context->sourcesHead; s; s = s->next) {
        if (s->state != AL_PLAYING || !s->currentBuffer || !(s->listenerMask & device->mask)) continue;
        mixable.push_back(s);
        const uint32_t ch = QBOpenAL_FormatInfo(s->currentBuffer->format).channels;
        widest = ch > widest ? ch : widest;
    }
    graph->PrepareBuffers(static_cast<int32_t>(widest), deviceChannels, frames);
    float* work = graph->GetWorkBuffer().GetData();
    const int64_t lastMix = g_lastMixTime.load();

    for (ALSource* s : mixable) {
        if (!s->bus) s->bus = graph->GetMainBus();
        float* out = s->bus->GetBuffer().GetData();
        int32_t n = frames;
        const ALBuffer* buffer = s->currentBuffer;
        if (s->offset == 0 && lastMix != 0) {
            const double e = std::trunc(double(s->playTime - lastMix) / 1e9 * buffer->frequency);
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
        QBOpenAL_CalcSourceParams(s, context, device, s->targetGain, &params, pan);
        s->pitchFactor = params.pitchFactor;
        const ALFormatInfo info = QBOpenAL_FormatInfo(buffer->format);
        ALResampler resample = QBOpenAL_FindResampler(info.channels, info.bytes);
        if (!resample) {
            Console_Output("no mixing function for %d source channels %d source bytes\n", int(info.channels),
                           int(info.bytes));
            continue;
        }
        const int32_t produced = resample(work, n, buffer, s, device);
        QBOpenAL_MixSource(device, static_cast<int32_t>(info.channels), work, deviceChannels, out,
                           pan ? s->mixParams.gains : params.gains, params.gains, first ? 0 : n, 0,
                           n < produced ? n : produced);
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
                if (s->looping && offset >= b->loopEnd && before < b->loopEnd && b->loopEnd > b->loopStart) {
                    offset = (offset - b->loopEnd) % (b->loopEnd - b->loopStart) + b->loopStart;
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
