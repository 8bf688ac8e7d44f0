// Live rooms in saved games: the room record with its settings, legacy backgrounds, views and
// tiles, its layers with the elements that can be saved, and the instances of both lists.
// Reading builds new rooms aside and checks every count against what the buffer still holds; a
// record that is cut short or corrupt leaves nothing behind, so the game's rooms are only
// replaced by a saved game that read completely.
#include "Room_Save.h"
#include "Room_SaveRecord.h"

#include <string>
#include <unordered_set>

#include "Background_Main.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_String.h"
#include "IBuffer.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Room_Tilemap.h"

namespace {

using Reader = SaveRecordReader;

// The text that stands for a missing one.
constexpr const char* kNoText = "\x04";

// The order of the calls on this is the saved format: no field carries a tag, so a change to a
// write needs the same change in ReadLayer or ReadRoom. Numbers pass through a double, which holds
// any 32-bit integer or float exactly. A Bool takes a full S32, which the record sizes given to
// Count rely on.
struct Writer {
    IBuffer* b;
    void Put(int32_t type, double n) {
        RValue v;
        RValue_InitReal(&v, n);
        b->Write(type, &v);
    }
    void S32(int32_t n) { Put(BUFFER_S32, n); }
    void U32(uint32_t n) { Put(BUFFER_U32, n); }
    void F32(float n) { Put(BUFFER_F32, n); }
    void Bool(bool n) { S32(n ? 1 : 0); }
    void Text(const char* text) {
        RValue v;
        RValue_InitUndefined(&v);
        // Null and the empty string are both written as kNoText, so they can't be told apart when
        // read. A layer or tilemap name of either sort comes back as null.
        RValue_SetString(&v, text && *text ? text : kNoText);
        b->Write(BUFFER_STRING, &v);
        RValue_Free(&v);
    }
};


// Element names are never owned by their elements; those read from saved games live here.
const char* KeepName(const std::string& name) {
    // The set never shrinks, and its strings do not move when it rehashes, so the pointer given
    // out stays valid after later inserts. Equal names share one entry, so loading the same game
    // repeatedly does not add to it.
    static std::unordered_set<std::string> names;
    return names.insert(name).first->c_str();
}

// A layer script value as a saved number: objects (method values, effects) do not survive.
int32_t SavedNumber(const RValue* value) {
    // Kept to the number kinds so that an object is never converted to a number. It is saved as
    // -1, and ReadLayer hands that -1 to the setters like any other number.
    switch (RValue_Kind(value)) {
        case KIND_NUMBER: case KIND_INT32: case KIND_INT64: case KIND_BOOL: return RValue_ToInt32(value);
        default: return -1;
    }
}

// Collects first because the count is written ahead of the records. The cast is not checked, so T
// has to be the class that belongs to kind. List order is kept.
template <typename T>
std::vector<const T*> ElementsOf(const CLayer* layer, uint32_t kind) {
    std::vector<const T*> out;
    for (const CLayerElement* e = layer->elementsFirst; e; e = e->next)
        if (e->kind == kind) out.push_back(static_cast<const T*>(e));
    return out;
}

// After the layer's own fields come four groups, each a count and its records: backgrounds,
// tilemaps, sprites, tiles. Elements of other kinds are not written. Instances are saved with the
// room and find their layer again by its id in CRoom_TakeInSaved. Element ids are not written
// either, as AddElement takes new ones.
void WriteLayer(Writer& w, const CLayer* layer) {
    w.S32(layer->id);
    w.Text(layer->name);
    w.S32(layer->depth);
    w.F32(layer->x);
    w.F32(layer->y);
    w.F32(layer->hspeed);
    w.F32(layer->vspeed);
    w.Bool(layer->visible);
    w.Bool(layer->dynamic);
    w.S32(SavedNumber(&layer->beginScript));
    w.S32(SavedNumber(&layer->endScript));
    w.S32(SavedNumber(&layer->effect));
    w.S32(layer->shaderId);

    const auto backgrounds = ElementsOf<CLayerBackgroundElement>(layer, LAYER_ELEMENT_BACKGROUND);
    w.S32(int32_t(backgrounds.size()));
    for (const CLayerBackgroundElement* e : backgrounds) {
        // An element without data is written as a default record instead of being skipped, since
        // the count above already includes it.
        const BackgroundElementData d = e->data ? *e->data : BackgroundElementData{};
        w.Bool(d.visible);
        w.Bool(d.foreground);
        w.S32(d.sprite);
        w.Bool(d.htiled);
        w.Bool(d.vtiled);
        w.F32(d.xscale);
        w.F32(d.yscale);
        w.Bool(d.stretch);
        w.S32(int32_t(d.blend));
        w.F32(d.alpha);
        w.F32(d.imageIndex);
        w.F32(d.imageSpeed);
        w.S32(d.speedType);
    }
    const auto maps = ElementsOf<CLayerTilemapElement>(layer, LAYER_ELEMENT_TILEMAP);
    w.S32(int32_t(maps.size()));
    for (const CLayerTilemapElement* e : maps) {
        // A map with no cells, or with a size that is not positive, is saved as 0 by 0. The reader
        // works out the number of cells from the saved size, so it must not be told of cells that
        // don't follow.
        const bool cells = e->cells && e->width > 0 && e->height > 0;
        w.S32(e->tileset);
        w.Text(e->name);
        w.F32(e->x);
        w.F32(e->y);
        w.S32(cells ? e->width : 0);
        w.S32(cells ? e->height : 0);
        w.F32(e->frame);
        if (cells)
            for (int64_t i = 0; i < int64_t(e->width) * e->height; ++i) w.U32(e->cells[i]);
        w.U32(e->mask);
    }
    const auto sprites = ElementsOf<CLayerSpriteElement>(layer, LAYER_ELEMENT_SPRITE);
    w.S32(int32_t(sprites.size()));
    for (const CLayerSpriteElement* e : sprites) {
        w.S32(e->sprite);
        w.F32(e->imageSpeed);
        w.S32(e->speedType);
        w.F32(e->xscale);
        w.F32(e->yscale);
        w.F32(e->angle);
        w.U32(e->blend);
        w.F32(e->alpha);
        w.F32(e->x);
        w.F32(e->y);
    }
    const auto tiles = ElementsOf<CLayerTileElement>(layer, LAYER_ELEMENT_TILE);
    w.S32(int32_t(tiles.size()));
    for (const CLayerTileElement* e : tiles) {
        w.Bool(e->visible);
        w.S32(e->sprite);
        w.F32(e->x);
        w.F32(e->y);
        w.S32(e->width);
        w.S32(e->height);
        w.F32(e->xscale);
        w.F32(e->yscale);
        w.F32(e->angle);
        w.U32(e->blend);
        w.F32(e->alpha);
        w.S32(e->left);
        w.S32(e->top);
    }
}

// The saved game holds no element ids, so an element gets the next free one here. Once linked it
// belongs to the layer and goes when the room's layers are freed.
void AddElement(CRoom* room, CLayer* layer, CLayerElement* element) {
    element->id = Layer_TakeElementId();
    Layer_LinkElement(room, layer, element, false);
}

// One saved layer into the room; false when the record is cut short or corrupt.
bool ReadLayer(Reader& r, CRoom* room) {
    // Read before the layer exists, so a record cut short here returns with nothing to free.
    const int32_t id = r.S32();
    const std::string name = r.Text();
    const int32_t depth = r.S32();
    if (!r.ok || Layer_FindById(room, id)) return false;  // two layers of one id: corrupt
    CLayer* layer = Layer_Create(nullptr, depth, name == kNoText ? nullptr : name.c_str());
    // The saved id replaces the one from Layer_Create, because the saved instances name their
    // layer by it.
    layer->id = id;
    Layer_NoteRoomLayerId(id);
    Layer_InsertByDepth(room, layer);  // from here the room frees it
    layer->x = r.F32();
    layer->y = r.F32();
    layer->hspeed = r.F32();
    layer->vspeed = r.F32();
    layer->visible = r.Bool();
    layer->dynamic = r.Bool();
    RValue number;
    // One RValue serves the three values in turn. It only ever holds a real, which owns nothing,
    // so it needs no free between uses.
    RValue_InitReal(&number, r.S32());
    layer->SetBeginScript(&number);
    RValue_InitReal(&number, r.S32());
    layer->SetEndScript(&number);
    RValue_InitReal(&number, r.S32());
    Layer_SetFX(layer, &number);
    layer->shaderId = r.S32();

    // 52 is the size of one record: 13 fields of 4 bytes. A new field has to raise it. If the
    // buffer runs out part way, r.ok ends the loop and the last line returns false.
    for (int32_t n = r.Count(52); n > 0 && r.ok; --n) {
        auto* e = static_cast<CLayerBackgroundElement*>(LayerElement_New(LAYER_ELEMENT_BACKGROUND));
        e->data = new BackgroundElementData();
        BackgroundElementData& d = *e->data;
        d.visible = r.Bool();
        d.foreground = r.Bool();
        d.sprite = r.S32();
        d.htiled = r.Bool();
        d.vtiled = r.Bool();
        d.xscale = r.F32();
        d.yscale = r.F32();
        d.stretch = r.Bool();
        d.blend = uint32_t(r.S32());
        d.alpha = r.F32();
        d.imageIndex = r.F32();
        d.imageSpeed = r.F32();
        d.speedType = r.S32();
        AddElement(room, layer, e);
    }
    for (int32_t n = r.Count(32); n > 0 && r.ok; --n) {
        auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
        // Linked before its fields are read, unlike the other kinds, because the checks below can
        // return in the middle. The element then already belongs to the layer and is freed with
        // the room.
        AddElement(room, layer, e);
        e->tileset = r.S32();
        const std::string mapName = r.Text();
        e->name = mapName == kNoText ? nullptr : KeepName(mapName);
        e->x = r.F32();
        e->y = r.F32();
        const int32_t width = r.S32(), height = r.S32();
        e->frame = r.F32();
        const int64_t cells = int64_t(width) * height;
        // Checked before any memory is taken for the cells, at 4 bytes a cell: a map of 100 by 50
        // needs 20000 bytes still in the buffer. The size is put into the element only after this.
        if (!r.ok || width < 0 || height < 0 || cells * 4 > r.Left()) return false;
        e->width = width;
        e->height = height;
        // A map saved as 0 by 0 gets a null pointer, the state WriteLayer saw as having no cells.
        e->cells = cells > 0 ? Tilemap_AllocCells(width, height) : nullptr;
        if (cells > 0 && !e->cells) return false;
        for (int64_t i = 0; i < cells; ++i) e->cells[i] = r.U32();
        e->mask = r.U32();
    }
    // Ten fields of 4 bytes make the 40. The frame an animation had reached is not one of them.
    for (int32_t n = r.Count(40); n > 0 && r.ok; --n) {
        auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(LAYER_ELEMENT_SPRITE));
        e->sprite = r.S32();
        e->imageSpeed = r.F32();
        e->speedType = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->angle = r.F32();
        e->blend = r.U32();
        e->alpha = r.F32();
        e->x = r.F32();
        e->y = r.F32();
        AddElement(room, layer, e);  // restarts at frame 0
    }
    // Thirteen fields of 4 bytes, as for backgrounds, though the fields differ.
    for (int32_t n = r.Count(52); n > 0 && r.ok; --n) {
        auto* e = static_cast<CLayerTileElement*>(LayerElement_New(LAYER_ELEMENT_TILE));
        e->visible = r.Bool();
        e->sprite = r.S32();
        e->x = r.F32();
        e->y = r.F32();
        e->width = r.S32();
        e->height = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->angle = r.F32();
        e->blend = r.U32();
        e->alpha = r.F32();
        e->left = r.S32();
        e->top = r.S32();
        AddElement(room, layer, e);
    }
    return r.ok;
}

