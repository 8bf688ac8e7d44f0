// Buses, effects, the emitter table counts, the listener's setters and the level conversions.
// Everything runs on the game thread; the bus graph takes its own locks where the mixer reads.
#include "Audio_Buses.h"

#include <cmath>
#include <mutex>

#include "AudioBusGraph.h"
#include "AudioEffect.h"
#include "QBOpenAL.h"
#include "Sound_System.h"

namespace {

// Gives null both without a graph and for an id the graph does not hold, so callers need one test
// for either case.
AudioBusNode* FindBus(int32_t bus) {
    AudioBusGraph* graph = AudioBusGraph_Get();
    return graph ? graph->FindBus(bus) : nullptr;
}

// Index 0 can give null too, when the audio state holds no listener, so the setters test the
// pointer and not the index.
AudioListener* Listener(int32_t index) { return index == 0 ? Audio_State().listener : nullptr; }

}  // namespace

int32_t Audio_CreateBus() {
    AudioBusGraph* graph = AudioBusGraph_Get();
    return graph ? graph->AddBus() : -1;
}

void Audio_FreeBus(int32_t bus) {
    AudioBusGraph* graph = AudioBusGraph_Get();
    if (!graph) return;
    AudioBusNode* node = graph->FindBus(bus);  // the main bus stays
    if (node && node != graph->GetMainBus()) graph->RemoveBus(node);  // its emitters go to the main bus
}

// A bus that is found gives 0 whatever which is; out is written for 0 and 1 and keeps its content
// for other values.
int32_t Audio_GetBusParam(int32_t bus, int32_t which, double* out) {
    const AudioBusNode* node = FindBus(bus);
    if (!node) return 1;
    if (which == 0) *out = node->GetBypass() ? 1.0 : 0.0;
    if (which == 1) *out = node->GetGain();
    return 0;
}

void Audio_SetBusParam(int32_t bus, int32_t which, double value) {
    AudioBusNode* node = FindBus(bus);
    if (!node) return;
    if (which == 0) node->SetBypass(value != 0.0);  // a NaN is not 0: bypassed
    if (which == 1) node->SetGain(float(value));
}

void Audio_SetBusEffect(int32_t bus, int32_t slot, int32_t effect) {
    AudioBusGraph* graph = AudioBusGraph_Get();
    AudioBusNode* node = graph ? graph->FindBus(bus) : nullptr;
    if (!node) return;
    // An id with no effect behind it leaves the slot as it was; emptying a slot is left to
    // Audio_RemoveBusEffect.
    if (AudioEffectHandle handle = graph->FindEffect(effect)) node->SetSlot(slot, std::move(handle));
}

int32_t Audio_RemoveBusEffect(int32_t bus, int32_t slot) {
    AudioBusNode* node = FindBus(bus);
    if (!node || slot < 0 || slot > 7) return -1;
    // Taken before the slot is emptied, since the returned id is read from this handle afterwards.
    const AudioEffectHandle was = node->GetSlot(slot);
    if (!was) return -1;
    node->SetSlot(slot, {});
    return was->GetId();
}

void Audio_ClearBusEmitters(int32_t bus) {
    AudioBusGraph* graph = AudioBusGraph_Get();
    AudioBusNode* node = graph ? graph->FindBus(bus) : nullptr;
    // Emitters on the main bus are already where routing would send them.
    if (!node || node == graph->GetMainBus()) return;
    // The loop walks the emitter table and not the bus's own list, so an emitter leaving the bus
    // does not change what is being iterated.
    for (AudioEmitter* e : Audio_State().emitters)
        if (e && e->inUse && e->GetBus() == node) graph->RouteEmitterToMain(e);
}

// Reads the size of the bus's own list, without the inUse test that Audio_ListBusEmitters makes on
// the table.
int32_t Audio_CountBusEmitters(int32_t bus) {
    const AudioBusNode* node = FindBus(bus);
    return node ? int32_t(node->GetEmitters().size()) : 0;
}

