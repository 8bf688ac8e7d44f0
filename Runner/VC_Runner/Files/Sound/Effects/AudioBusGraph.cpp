/*
 * Mixes each audio block through a set of buses and keeps the registry of effects they can use.
 * Process runs every added bus in place on its own buffer, sums the results into the main bus,
 * runs that, and adds it to the output. PrepareBuffers must come first, so that emitter input
 * lands in cleared buffers of the right shape. Changes to buses, slots and emitter lists take
 * BusGraphMutex, while the registry has its own lock. Registry and slots share ownership of
 * effects, so one destroyed by id lives on while a slot holds it.
 */
#include "AudioBusGraph.h"
#include "AudioSimd.h"

#include <algorithm>

std::mutex BusGraphMutex;
std::mutex EffectRegistryMutex;

namespace {
// Never reset, so a later graph's main bus need not have id 0: if the first graph used ids 0 to 2,
// the next one's main bus gets 3.
std::atomic<int32_t> g_nextBusId{0};
std::atomic<AudioBusGraph*> g_graph{nullptr};
}  // namespace

AudioBusGraph* AudioBusGraph_Get() { return g_graph.load(); }
AudioBusGraph* AudioBusGraph_Create() {
    if (!g_graph.load()) g_graph.store(new AudioBusGraph);
    return g_graph.load();
}
void AudioBusGraph_Destroy() {
    AudioBusGraph* graph = nullptr;
    {
        // A running mixer finishes its block before the graph goes.
        std::lock_guard lock(BusGraphMutex);
        graph = g_graph.exchange(nullptr);
    }
    // Deleting null, when no graph existed, does nothing.
    delete graph;
}

// ---- Nodes --------------------------------------------------------------------------------
AudioBusNode::AudioBusNode() : m_id(g_nextBusId.fetch_add(1)) {}

AudioEffectHandle AudioBusNode::GetSlot(int32_t index) const {
    if (index < 0 || index > 7) return {};
    return m_slots[index];
}

void AudioBusNode::SetSlot(int32_t index, AudioEffectHandle handle) {
    if (index < 0 || index > 7) return;  // the given reference is released on return
    // Declared outside the locked scope: if this was the last reference, the effect is destroyed
    // after the mutex is released and does not hold up the mixer.
    AudioEffectHandle old;
    {
        std::lock_guard lock(BusGraphMutex);
        old = std::move(m_slots[index]);
        m_slots[index] = std::move(handle);
    }
}

void AudioBusNode::Run(bool isMain, int32_t channels, int32_t frames) {
    // A skipped bus keeps its buffer untouched, and Process still adds it, so bypass passes the
    // input through dry. The main bus may have no emitters and still carry the other buses' sum.
    if (GetBypass() || (!isMain && m_emitters.empty())) return;
    float* data = m_buffer.GetData();
    for (auto& slot : m_slots)
        if (slot) slot->Process(data, channels, frames);
    m_gain.Process(data, channels, frames);
}

// ---- Graph --------------------------------------------------------------------------------
AudioBusGraph::AudioBusGraph() : m_main(std::make_unique<AudioBusNode>()) {
    m_registry.reserve(8);
    m_registry.max_load_factor(1.0f);
}

AudioBusGraph::~AudioBusGraph() = default;

int32_t AudioBusGraph::AddBus() {
    std::lock_guard lock(BusGraphMutex);
    m_buses.push_back(std::make_unique<AudioBusNode>());
    return m_buses.back()->GetId();
}

void AudioBusGraph::RemoveBus(AudioBusNode* node) {
    std::unique_ptr<AudioBusNode> doomed;
    {
        std::lock_guard lock(BusGraphMutex);
        auto it = std::find_if(m_buses.begin(), m_buses.end(), [&](auto& b) { return b.get() == node; });
        // The main bus is not in m_buses, so passing it ends here and it cannot be removed.
        if (it == m_buses.end()) return;
        // A copy, because MoveEmitter erases from the node's own list and would invalidate the
        // iteration.
        std::vector<AudioEmitterLink*> emitters = node->m_emitters;
        for (AudioEmitterLink* e : emitters) MoveEmitter(e, m_main.get());
        doomed = std::move(*it);
        m_buses.erase(it);
        doomed.reset();
    }
}

AudioBusNode* AudioBusGraph::FindBus(int32_t id) {
    if (m_main->GetId() == id) return m_main.get();
    for (auto& b : m_buses)
        if (b->GetId() == id) return b.get();
    return nullptr;
}

