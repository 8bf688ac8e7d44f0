// The ROOM chunk: room records with their legacy backgrounds, views, placed instances and tiles,
// and the layer records that become each room's pattern layers. Every count, offset and text is
// checked against the file: a record that lies outside it fails the load with a message naming
// the room, rather than being read past the end.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Background_Class.h"
#include "Background_Main.h"
#include "Code_Record.h"
#include "Console.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "MemoryManager.h"
#include "Object_Main.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Room_Tilemap.h"

namespace {

constexpr int32_t kLayerBackground = 1, kLayerInstances = 2, kLayerAssets = 3, kLayerTilemap = 4, kLayerEffect = 6;

// A colour's alpha, its top byte over 255, from a table made when compiled (the same quotients):
// every instance and element has one, and the division would hold up each record's writing.
constexpr std::array<float, 256> kAlphas = [] {
    std::array<float, 256> alphas{};
    for (int i = 0; i < 256; ++i) alphas[size_t(i)] = float(i) / 255.0f;
    return alphas;
}();
[[gnu::always_inline]] inline float Alpha(uint32_t colour) { return kAlphas[colour >> 24]; }

char* CopyText(const char* text) {
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
    std::memcpy(copy, text, n);
    return copy;
}

// Word k of a record whose bytes have been checked to lie inside the file. In line at every use:
// the readers take millions of words a load, and a call each would cost more than the word.
[[gnu::always_inline]] inline int32_t Word(const uint8_t* record, size_t k) { return int32_t(DataFile_U32At(record + 4 * k)); }
[[gnu::always_inline]] inline float Real(const uint8_t* record, size_t k) { return DataFile_F32At(record + 4 * k); }

// A list: count then that many record offsets, each record `size` bytes inside the file. The
// offsets are read in place once every record is checked.
struct RecordList {
    const uint8_t* offsets = nullptr;
    uint32_t count = 0;
    size_t size() const { return count; }
    uint32_t operator[](size_t i) const { return DataFile_U32At(offsets + 4 * i); }
};
bool ReadList(const DataFileView& file, uint32_t at, size_t size, RecordList* out) {
    *out = RecordList{};
    if (at == 0) return true;  // no list: empty
    uint32_t count;
    if (!file.U32(at, &count) || count > (file.size - at - 4) / 4 || !file.Contains(size_t(at) + 4, size_t(count) * 4))
        return false;
    const uint8_t* offsets = file.data + at + 4;
    // Every record lies whole in the file when the lowest is not 0 and the highest ends in it;
    // the span from the lowest to the end of the highest is readied once for all of them.
    uint32_t lowest = UINT32_MAX, highest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = DataFile_U32At(offsets + 4 * size_t(i));
        lowest = std::min(lowest, record);
        highest = std::max(highest, record);
    }
    if (count > 0 && (lowest == 0 || !file.Contains(lowest, size_t(highest - lowest) + size))) return false;
    *out = RecordList{offsets, count};
    return true;
}

// A room's layer records, walked twice: at load to check them (a null pattern), with the same
// failures at the same point of the load, counting the elements whose ids the room takes; and
// when the pattern is first given out, to build its layers with those ids.
struct LayerReader {
    const DataFileView& file;
    CRoom* pattern;
    int32_t roomIndex;
    int32_t nextElementId = 0;  // checking: the elements counted so far
    bool effects = false;       // checking: whether a layer has an effect type or is named for one

    bool Fail(const char* what) {
        return Game_LoadError("Malformed ROOM chunk: %s of room %d lies outside the file\n", what, roomIndex);
    }
    // Checking: counts a layer's elements, refusing a room (layer records can be listed many
    // times over) with more elements than the id counter has ids left.
    bool Count(uint64_t elements) {
        if (elements > uint64_t(INT32_MAX - Layer_NextElementId()) - uint64_t(nextElementId))
            return Game_LoadError("Malformed ROOM chunk: room %d holds more layer elements than there are ids\n",
                                  roomIndex);
        nextElementId += int32_t(elements);
        return true;
    }
    // A text of the file, "" for none; null when it does not lie inside the file.
    const char* Text(DataCursor& at) {
        const char* text = at.String();
        return at.Ok() ? text : nullptr;
    }

    struct Param {
        int32_t kind;
        uint32_t nameAt;
        const char* name;
        const char* value;
    };
    static bool IsImage(const char* value) { return std::strstr(value, ".png") || std::strstr(value, ".jpg"); }

