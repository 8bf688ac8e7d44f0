/*
 * Keeps the layers of a room as a doubly linked list sorted by depth, and the elements of each
 * layer as a second list inside it, with maps from ids to layers and elements beside them. Records
 * come from pools shared by the rooms, and go back to them reset. An element is taken from its
 * pool, given an id, listed on a layer and entered in the maps; removal undoes this and gives the
 * record back last. A list and its counts change together, and what a record owns must be released
 * before the record goes back. Instances move between layers as their depth changes, and dynamic
 * layers are made, merged and destroyed to follow them.
 */
#include "Room_Layers.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "Code_Error.h"
#include "Code_GC.h"
#include "Console.h"
#include "MemoryManager.h"
#include "Object_Class.h"
#include "Room_Elements.h"
#include "Room_Main.h"
#include "Room_Tilemap.h"

// With -1, Layer_GetTargetRoom hands back the room it was given.
int32_t g_LayerTargetRoom = -1;

namespace {

// The next element id to give out, unlike s_nextLayerId, which holds the last one given. Both run
// across rooms, not per room.
int32_t s_nextElementId = 0;
int32_t s_nextLayerId = 0;
int32_t s_maxRoomLayerId = -1;
// Records made by the pools, whether handed out or free; it does not fall when a record is given
// back.
int32_t s_poolAllocated = 0;

// A free list of records of one type that grows by its growth count, which then doubles.
// Records are never freed while the program runs.
template <typename T>
class RecordPool {
public:
    // With initial 32, three growths make blocks of 32, 64 and 128 records, 224 in all.
    explicit RecordPool(int32_t initial) : m_growth(initial) {}
    ~RecordPool() { FreeAll(); }
    // The record given back last goes out first. It always arrives in its default state, since new
    // blocks are constructed and Give constructs the record anew.
    T* Take() {
        if (m_free.empty()) Grow();
        T* record = m_free.back();
        m_free.pop_back();
        return record;
    }
    // The record is destroyed and built again in place, so its address stays valid but its fields
    // are defaults from here on. Whatever the destructor does not release must be gone before:
    // GiveElement and LayerPool_Free see to that. Giving a record twice would hand it to two
    // takers.
    void Give(T* record) {
        record->~T();
        new (record) T();
        m_free.push_back(record);
    }
    // Deletes whole blocks, so records still handed out go with the free ones and no pointer to
    // either may be used afterwards.
    void FreeAll() {
        for (T* block : m_blocks) delete[] block;
        m_blocks.clear();
        m_free.clear();
    }
    // At least count records free, those missing made in a block of their own: a loader that
    // knows how many it takes makes none it never uses (the doubling growth's last block would
    // be mostly unused, its fresh pages touched all the same).
    void Reserve(size_t count) {
        // With 10 records free and a count of 50, one block of 40 is made. m_growth stays as it
        // was, so the next ordinary growth is not affected.
        if (m_free.size() < count) Add(count - m_free.size());
    }
    size_t FreeCount() const { return m_free.size(); }

private:
    void Grow() {
        Add(size_t(m_growth));
        m_growth *= 2;
    }
    void Add(size_t count) {
        T* block = new T[count];
        m_blocks.push_back(block);
        // Taken from the back: the first record of the block goes out first.
        m_free.reserve(m_free.size() + count);
        for (size_t i = count; i-- > 0;) m_free.push_back(&block[i]);
        s_poolAllocated += int32_t(count);
    }
    int32_t m_growth;
    std::vector<T*> m_blocks;
    std::vector<T*> m_free;
};

// One pool for each record type, with the size of its first block. Tile blocks use the plain
// CLayerElement.
struct Pools {
    RecordPool<CLayer> layers{32};
    RecordPool<CLayerBackgroundElement> backgrounds{32};
    RecordPool<CLayerInstanceElement> instances{256};
    RecordPool<CLayerElement> tileBlocks{32};
    RecordPool<CLayerSpriteElement> sprites{64};
    RecordPool<CLayerTilemapElement> tilemaps{32};
    RecordPool<CLayerParticleElement> particles{32};
    RecordPool<CLayerTileElement> tiles{1024};
    RecordPool<CLayerSequenceElement> sequences{32};
};
// Null until the first use, and again after LayerPool_FreeAll, in which case the next use starts
// with new pools.
Pools* s_pools = nullptr;
Pools& ThePools() {
    if (!s_pools) s_pools = new Pools();
    return *s_pools;
}

template <typename T>
T* TakeElement(RecordPool<T>& pool, uint32_t kind) {
    // The kind is set at once because GiveElement finds the way back to the right pool by it
    // alone.
    T* record = pool.Take();
    record->kind = kind;
    return record;
}

// The kind must still be the one the record was taken with: it decides both the cast and the pool,
// and a changed one would put the record among records of another type.
void GiveElement(CLayerElement* element) {
    Pools& p = ThePools();
    LayerElement_FreeOwned(element);
    switch (element->kind) {
        case LAYER_ELEMENT_INSTANCE: p.instances.Give(static_cast<CLayerInstanceElement*>(element)); break;
        case LAYER_ELEMENT_PARTICLE_SYSTEM: p.particles.Give(static_cast<CLayerParticleElement*>(element)); break;
        case LAYER_ELEMENT_BACKGROUND: p.backgrounds.Give(static_cast<CLayerBackgroundElement*>(element)); break;
        case LAYER_ELEMENT_TILE_BLOCK: p.tileBlocks.Give(element); break;
        case LAYER_ELEMENT_SPRITE: p.sprites.Give(static_cast<CLayerSpriteElement*>(element)); break;
        case LAYER_ELEMENT_TILEMAP: p.tilemaps.Give(static_cast<CLayerTilemapElement*>(element)); break;
        case LAYER_ELEMENT_TILE: p.tiles.Give(static_cast<CLayerTileElement*>(element)); break;
        case LAYER_ELEMENT_SEQUENCE: p.sequences.Give(static_cast<CLayerSequenceElement*>(element)); break;
        default: break;  // not a pooled record: never handed out
    }
}

// The copy includes the closing zero, so "abc" takes 4 bytes. It comes from the memory manager and
// has to go back there through FreeOwnedText, not through delete. The name must not be null.
char* CopyName(const char* name) {
    size_t n = std::strlen(name) + 1;
    auto* copy = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
    std::memcpy(copy, name, n);
    return copy;
}
// Text that lies inside the game data is no allocation of its own and is left alone; so a name may
// point there or be a copy from CopyName. Null is accepted.
void FreeOwnedText(char* text) {
    if (text && !GameData_ContainsPointer(text)) MemoryManager_Free(text);
}

// Where a neighbour is missing, the room's first or last pointer is changed in its place. The
// layer map is not touched: a layer that only moves keeps its entry, and one that goes must be
// deleted from the map by the caller.
void UnlinkLayer(CRoom* room, CLayer* layer) {
    (layer->prev ? layer->prev->next : room->layersFirst) = layer->next;
    (layer->next ? layer->next->prev : room->layersLast) = layer->prev;
    layer->next = layer->prev = nullptr;
    --room->layerCount;
}

// Lowers the counts, while InsertElementAfter does not raise them: code that links an element
// again must add to the counts itself. The element's layer pointer and its map entries stay.
void UnlinkElement(CLayer* layer, CLayerElement* element) {
    (element->prev ? element->prev->next : layer->elementsFirst) = element->next;
    (element->next ? element->next->prev : layer->elementsLast) = element->prev;
    element->next = element->prev = nullptr;
    --layer->elementCount;
    if (element->kind == LAYER_ELEMENT_INSTANCE) --layer->instanceElementCount;
}

// A null `after` puts the element at the front. Its own links are set first, because the old
// neighbour is read from the pointer that the last line overwrites.
void InsertElementAfter(CLayer* layer, CLayerElement* after, CLayerElement* element) {
    element->prev = after;
    element->next = after ? after->next : layer->elementsFirst;
    (element->next ? element->next->prev : layer->elementsLast) = element;
    (after ? after->next : layer->elementsFirst) = element;
}

// An element whose instance is not bound yet counts as not active, and so ends the leading run
// that Layer_ListElement looks for.
bool IsActiveInstanceElement(const CLayerElement* e) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    const CInstance* instance = static_cast<const CLayerInstanceElement*>(e)->instance;
    return instance && !(instance->m_instFlags & INSTANCE_DEACTIVATED);
}

}  // namespace