// An instance read aside: it is in no id table, list or layer until the room is taken in.
CInstance* ReadInstance(IBuffer* b) {
    // Made as a bare instance that LoadFromBuffer then fills, so its object is known only after
    // part of the record was read.
    CInstance* instance = GC_MakeOldestRoot([] { return new CInstance(0, 0, 0, -1, false); });
    bool ok = false;
    try {
        ok = instance->LoadFromBuffer(b, false);
    } catch (...) {  // a corrupt value reported as an error
        // The object is set once the load got that far, and it must not keep a pointer to a
        // deleted instance. Both the object and the collector let go of it before the delete. The
        // error then goes on to AllOrNothing, which drops the rest of the room.
        if (instance->m_object) instance->m_object->RemoveInstance(instance);
        GC_ForgetRemembered(instance);
        delete instance;
        throw;
    }
    if (ok) return instance;
    if (instance->m_object) instance->m_object->RemoveInstance(instance);
    GC_ForgetRemembered(instance);
    delete instance;
    return nullptr;
}

// The same three steps as after a failed ReadInstance, in the same order. The list is cleared at
// the end, as its pointers are no longer valid.
void DropInstances(std::vector<CInstance*>& list) {
    for (CInstance* instance : list) {
        if (instance->m_object) instance->m_object->RemoveInstance(instance);
        GC_ForgetRemembered(instance);
        delete instance;
    }
    list.clear();
}

