// Live rooms: the defaults, filling one from the room table, and its instances.
#include <algorithm>

#include "Code_Record.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"

namespace {
void RemoveFrom(std::vector<CInstance*>& list, CInstance* instance) {
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
}

// A pattern's layer as the live room gets it: same id, settings and effect, no elements.
void CopyLayer(CRoom* room, const CLayer* from) {
    CLayer* layer = Layer_Create(nullptr, from->depth, from->name);
    layer->id = from->id;
    layer->x = from->x;
    layer->y = from->y;
    layer->hspeed = from->hspeed;
    layer->vspeed = from->vspeed;
    layer->visible = from->visible;
    layer->dynamic = from->dynamic;
    layer->shaderId = from->shaderId;
    layer->effectEnabled = from->effectEnabled;
    layer->effectActive = from->effectActive;
    layer->effectInfo = LayerEffectInfo_Copy(from->effectInfo);
    // Through the setters: a method value gives the live layer its own proxy.
    layer->SetBeginScript(&from->beginScript);
    layer->SetEndScript(&from->endScript);
    Layer_SetFX(layer, &from->effect);
    Layer_InsertByDepth(room, layer);
    if (Layer_EffectServices().isEffect(&layer->effect))
        room->effectLayerIds.push_back(layer->id);
    // Each copy goes to the front: a pattern loaded from the file holds its elements in reverse.
    for (const CLayerElement* e = from->elementsFirst; e; e = e->next)
        if (CLayerElement* copy = LayerElement_CopyForRoomStart(e)) Layer_LinkElement(room, layer, copy, false);
}
}  // namespace

TOLVANE_NEEDS_TABLE(RoomCameraServices, Room_CameraServices, "Room camera service", ROOM_CAMERA_SERVICES)

void Room_CopyLayersFrom(CRoom* room, const CRoom* from) {
    for (const CLayer* layer = from->layersFirst; layer; layer = layer->next) CopyLayer(room, layer);
}

// The member defaults are what Clear() gives: a new room need not clear them again.
CRoom::CRoom() = default;

// A room deleted without CRoom_Free may outlive its instances.
CRoom::~CRoom() {
    Room_Services().physicsRelease(this);
    Room_FreeLayers(this, false);
}

TOLVANE_NEEDS_TABLE(RoomServices, Room_Services, "Room service", ROOM_SERVICES)

void CRoom::Clear() {
    Room_FreeLayers(this);
    int32_t surfaces[ROOM_SLOT_COUNT];
    for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) surfaces[i] = views[i].surface;
    lastAddedTile = -1;
    caption.clear();
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    backgroundColour = 0xC0C0C0;
    showBackgroundColour = true;
    for (RoomBackground& b : backgrounds) b = RoomBackground{};
    enableViews = clearViewportBackground = clearDisplayBuffer = false;
    for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) {
        views[i] = RoomView{};
        views[i].surface = surfaces[i];
    }
    creationCode = false;
    physicsWorld = false;
    gravityX = gravityY = 0;
    pixelsToMetres = 0;
    creationList.clear();
}