// A script of -1 is a number below 0, which HoldsScript takes as no script.
CLayer::CLayer() {
    RValue_InitReal(&beginScript, -1);
    RValue_InitReal(&endScript, -1);
    RValue_InitUndefined(&effect);
}

// ---- Script values and the collector proxy ------------------------------------------------------

Layer_GCProxy::Layer_GCProxy(CLayer* owner) : layer(owner) {
    m_kind = OBJECT_KIND_CONTAINER;
    Register();
    // The layer is a pool record and not an object the collector knows, so the proxy stands among
    // the roots and marks the layer's values for it until Detach.
    GCRoots_Add(this);
}
Layer_GCProxy::~Layer_GCProxy() = default;
bool Layer_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    // Null after Detach. The record may serve another layer by then, so a detached proxy must not
    // reach into it.
    if (layer) {
        RValue_GCMark(&layer->beginScript);
        RValue_GCMark(&layer->endScript);
        RValue_GCMark(&layer->effect);
    }
    return true;
}
// Ends the proxy's tie to the record but does not delete the proxy. LayerPool_Free calls this
// before it frees the layer's values.
void Layer_GCProxy::Detach() {
    layer = nullptr;
    GCRoots_Remove(this);
}

namespace {

bool IsMethod(const RValue* value) {
    return RValue_Kind(value) == KIND_OBJECT && value->obj && QBObjectBase_IsMethod(value->obj);
}
// Numbers pass whatever their value, so -1 can be stored to clear a script; objects pass only when
// they are methods.
bool IsScriptValue(const RValue* value) {
    switch (RValue_Kind(value)) {
        case KIND_NUMBER:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL: return true;
        default: return IsMethod(value);
    }
}
// Stricter than IsScriptValue: a number counts only from 0 up, so 0 names a script and -1 does
// not.
bool HoldsScript(const RValue* value) {
    if (RValue_Kind(value) == KIND_OBJECT) return IsMethod(value);
    return IsScriptValue(value) && RValue_ToReal(value) >= 0;
}

// The store every collected value of a layer goes through: the proxy is the owner while the
// new reference is written, so a collection running meanwhile sees it.
void StoreLayerValue(CLayer* layer, RValue* slot, const RValue* value) {
    // The proxy is made for the first object a layer stores; a layer that holds only numbers never
    // gets one. Once made, it stays until the layer's record is freed.
    if (RValue_Kind(value) == KIND_OBJECT && !layer->proxy) layer->proxy = new Layer_GCProxy(layer);
    if (layer->proxy) GC_PushOwnerStack(layer->proxy);
    RValue copy;
    RValue_InitUndefined(&copy);
    RValue_Copy(&copy, value);  // value may be the slot itself
    // The assignment after this hands the reference in copy over to the slot, which is why copy is
    // not freed at the end.
    RValue_Free(slot);
    *slot = copy;
    if (layer->proxy) GC_PopOwnerStackOne();
}

void SetScript(CLayer* layer, RValue* slot, const RValue* value, const char* builtin) {
    if (!IsScriptValue(value)) Error_Report("%s :: invalid script reference", builtin);
    StoreLayerValue(layer, slot, value);
}

}  // namespace

void CLayer::SetBeginScript(const RValue* value) { SetScript(this, &beginScript, value, "layer_script_begin"); }
void CLayer::SetEndScript(const RValue* value) { SetScript(this, &endScript, value, "layer_script_end"); }
bool CLayer::IsOtherScript(const RValue* value) { return HoldsScript(value); }
// Takes a value of any kind, without the script check of SetScript, and still goes through the
// proxy so that the collector sees it.
void Layer_SetFX(CLayer* layer, const RValue* value) {
    if (layer) StoreLayerValue(layer, &layer->effect, value);
}

TOLVANE_NEEDS_TABLE(LayerEffectServices, Layer_EffectServices, "Layer effect service", LAYER_EFFECT_SERVICES)

void Room_UpdateLayerEffects(CRoom* room) {
    if (!room) return;
    // The list holds ids and not pointers, so an id whose layer is no longer in the room is passed
    // over. The active state follows the enabled state only when this runs.
    for (int32_t id : room->effectLayerIds)
        if (CLayer* layer = Layer_FindById(room, id)) layer->effectActive = layer->effectEnabled;
}