// A room read aside; its instances belong to nobody else yet.
void DropRoom(CRoom* room) {
    // Until CRoom_TakeInSaved runs, no instance has been put into these layers, so freeing them
    // leaves the instances to the two lists, which are dropped next.
    Room_FreeLayers(room, false);
    DropInstances(room->active);
    DropInstances(room->inactive);
    delete room;
}

}  // namespace

void CRoom_Serialise(const CRoom* room, IBuffer* buffer) {
    // Reported before the first write, so nothing of this room is in the buffer at that point.
    if (room->physicsWorld) Error_ReportText("ERROR: game_save unavailable for rooms using physics");
    Writer w{buffer};
    w.Text(room->caption.c_str());
    w.S32(room->width);
    w.S32(room->height);
    w.S32(room->speed);
    w.Bool(room->persistent);
    w.U32(room->backgroundColour);
    w.Bool(room->showBackgroundColour);
    w.Text(nullptr);  // the creation code is compiled: no text
    // No count is written for the backgrounds or the views. The reader fills as many as a new
    // CRoom has, so a change to either array's size changes the saved format.
    for (const RoomBackground& g : room->backgrounds) {
        w.Bool(g.visible);
        w.Bool(g.foreground);
        w.S32(g.index);
        w.F32(g.x);
        w.F32(g.y);
        w.Bool(g.htiled);
        w.Bool(g.vtiled);
        w.F32(g.hspeed);
        w.F32(g.vspeed);
        w.F32(g.xscale);
        w.F32(g.yscale);
        w.S32(int32_t(g.blend));
        w.F32(g.alpha);
    }
    w.Bool(room->enableViews);
    for (const RoomView& v : room->views) {
        w.Bool(v.visible);
        // The view rectangle is saved in whole units: a viewX of 10.75 is written as 10 and comes
        // back as 10.0.
        for (float f : {v.viewX, v.viewY, v.viewW, v.viewH}) w.S32(int32_t(f));
        for (int32_t n : {v.portX, v.portY, v.portW, v.portH}) w.S32(n);
        w.F32(v.angle);
        for (int32_t n : {v.borderH, v.borderV, v.speedH, v.speedV, v.object, v.surface, v.camera}) w.S32(n);
    }
    w.S32(int32_t(room->tiles.size()));
    for (const RoomTileData& t : room->tiles) {
        w.F32(t.x);
        w.F32(t.y);
        for (int32_t n : {t.background, t.left, t.top, t.width, t.height}) w.S32(n);
        w.F32(t.depth);
        w.S32(t.id);
        w.F32(t.xscale);
        w.F32(t.yscale);
        w.S32(int32_t(t.blend));
        w.F32(t.alpha);
        w.Bool(true);  // legacy tiles of a live room are all shown
    }
    // The count comes from the field but the records from the list, so layerCount has to match the
    // list's length. Otherwise the reader would take a layer for the instance count that follows,
    // or the reverse.
    w.S32(room->layerCount);
    for (const CLayer* layer = room->layersFirst; layer; layer = layer->next) WriteLayer(w, layer);
    // Active ones first, then inactive. The reader depends on this order, as an instance's list is
    // known only from which group it stands in.
    for (const std::vector<CInstance*>* list : {&room->active, &room->inactive}) {
        w.S32(int32_t(list->size()));
        for (CInstance* instance : *list) instance->SaveToBuffer(buffer);
    }
}

