// The room's layers and their elements: records from pools, ids that are never reused, the
// depth order of the layers, the order of each layer's elements and the lookups by id.
#pragma once

#include "Needs.h"

#include <cstdint>
#include <vector>

#include "Code_Main.h"
#include "Code_Object.h"
#include "Room_Class.h"

enum LayerElementKind : uint32_t {
    LAYER_ELEMENT_BACKGROUND = 1,
    LAYER_ELEMENT_INSTANCE = 2,
    LAYER_ELEMENT_TILE_BLOCK = 3,  // reserved: nothing makes one
    LAYER_ELEMENT_SPRITE = 4,
    LAYER_ELEMENT_TILEMAP = 5,
    LAYER_ELEMENT_PARTICLE_SYSTEM = 6,
    LAYER_ELEMENT_TILE = 7,
    LAYER_ELEMENT_SEQUENCE = 8,
    LAYER_ELEMENT_KIND_COUNT = 9,
};

struct LayerEffectParam {
    char* name = nullptr;
    int32_t valueType = 0;  // 1 float, 2 integer, 3 byte, 4 text
    int32_t valueCount = 0;
    void* values = nullptr;  // texts: an array of owned texts
};
struct LayerEffectInfo {
    char* typeName = nullptr;
    int32_t paramCount = 0;
    LayerEffectParam* params = nullptr;
    bool singleLayerOnly = true;
};
LayerEffectInfo* LayerEffectInfo_Copy(const LayerEffectInfo* info);
void LayerEffectInfo_Free(LayerEffectInfo* info);

// The header every element kind shares; the kind's own fields follow it in its record, the
// first of them in the header's closing padding (a loaded game has tens of thousands of records).
struct CLayerElement {
    uint32_t kind = 0;
    int32_t id = -1;
    const char* name = nullptr;  // never owned
    CLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* prev = nullptr;
    bool runtimeCreated = false;
};
struct CLayerInstanceElement : CLayerElement {
    int32_t instanceId = -1;
    CInstance* instance = nullptr;
};
struct CLayerParticleElement : CLayerElement {
    int32_t systemIndex = -1;
    int32_t assetIndex = -1;
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    float x = 0, y = 0;
};

struct CLayer;

// Keeps the scripts and the effect a layer holds reachable for the collector. A root while its
// layer lives; once the layer returns to its pool the collector reclaims it.
struct Layer_GCProxy : QBDeletedWhenFreed {
    explicit Layer_GCProxy(CLayer* layer);
    ~Layer_GCProxy() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Detach();  // the layer is gone

    CLayer* layer;
};

struct CLayer {
    CLayer();
    // Store a reference-keeping copy under the proxy as owner; a value that is no script is
    // reported and (when errors are trapped) stored all the same.
    void SetBeginScript(const RValue* value);
    void SetEndScript(const RValue* value);
    bool HasBeginScript() const { return IsScript(beginScript); }
    bool HasEndScript() const { return IsScript(endScript); }
    // A number names a script by its index, none below 0 (the unset -1 is read here, in line: every
    // draw pass asks each layer); any other value is asked whether it is a method or a script.
    static bool IsScript(const RValue& v) { return RValue_Kind(&v) == KIND_NUMBER ? v.real >= 0 : IsOtherScript(&v); }
    static bool IsOtherScript(const RValue* value);
    int32_t id = -1;
    int32_t depth = 0;
    float x = 0, y = 0;
    float hspeed = 0, vspeed = 0;
    bool visible = true;
    bool destroying = false;
    bool dynamic = false;
    char* name = nullptr;  // shared when it lies in the game data, else owned
    RValue beginScript, endScript;
    bool effectActive = true, effectEnabled = true;
    RValue effect;
    LayerEffectInfo* effectInfo = nullptr;
    int32_t shaderId = -1;
    CLayerElement* elementsFirst = nullptr;
    CLayerElement* elementsLast = nullptr;
    int32_t elementCount = 0;
    // Of elementCount, the instance elements: a layer of nothing else has no element to advance.
    int32_t instanceElementCount = 0;
    CLayer* next = nullptr;  // the next deeper layer
    CLayer* prev = nullptr;
    Layer_GCProxy* proxy = nullptr;
};

// Stores an effect value in the layer, making the proxy first for a struct.
void Layer_SetFX(CLayer* layer, const RValue* value);
// What the layer effect built-ins need of the effect objects, which the effects area installs.
#define LAYER_EFFECT_SERVICES(NEED, OBSERVER)                                                  \
    NEED(bool, isEffect, (const RValue* value))                                                \
    /* Calls a method of the effect's host (the room draw's "layer_begin" and "layer_end"). */ \
    NEED(void, callLayerMethod, (const RValue* effect, const char* method, int32_t layerId))
struct LayerEffectServices {
    LAYER_EFFECT_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
LayerEffectServices& Layer_EffectServices();
// The step's layer-effect phase: each effect layer's enable switch takes effect.
void Room_UpdateLayerEffects(CRoom* room);

// One drawing depth for every layer while forced; always within -16000..16000.
extern bool g_LayerForceDrawDepth;
extern float g_LayerForcedDrawDepth;

// A depth as layers hold it: whole, clamped to the int32 range (NaN: 0).
int32_t Layer_DepthOf(double depth);

// Layers.
// A pooled layer with the given id, in no room; the id counter does not move.
CLayer* Layer_NewRecord(int32_t id, int32_t depth, const char* name);
CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name);
CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth);
// Layers named for an effect get one without room data.
bool Layer_NamedForEffect(const char* name);
CLayer* Layer_FindById(CRoom* room, int32_t id);
CLayer* Layer_FindByName(CRoom* room, const char* name);  // ignoring ASCII case
CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool dynamicOnly);
void Layer_Destroy(CRoom* room, int32_t layerId);
void LayerPool_Free(CLayer* layer);
// Raised by the readers of layer records so that layers made at run time never take their ids.
void Layer_NoteRoomLayerId(int32_t id);
// Puts a layer that already has its id into the room by depth.
void Layer_InsertByDepth(CRoom* room, CLayer* layer);
// Every layer and element of the room back to the pools; instances are not destroyed. With
// instancesAlive false the instances are not touched at all (they may be gone already).
void Room_FreeLayers(CRoom* room, bool instancesAlive = true);