bool g_LayerForceDrawDepth = false;
float g_LayerForcedDrawDepth = 0;

// ---- Effect descriptions ----------------------------------------------------------------------

LayerEffectInfo* LayerEffectInfo_Copy(const LayerEffectInfo* info) {
    // The copy gets strings and arrays of its own, so it and its source can be freed in either
    // order. Null gives null.
    if (!info) return nullptr;
    auto* copy = new LayerEffectInfo();
    copy->typeName = info->typeName ? CopyName(info->typeName) : nullptr;
    copy->singleLayerOnly = info->singleLayerOnly;
    copy->paramCount = info->paramCount;
    // With no parameters the pointer is null; the loop below then does nothing, and
    // LayerEffectInfo_Free copes with that too.
    copy->params = info->paramCount > 0 ? new LayerEffectParam[size_t(info->paramCount)] : nullptr;
    for (int32_t i = 0; i < info->paramCount; ++i) {
        const LayerEffectParam& from = info->params[i];
        LayerEffectParam& to = copy->params[i];
        to.name = from.name ? CopyName(from.name) : nullptr;
        to.valueType = from.valueType;
        to.valueCount = from.valueCount;
        if (from.valueCount <= 0 || !from.values) continue;
        // Type 4 is an array of string pointers. Copying the bytes alone would leave two
        // descriptions owning the same strings, so each one is copied; null entries stay null.
        if (from.valueType == 4) {
            auto** texts = new char*[size_t(from.valueCount)];
            for (int32_t k = 0; k < from.valueCount; ++k) {
                const char* text = static_cast<char**>(from.values)[k];
                texts[k] = text ? CopyName(text) : nullptr;
            }
            to.values = texts;
        } else {
            // Type 3 takes one byte per value and the other types four: three values are 3 bytes
            // or 12.
            size_t bytes = size_t(from.valueCount) * (from.valueType == 3 ? 1 : 4);
            auto* values = new uint8_t[bytes];
            std::memcpy(values, from.values, bytes);
            to.values = values;
        }
    }
    return copy;
}

void LayerEffectInfo_Free(LayerEffectInfo* info) {
    if (!info) return;
    for (int32_t i = 0; i < info->paramCount; ++i) {
        LayerEffectParam& p = info->params[i];
        FreeOwnedText(p.name);
        // Arrays must be deleted as the type they were made with, so this split on type 4 has to
        // match the one in LayerEffectInfo_Copy.
        if (p.valueType == 4 && p.values) {
            auto** texts = static_cast<char**>(p.values);
            for (int32_t k = 0; k < p.valueCount; ++k) FreeOwnedText(texts[k]);
            delete[] texts;
        } else {
            delete[] static_cast<uint8_t*>(p.values);
        }
    }
    delete[] info->params;
    FreeOwnedText(info->typeName);
    delete info;
}

// ---- Layers -----------------------------------------------------------------------------------

int32_t Layer_DepthOf(double depth) {
    // Only NaN differs from itself. It passes neither limit test below, and converting it to an
    // integer is undefined.
    if (!(depth == depth)) return 0;
    if (depth <= -2147483648.0) return INT32_MIN;
    if (depth >= 2147483647.0) return INT32_MAX;
    // In range now, so the cast is defined. It cuts toward zero: 10.6 gives 10 and -3.7 gives -3,
    // while 1e12 has already ended as INT32_MAX.
    return int32_t(depth);
}

// Noting 3, 7 and 5 leaves 7, so the next run-time layer gets at least 8 and cannot meet an id
// from the room data.
void Layer_NoteRoomLayerId(int32_t id) { s_maxRoomLayerId = std::max(s_maxRoomLayerId, id); }
// Only looks at the next id; Layer_TakeElementIds is what uses it up.
int32_t Layer_NextElementId() { return s_nextElementId; }
// A run long enough to spend every id starts again from 0 rather than overflow; the loader
// refuses rooms with more elements than ids are left, so only run-time creation gets here.
int32_t Layer_TakeElementId() { return Layer_TakeElementIds(1); }
int32_t Layer_TakeElementIds(int32_t count) {
    // Written as a subtraction because adding count first could itself overflow. With 2147483640
    // next and a count of 10, the limit is 2147483637, so the run starts again and gives 0 to 9.
    // The ids of one call are thus always consecutive.
    if (s_nextElementId > INT32_MAX - count) s_nextElementId = 0;
    const int32_t first = s_nextElementId;
    s_nextElementId += count;
    return first;
}
// Past the highest id (which the loader refuses in room data, but a saved game may hold) the
// run-time ids start again from 0 instead of overflowing.
int32_t Layer_NextLayerId() {
    // With nothing noted, the first run-time id is 1. With 12 noted from room data it is 13, and
    // then 14, as s_nextLayerId has become 13.
    const int32_t highest = std::max(s_nextLayerId, s_maxRoomLayerId);
    return highest == INT32_MAX ? 0 : highest + 1;
}
int32_t Layer_TakeLayerId() {
    // A next id of 0 means the ids are spent. Both marks go to -1 so that the line below yields 0
    // and later calls 1, 2 and so on; with either left at the top, every call would yield 0.
    if (Layer_NextLayerId() == 0) s_nextLayerId = s_maxRoomLayerId = -1;
    return s_nextLayerId = Layer_NextLayerId();
}

// Keeps the list in ascending depth, which Layer_FindAtDepth and Layer_SetDepth depend on. A layer
// goes behind those of equal depth: with 0, 100, 100, 200, a new 100 lands just before the 200.
// The id must be set already, as the map entry is made here.
void Layer_InsertByDepth(CRoom* room, CLayer* layer) {
    CLayer* deeper = room->layersFirst;
    while (deeper && deeper->depth <= layer->depth) deeper = deeper->next;
    layer->next = deeper;
    layer->prev = deeper ? deeper->prev : room->layersLast;
    (layer->prev ? layer->prev->next : room->layersFirst) = layer;
    (deeper ? deeper->prev : room->layersLast) = layer;
    ++room->layerCount;
    room->layerMap.Insert(layer->id, layer);
}

