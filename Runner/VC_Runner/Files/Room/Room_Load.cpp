// The ROOM chunk: room records with their legacy backgrounds, views, placed instances and tiles,
// and the layer records that become each room's pattern layers. Every count, offset and text is
// checked against the file: a record that lies outside it fails the load with a message naming
// the room, rather than being read past the end.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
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

float Alpha(uint32_t colour) { return float(colour >> 24) / 255.0f; }

char* CopyText(const char* text) {
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
    std::memcpy(copy, text, n);
    return copy;
}

// A list: count then that many record offsets, each record `size` bytes inside the file.
bool ReadList(const DataFileView& file, uint32_t at, size_t size, std::vector<uint32_t>* out) {
    out->clear();
    if (at == 0) return true;  // no list: empty
    DataCursor list(file, at, file.size);
    uint32_t count = list.Count(4);
    if (!list.Ok()) return false;
    out->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = list.U32();
        if (!list.Ok() || record == 0 || !file.Contains(record, size)) return false;
        out->push_back(record);
    }
    return true;
}

struct LayerReader {
    const DataFileView& file;
    CRoom* pattern;
    RoomData& data;
    int32_t roomIndex;
    std::unordered_map<int32_t, size_t> byId{};  // placed instances by id, made on first need

    bool Fail(const char* what) {
        return Game_LoadError("Malformed ROOM chunk: %s of room %d lies outside the file\n", what, roomIndex);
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

    // Elements of an asset list, appended to the layer in file order.
    bool Assets(CLayer* layer, uint32_t listAt, uint32_t kind) {
        std::vector<uint32_t> records;
        size_t size = kind == LAYER_ELEMENT_TILE ? 48 : kind == LAYER_ELEMENT_PARTICLE_SYSTEM ? 32 : 44;
        if (!ReadList(file, listAt, size, &records)) return Fail("an asset list");
        for (uint32_t at : records) {
            DataCursor r(file, at, size_t(at) + size);
            CLayerElement* element = nullptr;
            if (kind == LAYER_ELEMENT_TILE) {
                auto* e = static_cast<CLayerTileElement*>(LayerElement_New(kind));
                e->x = float(r.I32());
                e->y = float(r.I32());
                e->sprite = r.I32();
                e->left = r.I32();
                e->top = r.I32();
                e->width = r.I32();
                e->height = r.I32();
                r.Skip(8);
                e->xscale = r.F32();
                e->yscale = r.F32();
                uint32_t colour = r.U32();
                e->blend = colour & 0xFFFFFF;
                e->alpha = Alpha(colour);
                e->visible = true;
                element = e;
            } else {
                const char* name = Text(r);
                if (!name) return Fail("an element name");
                int32_t asset = r.I32();
                float x = float(r.I32()), y = float(r.I32());
                float xscale = r.F32(), yscale = r.F32();
                uint32_t colour = r.U32();
                auto place = [&](auto* e) {
                    e->x = x, e->y = y, e->xscale = xscale, e->yscale = yscale;
                    e->blend = colour & 0xFFFFFF;
                    e->alpha = Alpha(colour);
                };
                if (kind == LAYER_ELEMENT_PARTICLE_SYSTEM) {
                    auto* e = static_cast<CLayerParticleElement*>(LayerElement_NewParticleSystem());
                    e->assetIndex = asset;
                    place(e);
                    e->angle = r.F32();
                    element = e;
                } else if (kind == LAYER_ELEMENT_SPRITE) {
                    auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(kind));
                    e->sprite = asset;
                    place(e);
                    e->imageSpeed = r.F32();
                    e->speedType = r.I32();
                    e->imageIndex = r.F32();
                    e->angle = r.F32();
                    element = e;
                } else {
                    auto* e = static_cast<CLayerSequenceElement*>(LayerElement_NewSequence());
                    e->sequenceIndex = asset;
                    place(e);
                    e->playbackSpeed = r.F32();
                    e->speedType = r.I32();
                    e->headPosition = r.F32();
                    e->angle = r.F32();
                    element = e;
                }
                element->name = *name ? name : nullptr;
            }
            Append(layer, element);
        }
        return true;
    }