// Elements.
CLayerElement* LayerElement_New(uint32_t kind);  // a fresh record of the kind from its pool
// Records for the next count elements of the kind, for a reader that knows how many it makes.
void LayerElement_Reserve(uint32_t kind, size_t count);
CLayerElement* LayerElement_NewParticleSystem();
CLayerElement* LayerElement_NewSequence();
void Layer_LinkElement(CRoom* room, CLayer* layer, CLayerElement* element, bool appendAtEnd);
// The two halves of Layer_LinkElement, for a loader that links many elements: each goes into
// its layer's list, and the room's maps take all of them on their first use, in id order (the
// loader's order), growing once for them. Most loaded patterns are only copied at room start,
// which walks the lists. Until then an element leaves a list only through the maps.
void Layer_ListElement(CLayer* layer, CLayerElement* element, bool appendAtEnd);
void Room_IndexElementsOnFirstUse(CRoom* room);
void Room_IndexListedElements(CRoom* room);  // what the two below do on first use
// The room's elements by id and its instance elements by instance id: every use goes through
// these, which enter a loaded pattern's elements first.
inline CHashMap<int32_t, CLayerElement*>& Room_ElementsById(CRoom* room) {
    if (room->elementsUnindexed) [[unlikely]]
        Room_IndexListedElements(room);
    return room->elementMap;
}
inline CHashMap<int32_t, CLayerElement*>& Room_InstanceElements(CRoom* room) {
    if (room->elementsUnindexed) [[unlikely]]
        Room_IndexListedElements(room);
    return room->instanceElementMap;
}
int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool createRuntime);
int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* element, bool createRuntime, bool createLayer);
CLayerElement* LayerElement_FindById(CRoom* room, int32_t id, CLayer** outLayer);
void LayerElement_Remove(CRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance);
void LayerElement_Destroy(CRoom* room, int32_t elementId, bool removeEmptyDynamicLayer, bool destroyInstance);
// Takes the element out of its layer's list only: it stays in the room's maps.
void LayerElement_Unlink(CLayer* layer, CLayerElement* element);
// Active instances lead a layer's list, deactivated ones close it.
void Layer_RelinkInstance(CLayerInstanceElement* element);

// Run-time parts of elements (particle systems, sequence instances) come with their elements.
void LayerElement_Instantiate(CRoom* room, CLayerElement* element);
void LayerElement_ReleaseRuntime(CRoom* room, CLayerElement* element);

// Services of the instance subsystem the layer code calls; the frame loop installs them.
#define LAYER_SERVICES(NEED, OBSERVER)                                                                         \
    NEED(void, destroyInstance, (int32_t id)) /* destroy events run */                                         \
    NEED(CRoom*, currentRoom, ()) /* the room being played, or null */                                         \
    NEED(void, releaseSequence, (int32_t instance, int32_t element)) /* a sequence element's play head goes */ \
    NEED(CRoom*, liveRoom, (int32_t index)) /* the live (visited) room of an index, or null */
struct LayerServices {
    LAYER_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
LayerServices& Layer_Services();

// The room the layer built-ins act on.
extern int32_t g_LayerTargetRoom;
CRoom* Layer_GetTargetRoom(CRoom* current);

// Instances on layers.
// Puts the instance on the layer (reusing the element the room data made for it); its depth
// becomes the layer's.
void Room_AddInstanceToLayer(CRoom* room, CInstance* instance, CLayer* layer);
void Room_RemoveInstanceFromLayer(CRoom* room, CInstance* instance);
// The id of the layer whose element is that instance's, -1 none.
int32_t Room_FindInstanceLayerId(CRoom* room, int32_t instanceId);
void Room_BuildLayerLists(CRoom* room);
// After an instance's depth changed: its lone dynamic layer follows small steps (merging into a
// dynamic layer of the new depth), otherwise the instance moves to a dynamic layer of its depth.
void Room_ReplaceForDepth(CRoom* room, CInstance* instance);
void Layer_ApplyInstanceDepthChange(CRoom* room, CInstance* instance);
// Moves a layer so that a lowered one ends before, a raised one after, all layers of its new
// depth; with mergeDynamic a dynamic layer merges into the first dynamic layer of that depth.
void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool mergeDynamic);

// Counters, for tests and saved games.
int32_t Layer_NextElementId();
int32_t Layer_TakeElementId();  // hands out the next element id
// Hands out the next count element ids at once, returning the first: a loaded room's layers
// take theirs in load order though they are made later.
int32_t Layer_TakeElementIds(int32_t count);
int32_t Layer_NextLayerId();
int32_t Layer_TakeLayerId();  // hands out the next run-time layer id
// Records allocated by the pools so far (all kinds), for tests.
int32_t LayerPool_AllocatedCount();
int32_t LayerPool_FreeCount(uint32_t kind);  // the kind's records given back or reserved, not taken
void LayerPool_FreeAll();  // at exit