// The record belongs to no room yet, so the caller has to link it or free it. The name is copied,
// and the caller's string may go afterwards.
CLayer* Layer_NewRecord(int32_t id, int32_t depth, const char* name) {
    CLayer* layer = ThePools().layers.Take();
    layer->id = id;
    layer->depth = depth;
    layer->dynamic = false;
    if (name) layer->name = CopyName(name);
    return layer;
}

// Without a room the layer still takes an id but stays unlinked, and it is then for the caller to
// place.
CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name) {
    CLayer* layer = Layer_NewRecord(Layer_TakeLayerId(), depth, name);
    if (room) Layer_InsertByDepth(room, layer);
    return layer;
}

// Both prefixes are 7 characters long and case counts: "effect_rain" matches and "Effect_rain"
// does not.
bool Layer_NamedForEffect(const char* name) {
    return name && (std::strncmp(name, "effect_", 7) == 0 || std::strncmp(name, "filter_", 7) == 0);
}

// The dynamic mark decides the layer's later fate: it may be merged with another one or destroyed
// when its last element goes. It has no name, so Layer_FindByName never returns it.
CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth) {
    CLayer* layer = Layer_Create(room, depth, nullptr);
    layer->dynamic = true;
    return layer;
}

CLayer* Layer_FindById(CRoom* room, int32_t id) {
    if (!room) return nullptr;
    CLayer** found = room->layerMap.Find(id);
    return found ? *found : nullptr;
}

// Ignores case. Where several layers share a name, the one nearest the front of the list is found,
// which is the one of least depth.
CLayer* Layer_FindByName(CRoom* room, const char* name) {
    if (!room || !name) return nullptr;
    for (CLayer* layer = room->layersFirst; layer; layer = layer->next)
        if (layer->name && strcasecmp(layer->name, name) == 0) return layer;
    return nullptr;
}

CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool dynamicOnly) {
    if (!room) return nullptr;
    // The ascending order allows stopping at the first deeper layer. With several at the same
    // depth, the first that qualifies is taken.
    for (CLayer* layer = room->layersFirst; layer && layer->depth <= depth; layer = layer->next)
        if (layer->depth == depth && (!dynamicOnly || layer->dynamic)) return layer;
    return nullptr;
}

// Releases what the record owns and gives it back, nothing more: the layer must be out of the list
// and the map and have no elements left. A layer that was never linked can be passed directly.
void LayerPool_Free(CLayer* layer) {
    FreeOwnedText(layer->name);
    layer->name = nullptr;
    LayerEffectInfo_Free(layer->effectInfo);
    layer->effectInfo = nullptr;
    // Detached before the values are freed and the record is reset, or a later collection would
    // mark through a record that is free or serves another layer.
    if (layer->proxy) layer->proxy->Detach();
    layer->proxy = nullptr;
    RValue_Free(&layer->beginScript);
    RValue_Free(&layer->endScript);
    RValue_Free(&layer->effect);
    ThePools().layers.Give(layer);
}

void Layer_Destroy(CRoom* room, int32_t layerId) {
    CLayer* layer = Layer_FindById(room, layerId);
    // A destroy event run from the loop below may ask for this layer to be destroyed again. The
    // flag makes that inner call return, and the outer one finishes the work.
    if (!layer || layer->destroying) return;
    layer->destroying = true;
    // Destroy events may remove further elements of this layer: take the first each time.
    while (CLayerElement* element = layer->elementsFirst) LayerElement_Remove(room, layer, element, true);
    // Unlinked only after the events have run, so until then lookups by id still find the layer.
    UnlinkLayer(room, layer);
    room->layerMap.Delete(layer->id);
    std::vector<int32_t>& effects = room->effectLayerIds;
    // The last id fills the gap, which saves moving the rest but loses the order: removing 4 from
    // 4, 7, 9 leaves 9, 7.
    if (auto at = std::find(effects.begin(), effects.end(), layer->id); at != effects.end()) {
        *at = effects.back();
        effects.pop_back();
    }
    LayerPool_Free(layer);
}

void Room_FreeLayers(CRoom* room, bool instancesAlive) {
    room->elementsUnindexed = false;  // every element goes: the maps need not take them first
    while (CLayer* layer = room->layersFirst) {
        while (CLayerElement* element = layer->elementsFirst) {
            // LayerElement_Remove writes flags into the bound instance. When the instances are
            // gone already, the pointer is cleared first so that it is not followed.
            if (!instancesAlive && element->kind == LAYER_ELEMENT_INSTANCE)
                static_cast<CLayerInstanceElement*>(element)->instance = nullptr;
            LayerElement_Remove(room, layer, element, false);
        }
        UnlinkLayer(room, layer);
        room->layerMap.Delete(layer->id);
        LayerPool_Free(layer);
    }
    room->lastElement = nullptr;
    room->sequenceElementIds.clear();
    room->effectLayerIds.clear();
}

// ---- Elements ---------------------------------------------------------------------------------

namespace {
// Calls f with the pool of the element kind; not at all for a kind that has none (3 is reserved
// and nothing else exists).
template <typename F>
void WithElementPool(uint32_t kind, F&& f) {
    Pools& p = ThePools();
    switch (kind) {
        case LAYER_ELEMENT_INSTANCE: return f(p.instances);
        case LAYER_ELEMENT_PARTICLE_SYSTEM: return f(p.particles);
        case LAYER_ELEMENT_BACKGROUND: return f(p.backgrounds);
        case LAYER_ELEMENT_SPRITE: return f(p.sprites);
        case LAYER_ELEMENT_TILEMAP: return f(p.tilemaps);
        case LAYER_ELEMENT_TILE: return f(p.tiles);
        case LAYER_ELEMENT_SEQUENCE: return f(p.sequences);
        default: return;
    }
}
}  // namespace

// Null for a kind that WithElementPool does not list. The new element has its kind but no id and
// no layer yet.
CLayerElement* LayerElement_New(uint32_t kind) {
    CLayerElement* element = nullptr;
    // The parameter is auto because each pool has its own type: the record is taken as its full
    // type, and only the pointer is narrowed to the base.
    WithElementPool(kind, [&](auto& pool) { element = TakeElement(pool, kind); });
    return element;
}
void LayerElement_Reserve(uint32_t kind, size_t count) {
    WithElementPool(kind, [&](auto& pool) { pool.Reserve(count); });
}
int32_t LayerPool_FreeCount(uint32_t kind) {
    size_t count = 0;
    WithElementPool(kind, [&](auto& pool) { count = pool.FreeCount(); });
    return int32_t(count);
}
CLayerElement* LayerElement_NewParticleSystem() { return LayerElement_New(LAYER_ELEMENT_PARTICLE_SYSTEM); }
CLayerElement* LayerElement_NewSequence() { return LayerElement_New(LAYER_ELEMENT_SEQUENCE); }