void CRoom_Fill(CRoom* room, int32_t index) {
    room->index = index;
    const RoomData* data = Room_Get(index);
    if (!data) return;
    room->name = data->name;
    room->caption = data->caption;
    room->width = data->width;
    room->height = data->height;
    room->persistent = data->persistent;
    room->speed = data->speed;
    room->backgroundColour = data->backgroundColour;
    room->showBackgroundColour = data->showBackgroundColour;
    for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) room->backgrounds[i] = data->backgrounds[i];
    room->enableViews = data->enableViews;
    room->clearViewportBackground = data->clearViewportBackground;
    room->clearDisplayBuffer = data->clearDisplayBuffer;
    // The copied views keep the live room's surfaces (-1 for a new room); each gets a copy of
    // the camera the room data's view has, which the room's end destroys unless it is kept.
    const bool cameras = g_GameHeader.modernRuntime;
    for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) {
        int32_t surface = room->views[i].surface;
        room->views[i] = data->views[i];
        room->views[i].surface = surface;
        room->views[i].camera = cameras ? Room_CameraServices().clone(data->views[i].camera) : -1;
    }
    room->physicsWorld = data->physicsWorld;
    room->gravityX = data->gravityX;
    room->gravityY = data->gravityY;
    room->pixelsToMetres = data->pixelsToMetres;
    room->creationCode = data->creationCode;
    room->creationCodeSlot = data->creationCodeSlot;
    room->tiles = data->tiles;
    // Layers that built-ins aimed at the room table made or changed show here.
    if (const CRoom* pattern = Room_FindPattern(index)) {
        Room_CopyLayersFrom(room, pattern);
    } else {
        for (const std::string& name : data->layers) Layer_Create(room, 0, name.c_str());
    }
    // Every placed instance is made before any of them gets an event.
    room->creationList.reserve(data->instances.size());
    room->active.reserve(room->active.size() + data->instances.size());
    for (const RoomInstanceData& placed : data->instances) {
        if (placed.objectIndex < 0) continue;
        // A persistent instance carried in with the same id keeps its place.
        if (Instance_Find(placed.id)) continue;
        CInstance* instance = Instance_Create(float(placed.x), float(placed.y), placed.objectIndex, placed.id);
        instance->m_depth = float(placed.depth);
        if (placed.persistent) instance->m_instFlags |= INSTANCE_PERSISTENT;
        if (placed.xscale != 1.0f) instance->SetImageXScale(placed.xscale);
        if (placed.yscale != 1.0f) instance->SetImageYScale(placed.yscale);
        if (placed.angle != 0.0f) instance->SetImageAngle(placed.angle);
        instance->m_imageSpeed = placed.imageSpeed;
        instance->m_imageIndex = float(placed.imageIndex);
        instance->m_imageBlend = placed.blend;
        instance->m_imageAlpha = placed.alpha;
        instance->m_creationCode = Code_Get(placed.creationCode);
        instance->m_preCreationCode = Code_Get(placed.preCreationCode);
        // The layer whose record listed the instance holds an element for it.
        CLayer* layer = Layer_FindById(room, Room_FindInstanceLayerId(room, placed.id));
        if (!layer && !placed.layer.empty()) layer = Layer_FindByName(room, placed.layer.c_str());
        if (!layer) layer = Layer_FindAtDepth(room, Layer_DepthOf(placed.depth), true);
        if (!layer) layer = Layer_CreateDynamic(room, Layer_DepthOf(placed.depth));
        room->active.push_back(instance);
        Room_AddInstanceToLayer(room, instance, layer);
        room->creationList.push_back(instance->m_id);
    }
}
namespace {
// Every instance the room still holds, deactivated ones too, gets its Clean Up event before the
// room goes, so that what it made for itself (surfaces, pictures) goes with it. Persistent ones
// are carried on and get theirs at the game's end; destroyed ones have had theirs.
void CleanUpInstances(CRoom* room) {
    if (!g_GameHeader.modernRuntime) return;
    std::vector<CInstance*> held(room->active);
    held.insert(held.end(), room->inactive.begin(), room->inactive.end());
    for (CInstance* instance : held) {
        if (instance->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_PERSISTENT | INSTANCE_DESTROY_RUNNING)) continue;
        instance->m_instFlags |= INSTANCE_DESTROY_RUNNING;
        Object_PerformEvent(instance, instance, EVENT_CLEANUP, 0);
    }
}
}  // namespace