    LayerEffectInfo* EffectInfo(const char* type, const std::vector<Param>& entries, bool singleLayerOnly) {
        std::vector<const Param*> kept;
        for (const Param& p : entries)
            if (p.value && !IsImage(p.value)) kept.push_back(&p);
        // Consecutive entries of one name make one parameter with several values.
        std::vector<std::vector<const Param*>> groups;
        for (const Param* p : kept) {
            if (groups.empty() || groups.back().front()->nameAt != p->nameAt) groups.emplace_back();
            groups.back().push_back(p);
        }
        auto* info = new LayerEffectInfo();
        info->typeName = CopyText(type);
        info->singleLayerOnly = singleLayerOnly;
        info->paramCount = int32_t(groups.size());
        info->params = groups.empty() ? nullptr : new LayerEffectParam[groups.size()];
        for (size_t g = 0; g < groups.size(); ++g) {
            LayerEffectParam& param = info->params[g];
            const Param& first = *groups[g].front();
            param.name = CopyText(first.name);
            param.valueType = first.kind == 2 ? 4 : 1;
            if (param.valueType == 4) {
                auto** texts = new char*[groups[g].size()];
                for (size_t k = 0; k < groups[g].size(); ++k) texts[k] = CopyText(groups[g][k]->value);
                param.values = texts;
                param.valueCount = int32_t(groups[g].size());
                continue;
            }
            std::vector<float> values;
            for (const Param* p : groups[g]) {
                if (p->kind == 1) {
                    // "#AABBGGRR": red first. Anything else gives four zeros.
                    uint32_t v = p->value[0] == '#' ? uint32_t(std::strtoul(p->value + 1, nullptr, 16)) : 0;
                    for (int shift : {0, 8, 16, 24}) values.push_back(float((v >> shift) & 0xFF) / 255.0f);
                } else {
                    values.push_back(std::strtof(p->value, nullptr));
                }
            }
            auto* bytes = new uint8_t[values.size() * 4];
            std::memcpy(bytes, values.data(), values.size() * 4);
            param.values = bytes;
            param.valueCount = int32_t(values.size());
        }
        return info;
    }