// Sets the order within a layer and leaves the maps to the caller. A new instance goes to the
// front, and another kind goes behind the leading active instances. From A1 A2 B1, adding
// background B2 gives A1 A2 B2 B1, and adding instance A3 then gives A3 A1 A2 B2 B1. An instance
// of the inactive list is passed with appendAtEnd.
void Layer_ListElement(CLayer* layer, CLayerElement* element, bool appendAtEnd) {
    ++layer->elementCount;
    if (element->kind == LAYER_ELEMENT_INSTANCE) ++layer->instanceElementCount;
    if (appendAtEnd) {
        InsertElementAfter(layer, layer->elementsLast, element);
    } else if (element->kind == LAYER_ELEMENT_INSTANCE) {
        InsertElementAfter(layer, nullptr, element);
    } else {
        CLayerElement* after = nullptr;
        for (CLayerElement* e = layer->elementsFirst; e && IsActiveInstanceElement(e); e = e->next) after = e;
        InsertElementAfter(layer, after, element);
    }
    element->layer = layer;
}

// A loaded pattern's elements, entered into its maps in the order they were listed: by id, as
// the loader gives ids in that order. The maps grow once for them.
void Room_IndexListedElements(CRoom* room) {
    room->elementsUnindexed = false;
    std::vector<CLayerElement*> elements;
    uint32_t instances = 0;
    for (CLayer* layer = room->layersFirst; layer; layer = layer->next)
        for (CLayerElement* e = layer->elementsFirst; e; e = e->next) {
            elements.push_back(e);
            instances += e->kind == LAYER_ELEMENT_INSTANCE;
        }
    // The walk meets elements layer by layer, and within a layer new ones often stand before older
    // ones, so the order by id has to be restored here.
    std::sort(elements.begin(), elements.end(), [](const CLayerElement* a, const CLayerElement* b) { return a->id < b->id; });
    // Reserve is given the total and not the increase: 10 entries present and 40 to come make 50.
    room->elementMap.Reserve(room->elementMap.Count() + uint32_t(elements.size()));
    room->instanceElementMap.Reserve(room->instanceElementMap.Count() + instances);
    for (CLayerElement* e : elements) {
        room->elementMap.Insert(e->id, e);
        if (e->kind == LAYER_ELEMENT_INSTANCE)
            room->instanceElementMap.Insert(static_cast<CLayerInstanceElement*>(e)->instanceId, e);
    }
}

namespace {
// The entry under the instance's id, which an instance's element keeps while it moves between
// layers.
void IndexInstanceElement(CRoom* room, CLayerElement* element) {
    if (element->kind == LAYER_ELEMENT_INSTANCE)
        Room_InstanceElements(room).Insert(static_cast<CLayerInstanceElement*>(element)->instanceId, element);
}

// Layer_LinkElement but for the entry under the instance's id.
void LinkElementOnly(CRoom* room, CLayer* layer, CLayerElement* element, bool appendAtEnd) {
    Layer_ListElement(layer, element, appendAtEnd);
    Room_ElementsById(room).Insert(element->id, element);
}
}  // namespace

// Only sets the flag. Elements placed by Layer_ListElement stay out of the maps until
// Room_IndexListedElements enters them and clears it.
void Room_IndexElementsOnFirstUse(CRoom* room) { room->elementsUnindexed = true; }

// The element's id, and for an instance its instanceId, must be set before this call, because the
// maps take them as keys.
void Layer_LinkElement(CRoom* room, CLayer* layer, CLayerElement* element, bool appendAtEnd) {
    LinkElementOnly(room, layer, element, appendAtEnd);
    IndexInstanceElement(room, element);
}

// Returns the new id, or -1 with nothing changed, in which case the element stays with the caller.
// An id the element already had is overwritten.
int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool createRuntime) {
    if (!room || !layer || !element) return -1;
    element->id = Layer_TakeElementId();
    Layer_LinkElement(room, layer, element, false);
    if (createRuntime) LayerElement_Instantiate(room, element);
    return element->id;
}

int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* element, bool createRuntime,
                                bool createLayer) {
    if (!room || !element) return -1;
    // When a layer may be created, only dynamic ones are accepted here. If depth 100 has just a
    // non-dynamic layer, a dynamic one is made beside it; with createLayer false, that non-dynamic
    // layer is used.
    CLayer* layer = Layer_FindAtDepth(room, depth, createLayer);
    if (!layer) {
        if (!createLayer) return -1;
        layer = Layer_CreateDynamic(room, depth);
    }
    return Layer_AddElement(room, layer, element, createRuntime);
}

CLayerElement* LayerElement_FindById(CRoom* room, int32_t id, CLayer** outLayer) {
    if (!room) return nullptr;
    // Remembers the last element found, as the same id is often asked for in a row. A failed
    // search leaves it as it is, and code that removes an element or changes its id must clear it.
    CLayerElement* element = room->lastElement;
    if (!element || element->id != id) {
        CLayerElement** found = Room_ElementsById(room).Find(id);
        element = found ? *found : nullptr;
        if (element) room->lastElement = element;
    }
    // Written on a miss too, as null, but not when the room is null: a caller should set its
    // variable beforehand.
    if (outLayer) *outLayer = element ? element->layer : nullptr;
    return element;
}