void CRoom_Free(CRoom* room) {
    CleanUpInstances(room);
    // The world goes before the instances its bodies belong to.
    Room_Services().physicsRelease(room);
    // The layers go first: their instance elements point at the instances.
    Room_FreeLayers(room);
    // A deleted instance leaves the current room's lists itself: walk copies taken out first.
    std::vector<CInstance*> active, inactive;
    active.swap(room->active);
    inactive.swap(room->inactive);
    InstanceList::LeaveAll(active);
    InstanceList::LeaveAll(inactive);
    for (CInstance* instance : active) Instance_Delete(instance);
    for (CInstance* instance : inactive) Instance_Delete(instance);
}
namespace {
int32_t s_collisionRebuilds = 0;

// One pass over the list, keeping the order of the rest, rather than an erase per instance.
void TakeDestroyed(std::vector<CInstance*>& list, std::vector<CInstance*>& destroyed) {
    auto kept = std::remove_if(list.begin(), list.end(), [&](CInstance* instance) {
        if (!(instance->m_instFlags & INSTANCE_DESTROYED)) return false;
        destroyed.push_back(instance);
        return true;
    });
    list.erase(kept, list.end());
}
}  // namespace

int32_t CRoom_CollisionTreeRebuilds() { return s_collisionRebuilds; }

void CRoom_RemoveMarkedInstances(CRoom* room) {
    std::vector<CInstance*> destroyed;
    TakeDestroyed(room->active, destroyed);
    TakeDestroyed(room->inactive, destroyed);
    if (destroyed.empty()) return;
    // Taking many instances out of the collision tree one by one costs more than building it anew.
    bool rebuild = destroyed.size() > kRoomTreeRemovalLimit;
    if (rebuild) CollisionTree_Reset();
    InstanceList::LeaveAll(destroyed);
    for (CInstance* instance : destroyed) {
        Room_RemoveInstanceFromLayer(room, instance);
        // Out of the run's pending lists too, as the run's own removal does.
        Instance_Services().removeFromRunLists(instance);
        Instance_Delete(instance);
    }
    if (rebuild) {
        CollisionTree_Rebuild();
        ++s_collisionRebuilds;
    }
}
// Instances deactivated since the last update move to the inactive list, activated ones back to
// the end of the active list; each keeps its order. The activation built-ins find the deactivated
// instances of earlier steps in the inactive list only.
void CRoom_UpdateActiveLists(CRoom* room) {
    if (!room) return;
    std::vector<CInstance*> active, inactive;
    active.reserve(room->active.size() + room->inactive.size());
    auto sort = [&](CInstance* instance) {
        if (instance->m_instFlags & INSTANCE_DEACTIVATED) {
            instance->m_instFlags |= INSTANCE_IN_INACTIVE_LIST;
            inactive.push_back(instance);
        } else {
            instance->m_instFlags &= ~uint32_t(INSTANCE_IN_INACTIVE_LIST);
            active.push_back(instance);
        }
    };
    for (CInstance* instance : room->active) sort(instance);
    for (CInstance* instance : room->inactive) sort(instance);
    // An instance that changed lists moves its element too: deactivated ones close their
    // layer's list, activated ones lead it.
    auto relink = [room](CInstance* instance) {
        if (!(instance->m_instFlags & INSTANCE_ON_LAYER)) return;
        if (CLayerElement** found = Room_InstanceElements(room).Find(instance->m_id))
            if ((*found)->layer) Layer_RelinkInstance(static_cast<CLayerInstanceElement*>(*found));
    };
    for (CInstance* instance : room->inactive)
        if (!(instance->m_instFlags & INSTANCE_DEACTIVATED)) relink(instance);
    for (CInstance* instance : room->active)
        if (instance->m_instFlags & INSTANCE_DEACTIVATED) relink(instance);
    room->active.swap(active);
    room->inactive.swap(inactive);
    room->inactiveSortedAt = g_InstanceWakes;
}
void CRoom_ScrollBackgrounds(CRoom* room) {
    if (!room) return;
    for (RoomBackground& b : room->backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}
void CRoom_RunCreationCode(CRoom* room, QBObjectBase* self) {
    CCode* code = Code_Get(room->creationCodeSlot);
    if (!code) return;
    RValue result;
    Code_Execute(self, self, code, &result, 0);
    RValue_Free(&result);
}
void CRoom_RemoveInstance(CRoom* room, CInstance* instance) {
    RemoveFrom(room->active, instance);
    RemoveFrom(room->inactive, instance);
    Room_RemoveInstanceFromLayer(room, instance);
}