    // The pattern keeps its elements in file order; the room-start copy keeps that order.
    void Append(CLayer* layer, CLayerElement* element) {
        element->id = Layer_TakeElementId();
        Layer_LinkElement(pattern, layer, element, true);
    }

    bool Layer(uint32_t at) {
        DataCursor r(file, at, file.size);
        const char* name = Text(r);
        int32_t id = r.I32(), type = r.I32(), depth = r.I32();
        float x = r.F32(), y = r.F32(), hspeed = r.F32(), vspeed = r.F32();
        bool visible = r.U32() != 0, effectEnabled = r.U32() != 0;
        const char* effectType = Text(r);
        uint32_t paramCount = r.Count(12);
        if (!name || !effectType || !r.Ok()) return Fail("a layer record");
        std::vector<Param> params;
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
            params.push_back(p);
        }

        CLayer* layer = Layer_Create(nullptr, depth, name);
        layer->id = id;
        layer->x = x, layer->y = y, layer->hspeed = hspeed, layer->vspeed = vspeed;
        layer->visible = visible;
        layer->effectEnabled = layer->effectActive = effectEnabled;
        if (*effectType) layer->effectInfo = EffectInfo(effectType, params, type != kLayerEffect);
        Layer_InsertByDepth(pattern, layer);
        Layer_NoteRoomLayerId(id);