// Takes the element out of the maps, the remembered slot, the run-time lists and the layer, in
// that order, and only then gives the record back, since each step still reads from it. The
// element pointer is dead on return, and with destroyInstance set the layer may be too.
void LayerElement_Remove(CRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance) {
    Room_ElementsById(room).Delete(element->id);
    if (room->lastElement == element) room->lastElement = nullptr;
    LayerElement_ReleaseRuntime(room, element);
    // Kept in a local because GiveElement resets the record before the instance is destroyed. Here
    // -1 stands for nothing to destroy.
    int32_t destroyId = -1;
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* e = static_cast<CLayerInstanceElement*>(element);
        // Only the map entry that is this element: a newer element may hold the id now.
        if (CLayerElement** held = room->instanceElementMap.Find(e->instanceId); held && *held == element)
            room->instanceElementMap.Delete(e->instanceId);  // the maps were entered above
        if (e->instance) {
            e->instance->m_instFlags &= ~uint32_t(INSTANCE_ON_LAYER);
            e->instance->m_layer = -1;
        }
        // An element whose instanceId is -14 is removed without a call to destroyInstance.
        if (destroyInstance && e->instanceId != -14) destroyId = e->instanceId;
    }
    UnlinkElement(layer, element);
    GiveElement(element);
    // Last: the destroy events may change this layer.
    if (destroyId != -1) Layer_Services().destroyInstance(destroyId);
}

void LayerElement_Destroy(CRoom* room, int32_t elementId, bool removeEmptyDynamicLayer, bool destroyInstance) {
    CLayer* layer = nullptr;
    CLayerElement* element = LayerElement_FindById(room, elementId, &layer);
    if (!element || !layer) return;
    LayerElement_Remove(room, layer, element, destroyInstance);
    // A destroy event may already have destroyed the layer. Its record stays readable in the pool,
    // and looking its id up tells whether it is still this layer of the room.
    if (removeEmptyDynamicLayer && layer->dynamic && layer->elementCount == 0 && Layer_FindById(room, layer->id) == layer)
        Layer_Destroy(room, layer->id);
}

// The record is neither freed nor taken out of the maps, so the caller must link it elsewhere or
// remove it.
void LayerElement_Unlink(CLayer* layer, CLayerElement* element) {
    UnlinkElement(layer, element);
    element->layer = nullptr;
}

// Moves the element within its layer after the instance was switched on or off: deactivated to the
// end, active to the front. Its id and map entries do not change.
void Layer_RelinkInstance(CLayerInstanceElement* element) {
    CLayer* layer = element->layer;
    if (!layer || !element->instance) return;
    const bool deactivated = (element->instance->m_instFlags & INSTANCE_DEACTIVATED) != 0;
    UnlinkElement(layer, element);
    // UnlinkElement lowered both counts and InsertElementAfter raises neither, so they are
    // restored here.
    ++layer->elementCount;
    ++layer->instanceElementCount;
    // elementsLast is read after the unlinking, so it cannot be the element itself.
    InsertElementAfter(layer, deactivated ? layer->elementsLast : nullptr, element);
}

// A sequence is also entered in the room's id list; for other kinds only the mark is set.
void LayerElement_Instantiate(CRoom* room, CLayerElement* element) {
    element->runtimeCreated = true;
    if (element->kind == LAYER_ELEMENT_SEQUENCE) room->sequenceElementIds.push_back(uint32_t(element->id));
}
void LayerElement_ReleaseRuntime(CRoom* room, CLayerElement* element) {
    element->runtimeCreated = false;
    if (element->kind != LAYER_ELEMENT_SEQUENCE) return;
    // The last id fills the gap, so the order that Room_BuildLayerLists gave the list is not kept.
    auto& ids = room->sequenceElementIds;
    if (auto at = std::find(ids.begin(), ids.end(), uint32_t(element->id)); at != ids.end()) {
        *at = ids.back();
        ids.pop_back();
    }
    // Called whether or not the id was listed. It needs the element's fields, so it has to come
    // before the record is given back.
    Layer_Services().releaseSequence(static_cast<CLayerSequenceElement*>(element)->sequenceInstanceId, element->id);
}

TOLVANE_NEEDS_TABLE(LayerServices, Layer_Services, "Layer service", LAYER_SERVICES)

// ---- The target room --------------------------------------------------------------------------

CRoom* Layer_GetTargetRoom(CRoom* current) {
    if (g_LayerTargetRoom == -1) return current;
    // A live room that is not persistent is passed over, and the target is then its pattern. If
    // there is no pattern either, the current room is used.
    if (CRoom* live = Layer_Services().liveRoom(g_LayerTargetRoom); live && live->persistent) return live;
    if (CRoom* pattern = Room_Pattern(g_LayerTargetRoom)) return pattern;
    return current;
}

// ---- Instances on layers ----------------------------------------------------------------------

namespace {
// An instance on a layer is drawn and ordered at the layer's depth.
void TakeLayer(CInstance* instance, const CLayer* layer) {
    instance->m_layer = layer->id;
    instance->m_instFlags |= INSTANCE_ON_LAYER;
    // With the layer's depth written back, Layer_ApplyInstanceDepthChange sees no change until
    // something sets another depth, provided a float holds the value exactly.
    instance->m_depth = float(layer->depth);
}
}  // namespace

void Room_AddInstanceToLayer(CRoom* room, CInstance* instance, CLayer* layer) {
    if (!room || !layer) return;
    if (CLayerElement** found = Room_InstanceElements(room).Find(instance->m_id)) {
        auto* held = static_cast<CLayerInstanceElement*>(*found);
        // Already bound, perhaps on another layer: nothing moves. To change layers this way the
        // instance must first be taken off with Room_RemoveInstanceFromLayer.
        if (held->instance == instance) {
            g_DebugConsole->Output("Attempting to add instance %d multiple times to a layer\n", instance->m_id);
            return;
        }
        if (!held->instance && held->layer == layer) {
            // The element the room data made for this instance: it keeps its id and its place.
            held->instance = instance;
            held->runtimeCreated = true;
            TakeLayer(instance, layer);
            // The element was listed while it had no instance, so its place does not reflect the
            // deactivated state. The instance is bound above because Layer_RelinkInstance returns
            // early without one.
            if (instance->m_instFlags & INSTANCE_DEACTIVATED) Layer_RelinkInstance(held);
            return;
        }
        // An instance has one element per room; a stale one (a carried copy taking over, or a
        // room-data element on another layer) goes.
        LayerElement_Remove(room, held->layer, held, false);
    }
    auto* element = static_cast<CLayerInstanceElement*>(LayerElement_New(LAYER_ELEMENT_INSTANCE));
    element->instanceId = instance->m_id;
    element->instance = instance;
    element->id = Layer_TakeElementId();
    Layer_LinkElement(room, layer, element, (instance->m_instFlags & INSTANCE_IN_INACTIVE_LIST) != 0);
    TakeLayer(instance, layer);
}

