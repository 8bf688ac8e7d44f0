// The sound system's side of buses and effects (what the script's bus and effect structs reach),
// the listener operations the emitter code does not need, and the level conversions.
#pragma once

#include <cstdint>
#include <vector>

// ---- Buses --------------------------------------------------------------------------------
int32_t Audio_CreateBus();
void Audio_FreeBus(int32_t bus);
// which: 0 bypass, 1 gain. 1 when the bus is not in the graph (out is left alone).
int32_t Audio_GetBusParam(int32_t bus, int32_t which, double* out);
void Audio_SetBusParam(int32_t bus, int32_t which, double value);
void Audio_SetBusEffect(int32_t bus, int32_t slot, int32_t effect);
// The id of the effect that was in the slot, -1 when there was none.
int32_t Audio_RemoveBusEffect(int32_t bus, int32_t slot);
void Audio_ClearBusEmitters(int32_t bus);
int32_t Audio_CountBusEmitters(int32_t bus);
// The indices of the emitters in use routed to the bus, in index order.
std::vector<int32_t> Audio_ListBusEmitters(int32_t bus);

// ---- Effects ------------------------------------------------------------------------------
// params holds the type's parameters in their order (may be null: the type's defaults).
int32_t Audio_CreateEffect(int32_t type, const double* params);
void Audio_FreeEffect(int32_t effect);
void Audio_SetEffectParam(int32_t effect, int32_t parameter, double value);
void Audio_SetEQBand(int32_t eq, int32_t band, int32_t effect);

// ---- Device and levels --------------------------------------------------------------------
// (channels << 32) | sample rate of the output device; 0 without one.
int64_t Audio_GetDeviceFormat();
int32_t Audio_GetOutputSampleRate();
double Audio_DbToLinear(double decibels);
double Audio_LinearToDb(double linear);

// ---- Emitter table and listener -----------------------------------------------------------
// Non-empty emitter slots (in use or not); lastIndex -1 when none.
int32_t Audio_GetEmitterCounts(int32_t* lastIndex, int32_t* arraySize);
struct AudioListenerInfo {
    const char* name;
    uint32_t mask;
    int32_t index;
};
int32_t Audio_GetListenerInfo(int32_t index, AudioListenerInfo* out);
// Listener 0 only; another index changes nothing.
void Audio_ListenerSetPosition(int32_t index, double x, double y, double z);
void Audio_ListenerSetVelocity(int32_t index, double x, double y, double z);
void Audio_ListenerSetOrientation(int32_t index, const double lookAtUp[6]);