std::vector<int32_t> Audio_ListBusEmitters(int32_t bus) {
    std::vector<int32_t> out;
    const AudioBusNode* node = FindBus(bus);
    if (!node) return out;
    const std::vector<AudioEmitter*>& emitters = Audio_State().emitters;
    // The values are table positions: emitters in use on this bus at positions 1 and 3 give {1,
    // 3}, whatever lies between them.
    for (size_t i = 0; i < emitters.size(); ++i)
        if (emitters[i] && emitters[i]->inUse && emitters[i]->GetBus() == node) out.push_back(int32_t(i));
    return out;
}

int32_t Audio_CreateEffect(int32_t type, const double* params) {
    AudioBusGraph* graph = AudioBusGraph_Get();
    return graph ? graph->CreateEffect(type, params) : -1;
}

void Audio_FreeEffect(int32_t effect) {
    if (AudioBusGraph* graph = AudioBusGraph_Get()) graph->DestroyEffect(effect);
}

void Audio_SetEffectParam(int32_t effect, int32_t parameter, double value) {
    AudioBusGraph* graph = AudioBusGraph_Get();
    if (AudioEffectHandle handle = graph ? graph->FindEffect(effect) : AudioEffectHandle{})
        handle->SetParameter(parameter, float(value));
}

void Audio_SetEQBand(int32_t eq, int32_t band, int32_t effect) {
    AudioBusGraph* graph = AudioBusGraph_Get();
    if (!graph) return;
    // The cast gives null for an unknown id as well as for an effect that is no equaliser, and
    // both end the call.
    auto* target = dynamic_cast<EQEffect*>(graph->FindEffect(eq).get());
    if (!target) return;
    std::lock_guard lock(BusGraphMutex);  // the mixer walks the bands under it
    target->SetSlot(band, graph->FindEffect(effect));
}

int64_t Audio_GetDeviceFormat() {
    const DeviceFormat f = Audio_CurrentDeviceFormat();
    if (f.sampleRate <= 0) return 0;
    // 2 channels at 48000 Hz give 2 * 4294967296 + 48000 = 8589982592.
    return int64_t(uint64_t(uint32_t(f.channels)) << 32 | uint32_t(f.sampleRate));
}

int32_t Audio_GetOutputSampleRate() {
    const DeviceFormat f = Audio_CurrentDeviceFormat();
    return f.sampleRate > 0 ? f.sampleRate : 0;
}

// 20 dB gives 10, 0 dB gives 1 and -20 dB gives 0.1.
double Audio_DbToLinear(double decibels) { return std::pow(10.0, decibels / 20.0); }
// A level of 0 gives minus infinity and a negative one NaN.
double Audio_LinearToDb(double linear) { return 20.0 * std::log10(linear); }

// A table of 4 with emitters at 0 and 2 gives count 2, last index 2 and size 4. Either pointer may
// be null.
int32_t Audio_GetEmitterCounts(int32_t* lastIndex, int32_t* arraySize) {
    const std::vector<AudioEmitter*>& emitters = Audio_State().emitters;
    int32_t count = 0, last = -1;
    for (size_t i = 0; i < emitters.size(); ++i)
        if (emitters[i]) ++count, last = int32_t(i);
    if (lastIndex) *lastIndex = last;
    if (arraySize) *arraySize = int32_t(emitters.size());
    return count;
}

int32_t Audio_GetListenerInfo(int32_t index, AudioListenerInfo* out) {
    if (index != 0) return 1;
    *out = AudioListenerInfo{"default", 1u << index, index};
    return 0;
}

void Audio_ListenerSetPosition(int32_t index, double x, double y, double z) {
    if (AudioListener* l = Listener(index)) l->position[0] = float(x), l->position[1] = float(y), l->position[2] = float(z);
}

void Audio_ListenerSetVelocity(int32_t index, double x, double y, double z) {
    if (AudioListener* l = Listener(index)) l->velocity[0] = float(x), l->velocity[1] = float(y), l->velocity[2] = float(z);
}

// The first three values are the look-at vector and the last three the up vector, so i = 0 takes
// elements 0 and 3.
void Audio_ListenerSetOrientation(int32_t index, const double lookAtUp[6]) {
    AudioListener* l = Listener(index);
    if (!l) return;
    for (int i = 0; i < 3; ++i) l->lookAt[i] = float(lookAtUp[i]), l->up[i] = float(lookAtUp[3 + i]);
}