void Room_RemoveInstanceFromLayer(CRoom* room, CInstance* instance) {
    CLayerElement** found = Room_InstanceElements(room).Find(instance->m_id);
    // Another instance may hold the element under the same id. That element stays, while the flag
    // and layer of the instance passed in are cleared in either case.
    if (found && static_cast<CLayerInstanceElement*>(*found)->instance == instance) {
        CLayerElement* element = *found;
        // Read now, since the element is reset by the removal.
        CLayer* layer = element->layer;
        LayerElement_Remove(room, layer, element, false);
        // A dynamic layer exists only for what it holds.
        if (layer && layer->dynamic && layer->elementCount == 0 && Layer_FindById(room, layer->id) == layer)
            Layer_Destroy(room, layer->id);
    }
    instance->m_instFlags &= ~uint32_t(INSTANCE_ON_LAYER);
    instance->m_layer = -1;
}

// ---- Depth changes ----------------------------------------------------------------------------

namespace {

// Null puts the layer at the front. Raises the count that UnlinkLayer lowered and leaves the map
// alone, so the two together move a layer.
void LinkLayerAfter(CRoom* room, CLayer* after, CLayer* layer) {
    layer->prev = after;
    layer->next = after ? after->next : room->layersFirst;
    (layer->next ? layer->next->prev : room->layersLast) = layer;
    (after ? after->next : room->layersFirst) = layer;
    ++room->layerCount;
}

bool InInactiveList(const CLayerElement* e) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    const CInstance* instance = static_cast<const CLayerInstanceElement*>(e)->instance;
    return instance && (instance->m_instFlags & INSTANCE_IN_INACTIVE_LIST);
}
// Goes by the inactive list and not by the deactivated flag that IsActiveInstanceElement reads. An
// element without an instance is neither leading nor inactive, and so falls among the other
// elements.
bool IsLeadingInstance(const CLayerElement* e) {
    return e->kind == LAYER_ELEMENT_INSTANCE && static_cast<const CLayerInstanceElement*>(e)->instance &&
           !InInactiveList(e);
}

// Puts the run first..last (already linked among themselves) after `after` (null: at the front).
void SpliceRun(CLayer* layer, CLayerElement* after, CLayerElement* first, CLayerElement* last) {
    // An empty run is passed as null and changes nothing. The counts and the elements' layer
    // pointers are for the caller to set.
    if (!first) return;
    CLayerElement* next = after ? after->next : layer->elementsFirst;
    first->prev = after;
    last->next = next;
    (after ? after->next : layer->elementsFirst) = first;
    (next ? next->prev : layer->elementsLast) = last;
}

// The moving layer's elements join the target, keeping active instances in front and instances
// of the inactive list at the back; the moving layer goes back to the pool.
void MergeLayer(CRoom* room, CLayer* moving, CLayer* target) {
    // Done while the old list is still whole. The elements keep their ids, so their map entries
    // stay right without being touched.
    for (CLayerElement* e = moving->elementsFirst; e; e = e->next) {
        if (e->kind == LAYER_ELEMENT_INSTANCE)
            if (CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance) instance->m_layer = target->id;
        e->layer = target;
    }
    // Three runs: leading active instances, the other elements, then from the first inactive one.
    CLayerElement* lead = moving->elementsFirst;
    // For A1 A2 B1 X1, with A active, B a background and X inactive, the runs become A1 to A2, B1
    // to B1, and X1 to X1.
    CLayerElement* leadEnd = nullptr;
    for (CLayerElement* e = lead; e && IsLeadingInstance(e); e = e->next) leadEnd = e;
    CLayerElement* middle = leadEnd ? leadEnd->next : moving->elementsFirst;
    CLayerElement* tail = middle;
    while (tail && !InInactiveList(tail)) tail = tail->next;
    CLayerElement* middleEnd = tail ? tail->prev : moving->elementsLast;
    // No other elements lie between the two runs. middleEnd would then point at the last leading
    // instance, so both ends are cleared.
    if (middle == tail) middle = middleEnd = nullptr;
    CLayerElement* tailEnd = tail ? moving->elementsLast : nullptr;
    if (leadEnd) {
        lead->prev = nullptr;
        leadEnd->next = nullptr;
    } else {
        // lead still points at the first element of the list, which belongs to another run; null
        // makes SpliceRun skip it.
        lead = nullptr;
    }

    // The front goes first so that the search for the middle's place walks past the instances just
    // added. A1 A2 B1 X1 merged into T1 C1 Y1 gives A1 A2 T1 B1 C1 X1 Y1, with T1 active, C1 a
    // background and Y1 inactive.
    SpliceRun(target, nullptr, lead, leadEnd);
    if (middle) {
        CLayerElement* after = nullptr;
        for (CLayerElement* e = target->elementsFirst; e && IsLeadingInstance(e); e = e->next) after = e;
        middle->prev = nullptr;
        middleEnd->next = nullptr;
        SpliceRun(target, after, middle, middleEnd);
    }
    if (tail) {
        CLayerElement* before = target->elementsFirst;
        while (before && !InInactiveList(before)) before = before->next;
        tail->prev = nullptr;
        tailEnd->next = nullptr;
        SpliceRun(target, before ? before->prev : target->elementsLast, tail, tailEnd);
    }
    target->elementCount += moving->elementCount;
    target->instanceElementCount += moving->instanceElementCount;
    // The elements belong to the target now, so the record must not point at them when it goes
    // back to the pool.
    moving->elementsFirst = moving->elementsLast = nullptr;
    moving->elementCount = 0;
    moving->instanceElementCount = 0;
    UnlinkLayer(room, moving);
    room->layerMap.Delete(moving->id);
    LayerPool_Free(moving);
}

}  // namespace