namespace {
bool ReadRoom(Reader& r, CRoom* room);

// Runs read; when it fails or a corrupt value is reported, undo runs and the position goes back.
template <typename Read, typename Undo>
bool AllOrNothing(IBuffer* buffer, Read read, Undo undo) {
    // The position belongs to the buffer, so putting it back undoes what read consumed through any
    // reader on it. Undo runs at most once, on a false result or on an exception, and an exception
    // is passed on after the cleanup.
    const int32_t start = buffer->m_position;
    bool ok = false;
    try {
        ok = read();
    } catch (...) {
        undo();
        buffer->m_position = start;
        throw;
    }
    if (!ok) {
        undo();
        buffer->m_position = start;
    }
    return ok;
}
}  // namespace

CRoom* CRoom_DeSerialise(IBuffer* buffer) {
    Reader r{buffer};
    auto* room = new CRoom();
    CRoom* read = room;
    // The answer is not looked at because undo sets read to null, which is what the caller gets
    // for a failed record. On success the room belongs to the caller. If an error is thrown, the
    // room is already dropped when it leaves here.
    AllOrNothing(buffer, [&] { return ReadRoom(r, room); }, [&] {
        DropRoom(room);
        read = nullptr;
    });
    return read;
}

namespace {
bool ReadRoom(Reader& r, CRoom* room) {
    // Instances are read from the buffer itself, not through r, so a failure there does not touch
    // r.ok and has to be set by hand below. Both move the same position, so their reads follow on
    // from each other.
    IBuffer* buffer = r.b;
    room->caption = r.Text();
    room->width = r.S32();
    room->height = r.S32();
    room->speed = r.S32();
    room->persistent = r.Bool();
    room->backgroundColour = r.U32();
    room->showBackgroundColour = r.Bool();
    r.Text();  // creation code text: the code is compiled
    for (RoomBackground& g : room->backgrounds) {
        g.visible = r.Bool();
        g.foreground = r.Bool();
        g.index = r.S32();
        g.x = r.F32();
        g.y = r.F32();
        g.htiled = r.Bool();
        g.vtiled = r.Bool();
        g.hspeed = r.F32();
        g.vspeed = r.F32();
        g.xscale = r.F32();
        g.yscale = r.F32();
        g.blend = uint32_t(r.S32());
        g.alpha = r.F32();
    }
    room->enableViews = r.Bool();
    for (RoomView& v : room->views) {
        v.visible = r.Bool();
        // The fields are written through their addresses to keep the order of CRoom_Serialise. The
        // rectangle was saved as whole numbers and is turned back into floats.
        for (float* f : {&v.viewX, &v.viewY, &v.viewW, &v.viewH}) *f = float(r.S32());
        for (int32_t* n : {&v.portX, &v.portY, &v.portW, &v.portH}) *n = r.S32();
        v.angle = r.F32();
        for (int32_t* n : {&v.borderH, &v.borderV, &v.speedH, &v.speedV, &v.object, &v.surface, &v.camera}) *n = r.S32();
    }
    // Fourteen values of 4 bytes, counting the visible flag that is read and thrown away. The
    // reserve below relies on this check to keep a corrupt count from asking for a huge block.
    const int32_t tiles = r.Count(56);
    room->tiles.reserve(size_t(tiles));
    for (int32_t i = 0; i < tiles && r.ok; ++i) {
        RoomTileData t;
        t.x = r.F32();
        t.y = r.F32();
        for (int32_t* n : {&t.background, &t.left, &t.top, &t.width, &t.height}) *n = r.S32();
        t.depth = r.F32();
        t.id = r.S32();  // the saved id: the tile counter does not move
        t.xscale = r.F32();
        t.yscale = r.F32();
        t.blend = uint32_t(r.S32());
        t.alpha = r.F32();
        r.S32();  // visible
        room->tiles.push_back(t);
    }
    // The index of the last tile: three tiles give 2, and none give -1.
    room->lastAddedTile = int32_t(room->tiles.size()) - 1;
    // A layer without elements takes 64 bytes beside its name, twelve numbers and four counts, so
    // 60 is a lower bound that no whole layer falls under.
    const int32_t layers = r.Count(60);
    for (int32_t i = 0; i < layers && r.ok; ++i) r.ok = ReadLayer(r, room);
    for (std::vector<CInstance*>* list : {&room->active, &room->inactive}) {
        const int32_t count = r.Count(64);
        for (int32_t i = 0; i < count && r.ok; ++i) {
            CInstance* instance = ReadInstance(buffer);
            if (!instance) {
                r.ok = false;
                break;
            }
            // The flag has to agree with the list the instance is in, so it is set here from the
            // group being read.
            if (list == &room->inactive) instance->m_instFlags |= INSTANCE_IN_INACTIVE_LIST;
            // Added only once it has been read in full, so the lists never hold a null. From here
            // DropRoom frees it if a later record fails.
            list->push_back(instance);
        }
    }
    return r.ok;
}
}  // namespace