    // Elements of an asset list, taken in file order.
    bool Assets(CLayer* layer, uint32_t listAt, uint32_t kind) {
        size_t size = kind == LAYER_ELEMENT_TILE ? 48 : kind == LAYER_ELEMENT_PARTICLE_SYSTEM ? 32 : 44;
        RecordList records;
        if (!ReadList(file, listAt, size, &records)) return Fail("an asset list");
        if (!layer) {
            if (!Count(records.size())) return false;
            // Of the records' fields only the names of the kinds that have one can fail.
            for (size_t k = 0; k < records.size() && kind != LAYER_ELEMENT_TILE; ++k) {
                const char* name;
                if (!file.String(uint32_t(Word(file.data + records[k], 0)), &name)) return Fail("an element name");
            }
            return true;
        }
        LayerElement_Reserve(kind, records.size());
        for (size_t k = 0; k < records.size(); ++k) {
            const uint8_t* r = file.data + records[k];  // the list check found the record whole
            CLayerElement* element = nullptr;
            if (kind == LAYER_ELEMENT_TILE) {
                auto* e = static_cast<CLayerTileElement*>(LayerElement_New(kind));
                e->x = float(Word(r, 0));
                e->y = float(Word(r, 1));
                e->sprite = Word(r, 2);
                e->left = Word(r, 3);
                e->top = Word(r, 4);
                e->width = Word(r, 5);
                e->height = Word(r, 6);
                e->xscale = Real(r, 9);
                e->yscale = Real(r, 10);
                uint32_t colour = uint32_t(Word(r, 11));
                e->blend = colour & 0xFFFFFF;
                e->alpha = Alpha(colour);
                e->visible = true;
                element = e;
            } else {
                const char* name;
                if (!file.String(uint32_t(Word(r, 0)), &name)) return Fail("an element name");
                int32_t asset = Word(r, 1);
                float x = float(Word(r, 2)), y = float(Word(r, 3));
                float xscale = Real(r, 4), yscale = Real(r, 5);
                uint32_t colour = uint32_t(Word(r, 6));
                auto place = [&](auto* e) {
                    e->x = x, e->y = y, e->xscale = xscale, e->yscale = yscale;
                    e->blend = colour & 0xFFFFFF;
                    e->alpha = Alpha(colour);
                };
                if (kind == LAYER_ELEMENT_PARTICLE_SYSTEM) {
                    auto* e = static_cast<CLayerParticleElement*>(LayerElement_NewParticleSystem());
                    e->assetIndex = asset;
                    place(e);
                    e->angle = Real(r, 7);
                    element = e;
                } else if (kind == LAYER_ELEMENT_SPRITE) {
                    auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(kind));
                    e->sprite = asset;
                    place(e);
                    e->imageSpeed = Real(r, 7);
                    e->speedType = Word(r, 8);
                    e->imageIndex = Real(r, 9);
                    e->angle = Real(r, 10);
                    element = e;
                } else {
                    auto* e = static_cast<CLayerSequenceElement*>(LayerElement_NewSequence());
                    e->sequenceIndex = asset;
                    place(e);
                    e->playbackSpeed = Real(r, 7);
                    e->speedType = Word(r, 8);
                    e->headPosition = Real(r, 9);
                    e->angle = Real(r, 10);
                    element = e;
                }
                element->name = *name ? name : nullptr;
            }
            Link(layer, element);
        }
        return true;
    }

    // Ids go in file order, and each element goes to the front: the pattern holds them in
    // reverse, and the room-start copy, linking each at the front again, restores file order.
    // The room's maps take them on first use, in id order (Room_IndexElementsOnFirstUse).
    void Link(CLayer* layer, CLayerElement* element) {
        element->id = nextElementId++;
        Layer_ListElement(layer, element, false);
    }

    // The room's layer list, each layer in turn.
    bool Layers(uint32_t listAt) {
        DataCursor list(file, listAt, file.size);
        int32_t count = list.I32();
        if (!list.Ok()) return Fail("the layer list");
        if (count > 0 && size_t(count) > list.Left() / 4) return Fail("the layer list");
        for (int32_t i = 0; i < count; ++i) {
            uint32_t layerAt = list.U32();
            if (!list.Ok() || !Layer(layerAt)) return list.Ok() ? false : Fail("the layer list");
        }
        return true;
    }

    bool Layer(uint32_t at) {
        DataCursor r(file, at, file.size);
        const char* name = Text(r);
        const uint8_t* f = r.Bytes(36);
        const char* effectType = f ? Text(r) : nullptr;
        uint32_t paramCount = r.Count(12);
        if (!name || !effectType || !r.Ok()) return Fail("a layer record");
        int32_t id = Word(f, 0), type = Word(f, 1), depth = Word(f, 2);
        float x = Real(f, 3), y = Real(f, 4), hspeed = Real(f, 5), vspeed = Real(f, 6);
        bool visible = Word(f, 7) != 0, effectEnabled = Word(f, 8) != 0;
        std::vector<Param> params;
        if (pattern) params.reserve(paramCount);
        for (uint32_t i = 0; i < paramCount; ++i) {
            Param p{};
            p.kind = r.I32();
            p.nameAt = r.U32();
            DataCursor nameAt(file, r.Position() - 4, r.Position());
            p.name = Text(nameAt);
            uint32_t valueAt = r.U32();
            DataCursor value(file, r.Position() - 4, r.Position());
            p.value = valueAt ? Text(value) : nullptr;
            if (!r.Ok() || !p.name || (valueAt && !p.value)) return Fail("a layer effect parameter");
            if (pattern) params.push_back(p);
        }
        if (!pattern) {
            // The file's own id: run-time layers take theirs above the highest noted here, so
            // the highest id of all leaves them none.
            if (id == INT32_MAX)
                return Game_LoadError("Malformed ROOM chunk: a layer of room %d has the id %d, which leaves no id for "
                                      "layers made at run time\n",
                                      roomIndex, id);
            Layer_NoteRoomLayerId(id);
            effects = effects || *effectType || Layer_NamedForEffect(name);
            return Payload(r, type, name, nullptr);
        }

        CLayer* layer = Layer_NewRecord(id, depth, name);
        layer->x = x, layer->y = y, layer->hspeed = hspeed, layer->vspeed = vspeed;
        layer->visible = visible;
        layer->effectEnabled = layer->effectActive = effectEnabled;
        if (*effectType) layer->effectInfo = EffectInfo(effectType, params, type != kLayerEffect);
        Layer_InsertByDepth(pattern, layer);
        return Payload(r, type, name, layer);
    }

    // What follows a layer's fields, by its type; checked only without a layer.
    bool Payload(DataCursor& r, int32_t type, const char* name, CLayer* layer) {
        switch (type) {
            case kLayerBackground: {
                DataCursor b(file, r.Position(), r.Position() + 40);
                if (!layer) {
                    if (!b.Bytes(40)) return Fail("a background layer");
                    return Count(1);
                }
                auto* e = static_cast<CLayerBackgroundElement*>(LayerElement_New(LAYER_ELEMENT_BACKGROUND));
                e->data = new BackgroundElementData();
                BackgroundElementData& d = *e->data;
                d.visible = b.U32() != 0;
                d.foreground = b.U32() != 0;
                d.sprite = b.I32();
                d.htiled = b.U32() != 0;
                d.vtiled = b.U32() != 0;
                d.stretch = b.U32() != 0;
                uint32_t colour = b.U32();
                d.blend = colour & 0xFFFFFF;
                d.alpha = Alpha(colour);
                d.imageIndex = b.F32();
                d.imageSpeed = b.F32();
                d.speedType = b.I32();
                e->name = *name ? name : nullptr;
                Link(layer, e);
                if (!b.Ok()) return Fail("a background layer");
                break;
            }
            case kLayerInstances: {
                uint32_t count = r.Count(4);
                const uint8_t* ids = r.Bytes(size_t(count) * 4);
                if (!r.Ok()) return Fail("an instance layer");
                if (!layer) return Count(count);
                LayerElement_Reserve(LAYER_ELEMENT_INSTANCE, count);
                // One element per listed id; room start binds the instance of that id to it.
                for (uint32_t i = 0; i < count; ++i) {
                    auto* e = static_cast<CLayerInstanceElement*>(LayerElement_New(LAYER_ELEMENT_INSTANCE));
                    e->instanceId = Word(ids, i);
                    Link(layer, e);
                }
                break;
            }
            case kLayerAssets: {
                uint32_t tiles = r.U32(), sprites = r.U32(), sequences = r.U32(), particles = r.U32();
                if (!r.Ok()) return Fail("an asset layer");
                if (!Assets(layer, tiles, LAYER_ELEMENT_TILE) || !Assets(layer, sprites, LAYER_ELEMENT_SPRITE) ||
                    !Assets(layer, sequences, LAYER_ELEMENT_SEQUENCE) ||
                    !Assets(layer, particles, LAYER_ELEMENT_PARTICLE_SYSTEM))
                    return false;
                break;
            }
            case kLayerTilemap: {
                int32_t tileset = r.I32(), width = r.I32(), height = r.I32();
                if (!r.Ok()) return Fail("a tilemap layer");
                if (tileset < 0) break;
                int64_t cells = int64_t(width) * height;
                if (width < 0 || height < 0 || uint64_t(cells) * 4 > r.Left()) return Fail("a tilemap's cells");
                if (!layer) return Count(1);
                auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
                e->tileset = tileset;
                e->name = *name ? name : nullptr;
                // An owned copy: the cells of the file need not lie on a word boundary. The size
                // fits the file, so it can be had.
                Tilemap_Create(e, width, height);
                const uint8_t* words = r.Bytes(size_t(cells) * 4);
                for (int64_t i = 0; i < cells && e->cells; ++i) e->cells[i] = DataFile_U32At(words + 4 * i);
                Link(layer, e);
                break;
            }
            default: break;  // effect layers and unknown types have no payload
        }
        return true;
    }
};