// Moves the layer to its sorted place, under the same id and map entry. With mergeDynamic, a
// dynamic layer that meets another of the new depth is dissolved into it, so the caller must not
// use the layer pointer afterwards.
void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool mergeDynamic) {
    if (!room || !layer || layer->depth == depth) return;
    bool merge = layer->dynamic && mergeDynamic;
    bool raised = depth > layer->depth;
    layer->depth = depth;
    // Lowered to 50, the last layer of 0, 50, 50, 100 ends right behind the 0. Raised to 50, the
    // first one ends just before the 100.
    if (!raised) {
        // Before every layer of the new depth.
        CLayer* p = layer->prev;
        for (; p && p->depth >= depth; p = p->prev)
            if (merge && p->depth == depth && p->dynamic) return MergeLayer(room, layer, p);
        // Already in place: only the depth value had to change.
        if (layer->prev == p) return;
        UnlinkLayer(room, layer);
        LinkLayerAfter(room, p, layer);
    } else {
        // After every layer of the new depth.
        CLayer* n = layer->next;
        for (; n && n->depth <= depth; n = n->next)
            if (merge && n->depth == depth && n->dynamic) return MergeLayer(room, layer, n);
        if (layer->next == n) return;
        UnlinkLayer(room, layer);
        LinkLayerAfter(room, n ? n->prev : room->layersLast, layer);
    }
}

namespace {
// A non-dynamic layer of that depth is passed over, and a dynamic one is made beside it if there
// is none.
CLayer* LayerAtDepth(CRoom* room, int32_t depth) {
    CLayer* layer = Layer_FindAtDepth(room, depth, true);
    return layer ? layer : Layer_CreateDynamic(room, depth);
}
}  // namespace

void Layer_ApplyInstanceDepthChange(CRoom* room, CInstance* instance) {
    if (!room || !instance || !(instance->m_instFlags & INSTANCE_ON_LAYER)) return;
    CLayer* layer = Layer_FindById(room, instance->m_layer);
    if (!layer) return;
    int32_t depth = Layer_DepthOf(instance->m_depth);
    // Fractions do not count: at layer depth 10, an instance depth of 10.6 is cut to 10, and the
    // instance stays where it is.
    if (depth == layer->depth) return;
    // A small step of the only instance of a dynamic layer carries the layer along.
    if (std::fabs(double(instance->m_depth) - double(layer->depth)) < 20.0 && layer->dynamic &&
        layer->elementCount == 1) {
        // From layer depth 100, a change to 115 moves the layer itself, with the element and its
        // id kept. At 120 the distance is no longer below 20, and the instance goes to a layer of
        // that depth.
        CLayerElement** found = Room_InstanceElements(room).Find(instance->m_id);
        if (found && *found == layer->elementsFirst) Layer_SetDepth(room, layer, depth, true);
        return;
    }
    CLayerElement** found = Room_InstanceElements(room).Find(instance->m_id);
    auto* element = found ? static_cast<CLayerInstanceElement*>(*found) : nullptr;
    CLayer* from = element ? element->layer : nullptr;
    // The quick way below reuses the element, which needs the map entry to be bound to this very
    // instance and to be on a layer. Otherwise the instance is taken off and added in the ordinary
    // way.
    if (!element || element->instance != instance || element->instanceId != instance->m_id || !from) {
        Room_RemoveInstanceFromLayer(room, instance);
        Room_AddInstanceToLayer(room, instance, LayerAtDepth(room, depth));
        return;
    }
    // The element goes and comes back as Room_RemoveInstanceFromLayer and Room_AddInstanceToLayer
    // would have it (a new element id, the new layer's front or, for an instance of the inactive
    // list, its end), the record kept rather than given back and taken again: most changes of
    // depth are of instances just made (drops drawn at random depths), every step.
    Room_ElementsById(room).Delete(element->id);
    if (room->lastElement == element) room->lastElement = nullptr;
    UnlinkElement(from, element);
    instance->m_instFlags &= ~uint32_t(INSTANCE_ON_LAYER);
    instance->m_layer = -1;
    // The element is already unlinked, so it survives the layer. This comes before the target is
    // sought: the pool hands out the last record first, so a new target may reuse this very
    // record, and `from` must not be read again.
    if (from->dynamic && from->elementCount == 0 && Layer_FindById(room, from->id) == from) Layer_Destroy(room, from->id);
    CLayer* target = LayerAtDepth(room, depth);
    *element = CLayerInstanceElement();
    // The assignment above reset every field, so these are set again. The entry under the
    // instance's id still points at this record, which is why LinkElementOnly is enough.
    element->kind = LAYER_ELEMENT_INSTANCE;
    element->instanceId = instance->m_id;
    element->instance = instance;
    element->id = Layer_TakeElementId();
    LinkElementOnly(room, target, element, (instance->m_instFlags & INSTANCE_IN_INACTIVE_LIST) != 0);
    TakeLayer(instance, target);
}

void Room_ReplaceForDepth(CRoom* room, CInstance* instance) { Layer_ApplyInstanceDepthChange(room, instance); }

// Gives -1 when there is no room, no element for the id, or no layer for the element.
int32_t Room_FindInstanceLayerId(CRoom* room, int32_t instanceId) {
    if (!room) return -1;
    CLayerElement** found = Room_InstanceElements(room).Find(instanceId);
    return found && (*found)->layer ? (*found)->layer->id : -1;
}

// After the room's instances are bound: the elements the room data made for instances that
// were never created go, and the sequence phase gets its elements in layer order.
void Room_BuildLayerLists(CRoom* room) {
    // Cleared because the walk below enters each sequence element again; otherwise ids already
    // listed would appear twice.
    room->sequenceElementIds.clear();
    for (CLayer* layer = room->layersFirst; layer;) {
        // Read before the layer can be destroyed, as the links are gone once the record is reset.
        // The same holds for `following` in the inner loop.
        CLayer* next = layer->next;
        bool removed = false;
        for (CLayerElement* e = layer->elementsFirst; e;) {
            CLayerElement* following = e->next;
            if (e->kind == LAYER_ELEMENT_INSTANCE && !static_cast<CLayerInstanceElement*>(e)->instance) {
                LayerElement_Remove(room, layer, e, false);
                removed = true;
            } else if (e->kind == LAYER_ELEMENT_SEQUENCE) {
                room->sequenceElementIds.push_back(uint32_t(e->id));
            }
            e = following;
        }
        // Only a dynamic layer emptied by this walk goes; one that was empty before it stays.
        if (removed && layer->dynamic && layer->elementCount == 0) Layer_Destroy(room, layer->id);
        layer = next;
    }
}

int32_t LayerPool_AllocatedCount() { return s_poolAllocated; }
// Every layer and element pointer is dead after this, so the rooms must have let go of theirs. The
// next use builds new pools that start from their first block sizes.
void LayerPool_FreeAll() {
    delete s_pools;
    s_pools = nullptr;
    s_poolAllocated = 0;
}