void CRoom_TakeInSaved(CRoom* room, bool isCurrent) {
    // Instances of any other room stay out of the object lists, the id table and their layers.
    if (!isCurrent) return;
    for (std::vector<CInstance*>* list : {&room->active, &room->inactive}) {
        for (CInstance* instance : *list) {
            const bool active = list == &room->active;
            // Only active instances go into their object's list. Inactive ones still get their id
            // registered and a place in a layer below.
            if (active && instance->m_object) instance->m_object->AddInstance(instance);
            Instance_AddId(instance);
            CLayer* layer = Layer_FindById(room, instance->m_layer);
            // The instance names a layer that this room does not have. It is then placed by depth:
            // on a layer found at that depth, or on a dynamic one made for it.
            if (!layer) {
                const int32_t depth = Layer_DepthOf(instance->m_depth);
                layer = Layer_FindAtDepth(room, depth, true);
                if (!layer) layer = Layer_CreateDynamic(room, depth);
            }
            Room_AddInstanceToLayer(room, instance, layer);
        }
    }
}

void Room_WriteSaved(IBuffer* buffer, const std::vector<CRoom*>& rooms) {
    Writer w{buffer};
    // A room's place in the list is its index, so empty places are written too, as a lone 0. A
    // list of null, a room, null gives the count 3, then the two id counters, then 0, 1 with the
    // room's record, and 0.
    w.S32(int32_t(rooms.size()));
    w.S32(g_InstanceLastId);
    w.S32(Room_LastTileId());
    for (const CRoom* room : rooms) {
        w.Bool(room != nullptr);
        if (room) CRoom_Serialise(room, buffer);
    }
}