int32_t AudioBusGraph::CreateEffect(int32_t type, const double* params) {
    AudioEffectHandle effect = AudioEffect_Create(type, params, Audio_CurrentDeviceFormat());
    // An unknown type gives an empty handle, reported as -1.
    if (!effect) return -1;
    const int32_t id = effect->GetId();
    std::lock_guard lock(EffectRegistryMutex);
    m_registry[id] = std::move(effect);
    return id;
}

void AudioBusGraph::DestroyEffect(int32_t id) {
    // Declared before the lock, so it is destroyed after the unlock and the effect's destructor
    // runs without the registry mutex.
    AudioEffectHandle last;
    std::lock_guard lock(EffectRegistryMutex);
    auto it = m_registry.find(id);
    if (it == m_registry.end()) return;
    last = std::move(it->second);
    m_registry.erase(it);
}

AudioEffectHandle AudioBusGraph::FindEffect(int32_t id) {
    std::lock_guard lock(EffectRegistryMutex);
    auto it = m_registry.find(id);
    return it == m_registry.end() ? AudioEffectHandle{} : it->second;
}

void AudioBusGraph::NotifyDeviceChanged(const DeviceFormat& format) {
    std::lock_guard graphLock(BusGraphMutex);
    std::lock_guard registryLock(EffectRegistryMutex);
    for (auto& [id, effect] : m_registry) effect->OnDeviceChanged(format);
}

void AudioBusGraph::MoveEmitter(AudioEmitterLink* emitter, AudioBusNode* node) {
    if (AudioBusNode* old = emitter->m_bus) {
        auto it = std::find(old->m_emitters.begin(), old->m_emitters.end(), emitter);
        if (it != old->m_emitters.end()) old->m_emitters.erase(it);
    }
    if (std::find(node->m_emitters.begin(), node->m_emitters.end(), emitter) == node->m_emitters.end())
        node->m_emitters.push_back(emitter);
    // Comes after both lists are updated, since it calls OnBusChanged.
    emitter->SetBus(node);
}

void AudioBusGraph::RouteEmitter(AudioEmitterLink* emitter, AudioBusNode* node) {
    if (!emitter || !node || emitter->m_bus == node) return;
    std::lock_guard lock(BusGraphMutex);
    MoveEmitter(emitter, node);
}

void AudioBusGraph::PrepareBuffers(int32_t sourceChannels, int32_t deviceChannels, int32_t frames) {
    m_work.Resize(sourceChannels, frames);
    m_main->m_buffer.Resize(deviceChannels, frames);
    for (auto& b : m_buses) b->m_buffer.Resize(deviceChannels, frames);
}

namespace {
// dst[i] += src[i]: each sum rounded alone, so every vector width gives the same bits.
template <bool Wide>
AUDIO_INLINE void AddIntoBody(float* __restrict dst, const float* __restrict src, size_t n) {
    // Wide only gives each wrapper its own instantiation. The two ranges must not overlap, as
    // __restrict promises.
    for (size_t i = 0; i < n; ++i) dst[i] += src[i];
}
void AddIntoPortable(float* dst, const float* src, size_t n) { AddIntoBody<false>(dst, src, n); }
AUDIO_AVX2_TARGET void AddIntoAvx2(float* dst, const float* src, size_t n) { AddIntoBody<true>(dst, src, n); }
void AddInto(float* dst, const float* src, size_t n) {
    (AudioSimd_Active() == AudioSimd::Avx2 ? AddIntoAvx2 : AddIntoPortable)(dst, src, n);
}
}  // namespace

void AudioBusGraph::Process(float* out, int32_t channels, int32_t frames) {
    if (frames <= 0) return;
    const size_t n = size_t(channels) * size_t(frames);
    // Buffers not prepared for this block shape hold nothing for it.
    auto fit = [&](AudioBusNode& b) {
        // Resize clears, so it runs only on a mismatch; otherwise it would wipe the input already
        // mixed for this block.
        if (b.m_buffer.Channels() != channels || b.m_buffer.Frames() != frames) b.m_buffer.Resize(channels, frames);
    };
    fit(*m_main);
    for (auto& b : m_buses) fit(*b);
    // Taken after fit, which may reallocate the storage.
    float* main = m_main->m_buffer.GetData();
    for (auto& b : m_buses) {
        b->Run(false, channels, frames);
        const float* data = b->m_buffer.GetData();
        AddInto(main, data, n);
    }
    m_main->Run(true, channels, frames);
    // Adds to what out already holds, without clipping.
    AddInto(out, main, n);
}
