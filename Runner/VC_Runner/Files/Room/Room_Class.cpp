// The stand-in room: instances in vectors, layers by name and id.
#include <algorithm>

#include "Object_Class.h"
#include "Object_Main.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Room_Main.h"

namespace {
void RemoveFrom(std::vector<CInstance*>& list, CInstance* instance) {
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
}
}  // namespace

void CRoom_Fill(CRoom* room, int32_t index) {
    room->index = index;
    const RoomData* data = Room_Get(index);
    if (!data) return;
    room->name = data->name;
    room->persistent = data->persistent;
    room->speed = data->speed;
    room->physicsWorld = data->physicsWorld;
    room->creationCode = data->creationCode;
    for (const std::string& name : data->layers) Layer_Create(room, 0, name.c_str());
    for (const RoomInstanceData& placed : data->instances) {
        CInstance* instance = Instance_Create(float(placed.x), float(placed.y), placed.objectIndex, placed.id);
        instance->m_depth = float(placed.depth);
        if (placed.persistent) instance->m_instFlags |= INSTANCE_PERSISTENT;
        RoomLayer* layer = Layer_FindByName(room, placed.layer.c_str());
        if (!layer) layer = Layer_Create(room, placed.depth, nullptr);
        Room_AddInstanceToLayer(room, instance, layer);
        room->active.push_back(instance);
        room->creationList.push_back(instance->m_id);
    }
}
void CRoom_Free(CRoom* room) {
    // A deleted instance leaves the current room's lists itself: walk copies taken out first.
    std::vector<CInstance*> active, inactive;
    active.swap(room->active);
    inactive.swap(room->inactive);
    for (CInstance* instance : active) Instance_Delete(instance);
    for (CInstance* instance : inactive) Instance_Delete(instance);
    room->layers.clear();
}
void CRoom_RemoveMarkedInstances(CRoom* room) {
    for (size_t i = 0; i < room->active.size();) {
        CInstance* instance = room->active[i];
        if (instance->m_instFlags & INSTANCE_DESTROYED) {
            room->active.erase(room->active.begin() + long(i));
            // Out of the run's pending lists too, as the run's own removal does.
            if (InstanceServices& services = Instance_Services(); services.removeFromRunLists)
                services.removeFromRunLists(instance);
            Instance_Delete(instance);
        } else {
            ++i;
        }
    }
}
// Active lists, background scrolling and room timers come with the full rooms subsystem.
void CRoom_UpdateActiveLists(CRoom*) {}
void CRoom_ScrollBackgrounds(CRoom*) {}
void CRoom_UpdateTimers(CRoom*) {}
// Room creation code runs once rooms carry it.
void CRoom_RunCreationCode(CRoom*, QBObjectBase*) {}
void CRoom_RemoveInstance(CRoom* room, CInstance* instance) {
    RemoveFrom(room->active, instance);
    RemoveFrom(room->inactive, instance);
    instance->m_instFlags &= ~uint32_t(INSTANCE_ON_LAYER);
}