// Whatever is still in the list belongs to this object. Code that takes a room over must clear its
// entry, or the room is dropped here while in use.
SavedRooms::~SavedRooms() {
    for (CRoom* room : rooms)
        if (room) DropRoom(room);
}


namespace {
void DropAll(SavedRooms* out) {
    for (CRoom* room : out->rooms)
        if (room) DropRoom(room);
    // Cleared so that the destructor, or a second call, does not drop the same rooms again.
    out->rooms.clear();
}
bool ReadRooms(IBuffer* buffer, SavedRooms* out);
}  // namespace

bool Room_ReadSaved(IBuffer* buffer, SavedRooms* out) {
    // Rooms from an earlier read are dropped first, so the list never mixes two saved games. On
    // failure it ends up empty, but the two id counters are not put back: use them only after a
    // true result.
    DropAll(out);
    return AllOrNothing(buffer, [&] { return ReadRooms(buffer, out); }, [&] { DropAll(out); });
}

namespace {
bool ReadRooms(IBuffer* buffer, SavedRooms* out) {
    Reader r{buffer};
    // A slot takes at least the 4 bytes of its present flag, which is what bounds the count.
    const int32_t slots = r.Count(4);
    out->lastInstanceId = r.S32();
    out->lastTileId = r.S32();
    for (int32_t i = 0; i < slots && r.ok; ++i) {
        // Read as a number and not with Bool, so that a value such as 2 is taken as a corrupt
        // record instead of as true.
        const int32_t present = r.S32();
        if (!r.ok || (present != 0 && present != 1)) {
            r.ok = false;
            break;
        }
        CRoom* room = nullptr;
        // A slot marked present must give a room. Null from CRoom_DeSerialise fails the whole
        // read, and it has already freed its own part.
        if (present && !(room = CRoom_DeSerialise(buffer))) r.ok = false;
        // The room record does not hold its index, so it comes from the slot's position. That is
        // why null entries are pushed as well.
        if (room) room->index = i;
        if (r.ok) out->rooms.push_back(room);
    }
    return r.ok;
}
}  // namespace
