// The collector's entry points that values and objects call. Until the collector exists the
// owner stack is always empty, the barrier records nothing, the registry only keeps the objects
// it is given, and nothing is ever marked or collected.
#pragma once

#include <cstdint>

struct QBObjectBase;
struct GCArrayThing;
struct GCObjectContainer;
struct RValue;

// Records that holder now refers to target; nothing when either is null.
void GC_WriteBarrier(QBObjectBase* holder, QBObjectBase* target);
// The object compiled code is storing into, or null.
QBObjectBase* GC_GetOwnerStackTop();
void GC_PushOwnerStack(QBObjectBase* object);
// Pop n entries (one), never below empty; the entries left.
int32_t GC_PopOwnerStack(int32_t n);
int32_t GC_PopOwnerStackOne();

// The registry slot given to the object, or -1.
int32_t GCRegistry_Add(QBObjectBase* object);
// Gives the object's registry slot back; nothing when it has none.
void GCRegistry_Release(QBObjectBase* object);
// Widens the slot range of a generation to include a registry slot.
void GCGeneration_Include(int32_t generation, int32_t slot);
int32_t GC_GetNewObjectGeneration();
// The number of the current (or last) collection: the mark stamp and creation stamp of objects.
uint32_t GC_GetCollectionNumber();
void GC_ForgetRemembered(QBObjectBase* object);

// Marking. GC_MarkEnter is the collector's side of an object's Mark: false when the object
// lies outside this collection (not a root and older than the collected generations);
// otherwise it takes the root flag and answers true.
bool GC_MarkEnter(QBObjectBase* object);
void GC_CountMarked();
void GC_QueueMark(QBObjectBase* object, bool root);
// Queues the holder of an array value, or the object of an object or accessor value.
void RValue_GCMark(const RValue* value);

// The root container; null until the collector is set up.
extern GCObjectContainer* g_GCRoots;
void GCRoots_Add(QBObjectBase* object);

// What a released object hands to the collector thread instead of releasing it at once.
// A null list releases at once.
struct GCDeferredList;
// The value (its reference moves to the list) is released later.
void GCDeferred_AddValue(GCDeferredList* list, const RValue* value);
// The cell is released later and then goes back to the member-cell pool.
void GCDeferred_AddCell(GCDeferredList* list, RValue* cell, bool releaseValue);
// The holder is deleted later.
void GCDeferred_AddArrayHolder(GCDeferredList* list, GCArrayThing* holder);