bool ReadRoom(const DataFileView& file, uint32_t at, int32_t index, RoomData& room) {
    auto fail = [index](const char* what) {
        return Game_LoadError("Malformed ROOM chunk: %s of room %d lies outside the file\n", what, index);
    };
    DataCursor r(file, at, size_t(at) + 96);
    const char* name = r.String();
    const char* caption = r.String();
    if (!r.Ok()) return fail("the record or its name");
    room.name = name;
    room.caption = caption;
    const uint8_t* f = r.Bytes(88);  // the rest of the record, from the width on
    if (!f) return fail("the record");
    room.width = Word(f, 0);
    room.height = Word(f, 1);
    room.speed = Word(f, 2);
    room.persistent = Word(f, 3) != 0;
    room.backgroundColour = uint32_t(Word(f, 4));
    room.showBackgroundColour = Word(f, 5) != 0;
    int32_t creation = Word(f, 6);
    uint16_t flags = DataFile_U16At(f + 28);
    room.enableViews = flags & 1;
    room.clearViewportBackground = flags & 2;
    room.clearDisplayBuffer = !(flags & 4);
    room.formatVersion = int16_t(DataFile_U16At(f + 30));
    uint32_t backgroundsAt = uint32_t(Word(f, 8)), viewsAt = uint32_t(Word(f, 9)), instancesAt = uint32_t(Word(f, 10)),
             tilesAt = uint32_t(Word(f, 11));
    uint32_t physics = uint32_t(Word(f, 12));
    float gravityX = Real(f, 17), gravityY = Real(f, 18), pixelsToMetres = Real(f, 19);
    uint32_t layersAt = uint32_t(Word(f, 20)), sequencesAt = uint32_t(Word(f, 21));
    room.creationCode = creation != -1;
    room.creationCodeSlot = creation != -1 ? Code_Add(creation, 0) : -1;
    if (g_GameHeader.version >= 6) {
        room.physicsWorld = physics != 0;
        // Whole numbers toward zero; out-of-range values saturate instead of overflowing.
        auto whole = [](float v) { return v != v ? 0 : int32_t(std::fmax(-2147483648.0, std::fmin(2147483647.0, std::trunc(v)))); };
        room.gravityX = whole(gravityX);
        room.gravityY = whole(gravityY);
        room.pixelsToMetres = pixelsToMetres;
    }

    RecordList records;
    if (!ReadList(file, backgroundsAt, 40, &records)) return fail("a background");
    if (records.size() > size_t(ROOM_SLOT_COUNT))
        g_DebugConsole->Output("Room %s has %zu backgrounds; all past the eighth are ignored\n", name, records.size());
    for (size_t i = 0; i < records.size() && i < size_t(ROOM_SLOT_COUNT); ++i) {
        const uint8_t* b = file.data + records[i];  // the list check found the record whole
        RoomBackground& slot = room.backgrounds[i];
        slot.visible = Word(b, 0) != 0;
        slot.foreground = Word(b, 1) != 0;
        slot.index = Word(b, 2);
        slot.x = float(Word(b, 3));
        slot.y = float(Word(b, 4));
        slot.htiled = Word(b, 5) != 0;
        slot.vtiled = Word(b, 6) != 0;
        slot.hspeed = float(Word(b, 7));
        slot.vspeed = float(Word(b, 8));
        bool stretch = Word(b, 9) != 0;
        slot.blend = 0xFFFFFF;
        slot.alpha = 1.0f;
        if (stretch)
            if (const CBackground* background = Background_Get(slot.index)) {
                if (background->width > 0) slot.xscale = float(room.width) / float(background->width);
                if (background->height > 0) slot.yscale = float(room.height) / float(background->height);
            }
    }
    if (!ReadList(file, viewsAt, 56, &records)) return fail("a view");
    if (records.size() > size_t(ROOM_SLOT_COUNT))
        g_DebugConsole->Output("Room %s has %zu views; all past the eighth are ignored\n", name, records.size());
    for (size_t i = 0; i < records.size() && i < size_t(ROOM_SLOT_COUNT); ++i) {
        const uint8_t* v = file.data + records[i];
        RoomView& view = room.views[i];
        view.visible = Word(v, 0) != 0;
        view.viewX = float(Word(v, 1));
        view.viewY = float(Word(v, 2));
        view.viewW = float(Word(v, 3));
        view.viewH = float(Word(v, 4));
        view.portX = Word(v, 5);
        view.portY = Word(v, 6);
        view.portW = Word(v, 7);
        view.portH = Word(v, 8);
        view.borderH = Word(v, 9);
        view.borderV = Word(v, 10);
        view.speedH = Word(v, 11);
        view.speedV = Word(v, 12);
        view.object = Word(v, 13);
        view.angle = 0;
        // Every view record has a camera of its own; a started room gets copies of them.
        if (g_GameHeader.modernRuntime) view.camera = Room_CameraServices().fromView(view);
    }
    if (!ReadList(file, instancesAt, 48, &records)) return fail("a placed instance");
    // A room without placed instances has no list: the image says so too (the record lies
    // whole in the file, checked above).
    if (records.size() == 0) DataFile_PutU32At(file.data + at + 48, 0);
    room.instances.reserve(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        const uint8_t* p = file.data + records[k];
        // A record naming no object of the game (the objects come first in the file) places nothing.
        if (!Object_Find(Word(p, 2))) continue;
        RoomInstanceData& instance = room.instances.emplace_back();
        instance.x = Word(p, 0);
        instance.y = Word(p, 1);
        instance.objectIndex = Word(p, 2);
        instance.id = Word(p, 3);
        int32_t code = Word(p, 4);
        instance.xscale = Real(p, 5);
        instance.yscale = Real(p, 6);
        instance.imageSpeed = Real(p, 7);
        instance.imageIndex = Word(p, 8);
        uint32_t colour = uint32_t(Word(p, 9));
        instance.blend = colour & 0xFFFFFF;
        instance.alpha = Alpha(colour);
        instance.angle = Real(p, 10);
        int32_t preCode = Word(p, 11);
        instance.creationCode = code != -1 ? Code_Add(code, 0) : -1;
        instance.preCreationCode = preCode != -1 ? Code_Add(preCode, 0) : -1;
    }
    if (!ReadList(file, tilesAt, 48, &records)) return fail("a tile");
    room.tiles.reserve(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        const uint8_t* t = file.data + records[k];
        RoomTileData tile;
        tile.x = float(Word(t, 0));
        tile.y = float(Word(t, 1));
        tile.background = Word(t, 2);
        tile.left = Word(t, 3);
        tile.top = Word(t, 4);
        tile.width = Word(t, 5);
        tile.height = Word(t, 6);
        tile.depth = float(Word(t, 7));
        tile.id = Word(t, 8);
        tile.xscale = Real(t, 9);
        tile.yscale = Real(t, 10);
        uint32_t colour = uint32_t(Word(t, 11));
        tile.blend = colour & 0xFFFFFF;
        tile.alpha = Alpha(colour);
        room.tiles.push_back(tile);
    }

    RoomLayerRecords layers{file.data, file.size};
    if (room.formatVersion >= 2 && layersAt != 0) {
        Room_IndexElementsOnFirstUse(Room_Pattern(index));
        LayerReader check{file, nullptr, index};
        if (!check.Layers(layersAt)) return false;
        layers.layersAt = layersAt;
        layers.firstElementId = Layer_TakeElementIds(check.nextElementId);
        layers.effects = check.effects;
    }
    if (room.formatVersion >= 3 && sequencesAt != 0) {
        DataCursor list(file, sequencesAt, file.size);
        uint32_t count = list.Count(4);
        if (!list.Ok()) return fail("the sequence list");
        if (count > 0) {
            // Sequences are placed on a layer of their own; without a sequence subsystem no index
            // names an existing sequence, so the layer stays empty. The pattern is made now, as the
            // load always made it; the layer waits with the others.
            Room_Pattern(index);
            layers.sequenceLayerId = Layer_TakeLayerId();
            Layer_NoteRoomLayerId(layers.sequenceLayerId);
        }
    }
    if (layers.Pending()) Room_DeferLayers(index, layers);
    return true;
}

}  // namespace

