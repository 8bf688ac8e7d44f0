// The instance built-ins: creating, copying, destroying, changing, counting, finding,
// activating and deactivating the instances of the current room, and the direct forms that
// compiled code calls. Events run at once; the list moves they imply wait for the flush after
// the update phase.
#pragma once

#include "Needs.h"

#include <cstdint>
#include <vector>

struct CInstance;
struct QBObjectBase;
struct RValue;

// What these commands need of subsystems that are not built yet; each may be null.
#define INSTANCE_COMMAND_SERVICES(NEED, OBSERVER)                                                   \
    /* Rollback layer: while it answers true, managed instances may not be created, destroyed or */ \
    /* changed; reason is the text its errors carry. */                                             \
    NEED(bool, rollbackForbidsChanges, ())                                                          \
    NEED(const char*, rollbackReason, ())                                                           \
    /* Collision geometry: the precise point test of an instance's mask; null tests the */          \
    /* bounding box. */                                                                             \
    NEED(bool, collidesWithPoint, (CInstance* instance, float x, float y))
struct InstanceCommandServices {
    INSTANCE_COMMAND_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
InstanceCommandServices& InstanceCommand_Services();

// Raised by a deferred destroy.
extern int32_t g_InstanceDeferredDestroyCount;

// Creation: Pre-Create, the struct's members, Create, then the created flag. Null without a
// current room, for an object that does not exist, or a layer that does not exist.
CInstance* Command_CreateInstance(int32_t object, float x, float y, float depth, QBObjectBase* sequence,
                                  QBObjectBase* createStruct);
CInstance* Command_CreateInstanceOnLayerId(int32_t object, float x, float y, int32_t layerId, QBObjectBase* sequence,
                                           QBObjectBase* createStruct);
CInstance* Command_CreateInstanceOnLayerName(int32_t object, float x, float y, const char* layerName,
                                             QBObjectBase* sequence, QBObjectBase* createStruct);
void Instance_ApplyCreateStruct(CInstance* instance, QBObjectBase* createStruct);

void Command_DestroyInstances(QBObjectBase* self, QBObjectBase* other, int32_t target, bool runEvents, bool immediate);
// Destroy and Clean Up with the instance as self and other, once per instance.
void CInstance_Destroy(QBObjectBase* instance);
void Command_ChangeInstance(QBObjectBase* instance, int32_t object, bool performEvents);
void Command_PositionChange(float x, float y, int32_t object, bool performEvents);
void Command_PositionDestroy(float x, float y);

// Counts the pending object changes and activations of this phase at once.
int32_t Command_InstanceNumber(int32_t target);
// Of equal distances the first in list order wins; null for an id, self, other or no object.
CInstance* Command_InstanceNearest(float x, float y, int32_t object);
CInstance* Command_InstanceFurthest(float x, float y, int32_t object);

// The active instances of the current room (then, while activations wait, the activated ones
// still in the deactivated list), and the deactivated ones; callback sees each in order.
std::vector<CInstance*> InstanceList_GetActive(void (*callback)(CInstance*, void*) = nullptr, void* user = nullptr);
std::vector<CInstance*> InstanceList_GetDeactivated(void (*callback)(CInstance*, void*) = nullptr,
                                                    void* user = nullptr);

// Direct forms of compiled code.
void Instance_Destroy(QBObjectBase* self, QBObjectBase* other, int argc, RValue** args);
bool Instance_Exists(QBObjectBase* self, QBObjectBase* other, int32_t target);
void Instance_ActivateObject(QBObjectBase* self, QBObjectBase* other, int32_t target);
void Instance_Change(QBObjectBase* self, int32_t object, bool performEvents);

// An instance as a script value: a reference by id, or noone.
void Instance_ToValue(RValue* out, const CInstance* instance);
// The index-th instance of the current room's active list, in list order; null without a room or
// past the list.
CInstance* Instance_RoomActiveAt(int64_t index);

void InitFunctions_Instance();