        switch (type) {
            case kLayerBackground: {
                DataCursor b(file, r.Position(), r.Position() + 40);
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
                Append(layer, e);
                if (!b.Ok()) return Fail("a background layer");
                break;
            }
            case kLayerInstances: {
                uint32_t count = r.Count(4);
                if (!r.Ok()) return Fail("an instance layer");
                if (byId.empty())
                    for (size_t k = 0; k < data.instances.size(); ++k) byId.emplace(data.instances[k].id, k);
                for (uint32_t i = 0; i < count; ++i)
                    if (auto found = byId.find(r.I32()); found != byId.end()) data.instances[found->second].layerId = id;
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
                auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
                e->tileset = tileset;
                e->name = *name ? name : nullptr;
                // An owned copy: the cells of the file need not lie on a word boundary. The size
                // fits the file, so it can be had.
                Tilemap_Create(e, width, height);
                for (int64_t i = 0; i < cells && e->cells; ++i) e->cells[i] = r.U32();
                Append(layer, e);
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
    room.width = r.I32();
    room.height = r.I32();
    room.speed = r.I32();
    room.persistent = r.U32() != 0;
    room.backgroundColour = r.U32();
    room.showBackgroundColour = r.U32() != 0;
    int32_t creation = r.I32();
    uint16_t flags = r.U16();
    room.enableViews = flags & 1;
    room.clearViewportBackground = flags & 2;
    room.clearDisplayBuffer = !(flags & 4);
    room.formatVersion = int16_t(r.U16());
    uint32_t backgroundsAt = r.U32(), viewsAt = r.U32(), instancesAt = r.U32(), tilesAt = r.U32();
    uint32_t physics = r.U32();
    r.Skip(16);
    float gravityX = r.F32(), gravityY = r.F32(), pixelsToMetres = r.F32();
    uint32_t layersAt = r.U32(), sequencesAt = r.U32();
    if (!r.Ok()) return fail("the record");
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

    std::vector<uint32_t> records;
    if (!ReadList(file, backgroundsAt, 40, &records)) return fail("a background");
    if (records.size() > size_t(ROOM_SLOT_COUNT))
        g_DebugConsole->Output("Room %s has %zu backgrounds; all past the eighth are ignored\n", name, records.size());
    for (size_t i = 0; i < records.size() && i < size_t(ROOM_SLOT_COUNT); ++i) {
        DataCursor b(file, records[i], size_t(records[i]) + 40);
        RoomBackground& slot = room.backgrounds[i];
        slot.visible = b.U32() != 0;
        slot.foreground = b.U32() != 0;
        slot.index = b.I32();
        slot.x = float(b.I32());
        slot.y = float(b.I32());
        slot.htiled = b.U32() != 0;
        slot.vtiled = b.U32() != 0;
        slot.hspeed = float(b.I32());
        slot.vspeed = float(b.I32());
        bool stretch = b.U32() != 0;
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
        DataCursor v(file, records[i], size_t(records[i]) + 56);
        RoomView& view = room.views[i];
        view.visible = v.U32() != 0;
        view.viewX = float(v.I32());
        view.viewY = float(v.I32());
        view.viewW = float(v.I32());
        view.viewH = float(v.I32());
        view.portX = v.I32();
        view.portY = v.I32();
        view.portW = v.I32();
        view.portH = v.I32();
        view.borderH = v.I32();
        view.borderV = v.I32();
        view.speedH = v.I32();
        view.speedV = v.I32();
        view.object = v.I32();
        view.angle = 0;
    }
    if (!ReadList(file, instancesAt, 48, &records)) return fail("a placed instance");
    for (uint32_t where : records) {
        DataCursor p(file, where, size_t(where) + 48);
        RoomInstanceData instance;
        instance.x = p.I32();
        instance.y = p.I32();
        instance.objectIndex = p.I32();
        instance.id = p.I32();
        int32_t code = p.I32();
        instance.xscale = p.F32();
        instance.yscale = p.F32();
        instance.imageSpeed = p.F32();
        instance.imageIndex = p.I32();
        uint32_t colour = p.U32();
        instance.blend = colour & 0xFFFFFF;
        instance.alpha = Alpha(colour);
        instance.angle = p.F32();
        int32_t preCode = p.I32();
        // A record naming no object of the game (the objects come first in the file) places nothing.
        if (!p.Ok() || !Object_Exists(instance.objectIndex)) continue;
        instance.creationCode = code != -1 ? Code_Add(code, 0) : -1;
        instance.preCreationCode = preCode != -1 ? Code_Add(preCode, 0) : -1;
        room.instances.push_back(instance);
    }
    if (!ReadList(file, tilesAt, 48, &records)) return fail("a tile");
    for (uint32_t where : records) {
        DataCursor t(file, where, size_t(where) + 48);
        RoomTileData tile;
        tile.x = float(t.I32());
        tile.y = float(t.I32());
        tile.background = t.I32();
        tile.left = t.I32();
        tile.top = t.I32();
        tile.width = t.I32();
        tile.height = t.I32();
        tile.depth = float(t.I32());
        tile.id = t.I32();
        tile.xscale = t.F32();
        tile.yscale = t.F32();
        uint32_t colour = t.U32();
        tile.blend = colour & 0xFFFFFF;
        tile.alpha = Alpha(colour);
        room.tiles.push_back(tile);
    }

    if (room.formatVersion >= 2 && layersAt != 0) {
        CRoom* pattern = Room_Pattern(index);
        LayerReader reader{file, pattern, room, index};
        DataCursor list(file, layersAt, file.size);
        int32_t count = list.I32();
        if (!list.Ok()) return fail("the layer list");
        if (count > 0 && size_t(count) > list.Left() / 4) return fail("the layer list");
        for (int32_t i = 0; i < count; ++i) {
            uint32_t layerAt = list.U32();
            if (!list.Ok() || !reader.Layer(layerAt)) return list.Ok() ? false : fail("the layer list");
        }
    }
    if (room.formatVersion >= 3 && sequencesAt != 0) {
        DataCursor list(file, sequencesAt, file.size);
        uint32_t count = list.Count(4);
        if (!list.Ok()) return fail("the sequence list");
        if (count > 0) {
            // Sequences are placed on a layer of their own; without a sequence subsystem no index
            // names an existing sequence, so the layer stays empty.
            CRoom* pattern = Room_Pattern(index);
            CLayer* layer = Layer_Create(pattern, 0, "Sequence");
            Layer_NoteRoomLayerId(layer->id);
        }
    }
    return true;
}

}  // namespace

bool Room_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor list(file, chunk);
    uint32_t count = list.Count(4);
    if (!list.Ok()) return Game_LoadError("Malformed ROOM chunk: its count runs past the chunk\n");
    Room_ClearPatterns();
    std::vector<RoomData>& table = Room_Table();
    table.clear();
    table.resize(count);  // made in place: no copy of a default record per slot
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = list.U32();
        if (at == 0) {  // an empty slot of the table
            table[i].exists = false;
            continue;
        }
        if (!ReadRoom(file, at, int32_t(i), table[i])) return false;
    }
    return true;
}
