// Buses: each with an input buffer, eight effect slots, a gain stage and a bypass switch; the
// main bus sums every other bus and feeds the output. Also the registry of running effects.
//
// Lock order: BusGraphMutex, then EffectRegistryMutex, then the context's mutex. The mixer
// holds BusGraphMutex for a whole block.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "AudioBuffer.h"
#include "AudioEffect.h"

class AudioBusNode;

extern std::mutex BusGraphMutex;
extern std::mutex EffectRegistryMutex;

// The routing part of an emitter: the bus it feeds. The emitter record (position, falloff,
// voices) belongs to the sound system, which re-links its voices' sources in OnBusChanged
// (called with BusGraphMutex held).
class AudioEmitterLink {
public:
    virtual ~AudioEmitterLink() = default;
    AudioBusNode* GetBus() const { return m_bus; }

protected:
    virtual void OnBusChanged(AudioBusNode*) {}

private:
    friend class AudioBusGraph;
    void SetBus(AudioBusNode* node) {
        m_bus = node;
        OnBusChanged(node);
    }
    AudioBusNode* m_bus = nullptr;
};

class AudioBusNode {
public:
    AudioBusNode();
    int32_t GetId() const { return m_id; }
    bool GetBypass() const { return m_bypass.load(std::memory_order_relaxed); }
    void SetBypass(bool flag) { m_bypass.store(flag, std::memory_order_relaxed); }
    float GetGain() const { return m_gain.Target(); }
    void SetGain(float value) { m_gain.SetImmediate(value); }
    AudioEffectHandle GetSlot(int32_t index) const;
    void SetSlot(int32_t index, AudioEffectHandle handle);
    AudioBuffer& GetBuffer() { return m_buffer; }
    const std::vector<AudioEmitterLink*>& GetEmitters() const { return m_emitters; }

private:
    friend class AudioBusGraph;
    void Run(bool isMain, int32_t channels, int32_t frames);
    int32_t m_id;
    std::atomic<bool> m_bypass{false};
    GainEffect m_gain;
    std::array<AudioEffectHandle, 8> m_slots;
    AudioBuffer m_buffer;
    std::vector<AudioEmitterLink*> m_emitters;
};

class AudioBusGraph {
public:
    AudioBusGraph();
    ~AudioBusGraph();
    AudioBusGraph(const AudioBusGraph&) = delete;
    AudioBusGraph& operator=(const AudioBusGraph&) = delete;

    int32_t AddBus();
    void RemoveBus(AudioBusNode* node);
    AudioBusNode* FindBus(int32_t id);
    AudioBusNode* GetMainBus() { return m_main.get(); }
    int32_t CreateEffect(int32_t type, const double* params);
    void DestroyEffect(int32_t id);
    AudioEffectHandle FindEffect(int32_t id);
    void NotifyDeviceChanged(const DeviceFormat& format);
    void RouteEmitter(AudioEmitterLink* emitter, AudioBusNode* node);
    void RouteEmitterToMain(AudioEmitterLink* emitter) { RouteEmitter(emitter, m_main.get()); }
    // Mixer thread, under BusGraphMutex.
    void PrepareBuffers(int32_t sourceChannels, int32_t deviceChannels, int32_t frames);
    AudioBuffer& GetWorkBuffer() { return m_work; }
    void Process(float* out, int32_t channels, int32_t frames);

private:
    void MoveEmitter(AudioEmitterLink* emitter, AudioBusNode* node);  // BusGraphMutex held
    std::unique_ptr<AudioBusNode> m_main;
    std::vector<std::unique_ptr<AudioBusNode>> m_buses;
    AudioBuffer m_work;
    std::unordered_map<int32_t, AudioEffectHandle> m_registry;
};

// The one graph of the audio engine (none while audio is off or after shut-down).
AudioBusGraph* AudioBusGraph_Get();
AudioBusGraph* AudioBusGraph_Create();
void AudioBusGraph_Destroy();

// The open output device's rate and channels; zeros without a current context and device.
DeviceFormat Audio_CurrentDeviceFormat();