void Room_BuildLayers(CRoom* pattern, const RoomLayerRecords& records) {
    const DataFileView file{records.data, records.size};
    // The load checked the records: the build cannot fail.
    if (records.layersAt) LayerReader{file, pattern, pattern->index, records.firstElementId}.Layers(records.layersAt);
    if (records.sequenceLayerId >= 0) Layer_InsertByDepth(pattern, Layer_NewRecord(records.sequenceLayerId, 0, "Sequence"));
}

bool Room_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor list(file, chunk);
    uint32_t count = list.Count(4);
    const uint8_t* offsets = list.Bytes(size_t(count) * 4);  // the count checked they lie in the chunk
    if (!list.Ok()) return Game_LoadError("Malformed ROOM chunk: its count runs past the chunk\n");
    Room_ClearPatterns(DataFile_CountOffsets(offsets, count));
    RoomDataTable& table = Room_Table();
    table.ResetEmpty(count);  // an empty slot of the table stays so
    uint32_t failed = count;
    DataFile_ForEachOffset(offsets, count, [&](uint32_t i, uint32_t at) {
        if (failed == count && !ReadRoom(file, at, int32_t(i), table.Fill(i))) failed = i;
    });
    if (failed == count) return true;
    // The slots not reached stay default rooms, as a table made whole before the read has them.
    for (uint32_t rest = failed + 1; rest < count; ++rest) table.Fill(rest);
    return false;
}
