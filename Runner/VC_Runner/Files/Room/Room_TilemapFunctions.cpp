// The tilemap built-ins: tilemaps on layers, their cells by cell and by pixel, the masks, the
// animation frame, the tile word bit operations and the two immediate tile draws.
#include <cmath>

#include "Background_Class.h"
#include "Background_Main.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Console.h"
#include "Room_Functions.h"
#include "Room_Tilemap.h"

using namespace room_fn;

// Scripts reach tilemaps here by element id: a built-in looks the map up in the target room,
// checks its arguments, then reads or changes the map's fields and cells. A built-in that can fail
// sets its failure result before its first check, so an early return leaves that value in place.
// The pixel built-ins share one path from a room position to a cell, and cells are stored as
// given, with the masks applied only when a word is tested or interpreted. The two draws and their
// depth go through the table returned by Tilemap_DrawServices().
TOLVANE_NEEDS_TABLE(TilemapDrawServices, Tilemap_DrawServices, "Tilemap draw service", TILEMAP_DRAW_SERVICES)

namespace {

// The old value is released before the kind and payload are overwritten. Callers may therefore set
// the result twice, first to -1 for "none" and later to a real id.
void SetRefResult(RValue& result, int32_t id) {
    RValue_Free(&result);
    result.kind = KIND_REF;
    result.i64 = Ref_Make(REF_BACKGROUND, id);
}

void NotFound(const char* name) { Console_Output("%s() - couldn't find specified tilemap\n", name); }

// The map of argument 0 in the target room; warns when asked and nothing is found.
CLayerTilemapElement* MapArg(RValue* args, const char* name, bool warn, bool needLayer = false) {
    // Tilemap_Find searches the whole room and gives null for an element of another kind, so the
    // id of a different sort of element counts as not found. With needLayer, a map that hangs on
    // no layer is treated the same way.
    CLayerTilemapElement* map = Tilemap_Find(TargetRoom(), Arg_GetInt32(args, 0));
    if (map && needLayer && !map->layer) map = nullptr;
    if (!map && warn) NotFound(name);
    return map;
}

float DrawDepth(QBObjectBase* self) {
    // A forced depth is returned as it is. Only the depth asked from the draw services is held to
    // -16000..16000, so 20000 becomes 16000.
    if (g_LayerForceDrawDepth) return g_LayerForcedDrawDepth;
    float depth = Tilemap_DrawServices().drawDepth(self);
    return depth < -16000.0f ? -16000.0f : (depth > 16000.0f ? 16000.0f : depth);
}

// ---- On layers ----

void F_LayerTilemapCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // The reference to -1 stays as the result on every failing path below; the id replaces it only
    // in the last step.
    SetRefResult(result, -1);
    if (!CountIs(argc, 6, "layer_tilemap_create")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Error_Report("layer_tilemap_create() - could not find specified layer in current room\n");
    int32_t tileset = Arg_GetInt32(args, 3);
    float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    int32_t width = Arg_GetInt32(args, 4), height = Arg_GetInt32(args, 5);
    // The cell count is checked before anything is taken from the pool.
    uint32_t* cells = Tilemap_AllocCells(width, height);
    // Testing here means that a bad size returns before an element exists, so there is nothing to
    // give back. A size of 0 is accepted: 0 by 5 still gets one allocated word, so cells is not
    // null although the map has no cell to address.
    if (!cells) return Error_Report("layer_tilemap_create() - invalid tilemap size %d by %d\n", width, height);
    auto* map = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
    map->tileset = tileset;
    map->x = x;
    map->y = y;
    map->width = width;
    map->height = height;
    map->cells = cells;
    // The map is filled in completely before it joins the layer, so it never appears there without
    // its cells and size. The map owns the cells from here on.
    SetRefResult(result, AddToLayer(room, layer, map));
}

void F_LayerTilemapDestroy(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "layer_tilemap_destroy")) return;
    // The result is -1 whether or not anything was destroyed, so a script cannot tell the two
    // apart from it.
    if (CRoom* room = TargetRoom()) LayerElement_Destroy(room, Arg_GetInt32(args, 0), true, false);
}

void F_LayerTilemapExists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, 0);
    if (!CountIs(argc, 2, "layer_tilemap_exists")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return (void)Console_Output("layer_tilemap_exists() - specified tilemap not found\n");
    // The search covers the named layer only, so a map on another layer of the same room gives 0.
    // The first element with the id decides: when it is of another kind the answer is 0 as well.
    CLayerElement* e = FirstOnLayerWithId(layer, Arg_GetInt32(args, 1));
    RValue_SetReal(&result, e && e->kind == LAYER_ELEMENT_TILEMAP ? 1 : 0);
}

void F_LayerTilemapGetId(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    SetRefResult(result, -1);
    if (!CountIs(argc, 1, "layer_tilemap_get_id")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return (void)Console_Output("layer_tilemap_get_id() - specified tilemap not found\n");
    // The walk runs from the end of the element list backwards, so with several tilemaps on the
    // layer the one nearest the end wins. A layer without any leaves -1, with no message.
    for (CLayerElement* e = layer->elementsLast; e; e = e->prev)
        if (e->kind == LAYER_ELEMENT_TILEMAP) return SetRefResult(result, e->id);
}

// ---- The map's own values ----

#define MAP_SETTER(fn, name, body)                                                           \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {          \
        RValue_SetReal(&result, -1);                                                          \
        if (!CountIs(argc, 2, name)) return;                                                  \
        if (CLayerTilemapElement* map = MapArg(args, name, false)) body;                      \
    }
// These setters return -1 in every case and say nothing about a missing map. The tileset id is
// stored unchecked and looked up at each use. The size setters pass the other dimension unchanged
// to Tilemap_Resize, which moves the words so that each cell keeps its column and row: widening a
// 4 by 3 map to 6 moves cell (2, 1) from word 6 to word 8. When the resize fails, the map keeps
// its old size.
MAP_SETTER(F_TilemapTileset, "tilemap_tileset", map->tileset = Arg_GetInt32(args, 1))
MAP_SETTER(F_TilemapX, "tilemap_x", map->x = Arg_GetFloat(args, 1))
MAP_SETTER(F_TilemapY, "tilemap_y", map->y = Arg_GetFloat(args, 1))
MAP_SETTER(F_TilemapSetWidth, "tilemap_set_width", Tilemap_Resize(map, Arg_GetInt32(args, 1), map->height))
MAP_SETTER(F_TilemapSetHeight, "tilemap_set_height", Tilemap_Resize(map, map->width, Arg_GetInt32(args, 1)))
#undef MAP_SETTER

#define MAP_GETTER(fn, name, expr)                                                           \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {          \
        RValue_SetReal(&result, -1);                                                          \
        if (!CountIs(argc, 1, name)) return;                                                  \
        if (CLayerTilemapElement* map = MapArg(args, name, false)) RValue_SetReal(&result, double(expr)); \
    }
MAP_GETTER(F_TilemapGetTileset, "tilemap_get_tileset", map->tileset)
MAP_GETTER(F_TilemapGetX, "tilemap_get_x", map->x)
MAP_GETTER(F_TilemapGetY, "tilemap_get_y", map->y)
MAP_GETTER(F_TilemapGetWidth, "tilemap_get_width", map->width)
MAP_GETTER(F_TilemapGetHeight, "tilemap_get_height", map->height)
#undef MAP_GETTER

void TileSize(RValue& result, int argc, RValue* args, const char* name, bool width) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, name)) return;
    CLayerTilemapElement* map = MapArg(args, name, false);
    if (!map) return;
    const CBackground* set = Background_Get(map->tileset);
    // A missing map leaves -1 silently, but a map whose tileset cannot be found is reported as an
    // error, since the tile size is known only to the tileset.
    if (!set) return Error_Report("%s() - could not find tileset for this map", name);
    RValue_SetReal(&result, width ? set->tileWidth : set->tileHeight);
}
void F_TilemapGetTileWidth(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    TileSize(result, argc, args, "tilemap_get_tile_width", true);
}
void F_TilemapGetTileHeight(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    TileSize(result, argc, args, "tilemap_get_tile_height", false);
}

void F_TilemapGetFrame(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "tilemap_get_frame")) return;
    // The value keeps its fraction, because the shared frame advances in parts of a frame. With a
    // frame length of 100000 and a game speed of 60 each step adds 1000000 / 100000 / 60, about
    // 0.17.
    if (CLayerTilemapElement* map = MapArg(args, "tilemap_get_frame", true)) RValue_SetReal(&result, map->frame);
}
void F_TilemapSetMask(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 2, "tilemap_set_mask")) return;
    // The mask changes how cells are interpreted, not the cells themselves, so bits hidden by a
    // narrow mask come back when it is widened again.
    if (CLayerTilemapElement* map = MapArg(args, "tilemap_set_mask", true)) map->mask = Arg_GetUInt32(args, 1);
}
void F_TilemapGetMask(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "tilemap_get_mask")) return;
    if (CLayerTilemapElement* map = MapArg(args, "tilemap_get_mask", true)) SetUnsigned(result, map->mask);
}
void F_TilemapSetGlobalMask(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "tilemap_set_global_mask")) return;
    // One mask serves all maps and is combined with each map's own, so a bit counts only when both
    // masks let it through.
    Tilemap_SetGlobalMask(Arg_GetUInt32(args, 0));
}
void F_TilemapGetGlobalMask(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    SetUnsigned(result, Tilemap_GlobalMask());
}

// ---- Cells ----

void F_TilemapGet(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 3, "tilemap_get")) return;
    CLayerTilemapElement* map = MapArg(args, "tilemap_get", true);
    if (!map) return;
    if (!map->cells) return Error_Report("tilemap_get() - tilemap element corrupted");
    int32_t cx = Arg_GetInt32(args, 1), cy = Arg_GetInt32(args, 2);
    // Cells outside the map leave -1 without a message. This test also covers a map created with a
    // size of 0: it owns one word and passes the null test above, but no column is below a width
    // of 0.
    if (cx < 0 || cx >= map->width || cy < 0 || cy >= map->height) return;
    // The stored word is returned without either mask, so a script can change it and write it back
    // without losing hidden bits. Under a map mask of 0xFF the word 0x105 still reads as 0x105
    // here, though its effective index is 5.
    SetUnsigned(result, map->cells[size_t(cy) * size_t(map->width) + size_t(cx)]);
}

void F_TilemapSet(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetBool(&result, false);
    if (!CountIs(argc, 4, "tilemap_set", "\n")) return;
    CLayerTilemapElement* map = MapArg(args, "tilemap_set", true);
    if (!map) return;
    if (!map->cells) return (void)Console_Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    int32_t cx = Arg_GetInt32(args, 2), cy = Arg_GetInt32(args, 3);
    if (cx < 0 || cx >= map->width || cy < 0 || cy >= map->height) return;
    // The tile word is argument 1 and the cell follows in 2 and 3. The conversion keeps the bit
    // pattern, so -1 becomes 0xFFFFFFFF.
    uint32_t data = uint32_t(Arg_GetInt32(args, 1));
    // The index is tested as it will be interpreted, after both masks: with a map mask of 0xFF the
    // word 0x105 is tested as index 5, not 261. The comparison is made in 64 bits so that a
    // negative tile count rejects every index instead of turning into a huge unsigned limit.
    // Without a tileset there is no limit to test against, and the word is accepted.
    if (const CBackground* set = Background_Get(map->tileset);
        set && int64_t(Tilemap_Effective(map, data) & TILE_DATA_INDEX) >= set->tileCount)
        return (void)Console_Output("tilemap_set() - tile index outside tile set size\n");
    // The word goes in unmasked, including any bits the masks hide at the moment.
    map->cells[size_t(cy) * size_t(map->width) + size_t(cx)] = data;
    RValue_SetBool(&result, true);
}

// Steps shared by the pixel built-ins: the map with its layer, its cells, its tileset and the cell
// under the point. False when something was reported or the point lies outside (outside set).
bool CellAtPixel(RValue* args, int xArg, const char* name, const char* lineEnd, CLayerTilemapElement** map,
                 const CBackground** set, int32_t* cx, int32_t* cy) {
    *map = MapArg(args, name, true, true);
    // On a false return the outputs may be unset or null, so callers must leave at once and use
    // none of them.
    if (!*map) return false;
    if (!(*map)->cells) {
        Error_Report("%s() - tilemap element corrupted%s", name, lineEnd);
        return false;
    }
    *set = Background_Get((*map)->tileset);
    // The tileset is required because its tile size turns pixels into cells.
    if (!*set) {
        Error_Report("%s() - could not find tileset for this map%s", name, lineEnd);
        return false;
    }
    // The y argument directly follows x, so one index places both: the readers pass 1, while the
    // setter passes 2 because its tile word comes first. The position is in room pixels, with the
    // map's and the layer's offsets taken off. For a map at x 16 on a layer at x 8 with tiles 32
    // wide, x 100 gives 76 / 32 = 2.375, which is column 2.
    return Tilemap_PixelToCell(*map, *set, Arg_GetFloat(args, xArg), Arg_GetFloat(args, xArg + 1), cx, cy);
}

// The three readers by pixel; what: 0 the word, 1 the column, 2 the row.
void ReadAtPixel(RValue& result, int argc, RValue* args, const char* name, int what) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 3, name)) return;
    CLayerTilemapElement* map;
    const CBackground* set;
    int32_t cx, cy;
    // A point outside the map ends here too, silently, with the result still -1.
    if (!CellAtPixel(args, 1, name, "", &map, &set, &cx, &cy)) return;
    // Rounding can yield a column or row one past the edge, so the index is clamped before memory
    // is read. On a map 10 wide, column 10 reads the word of column 9, while the column query
    // below would return 10.
    if (what == 0) return SetUnsigned(result, map->cells[Tilemap_ClampedIndex(map, cx, cy)]);
    RValue_SetReal(&result, what == 1 ? cx : cy);
}
void F_TilemapGetAtPixel(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ReadAtPixel(result, argc, args, "tilemap_get_at_pixel", 0);
}
void F_TilemapGetCellXAtPixel(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ReadAtPixel(result, argc, args, "tilemap_get_cell_x_at_pixel", 1);
}
void F_TilemapGetCellYAtPixel(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ReadAtPixel(result, argc, args, "tilemap_get_cell_y_at_pixel", 2);
}
void F_TilemapSetAtPixel(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetBool(&result, false);
    if (!CountIs(argc, 4, "tilemap_set_at_pixel")) return;
    CLayerTilemapElement* map;
    const CBackground* set;
    int32_t cx, cy;
    if (!CellAtPixel(args, 2, "tilemap_set_at_pixel", "\n", &map, &set, &cx, &cy)) return;
    uint32_t data = uint32_t(Arg_GetInt32(args, 1));
    // CellAtPixel succeeds only with a tileset, so the limit always applies here, unlike in
    // tilemap_set.
    if (int64_t(Tilemap_Effective(map, data) & TILE_DATA_INDEX) >= set->tileCount)
        return (void)Console_Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
    // The clamp matters more for a write: a column one past the edge would land in the first cell
    // of the next row, or beyond the allocation on the last row.
    map->cells[Tilemap_ClampedIndex(map, cx, cy)] = data;
    RValue_SetBool(&result, true);
}

void F_TilemapClear(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 2, "tilemap_clear")) return;
    // A missing map, or one without a layer, is skipped without a message.
    CLayerTilemapElement* map = MapArg(args, "tilemap_clear", false, true);
    if (!map) return;
    if (!map->cells) return Error_Report("tilemap_clear() - tilemap element corrupted");
    uint32_t data = uint32_t(Arg_GetInt32(args, 1));
    // Both factors are widened before multiplying. For a map with a width or height of 0 the count
    // is 0 and nothing is written.
    size_t count = size_t(map->width) * size_t(map->height);
    // The same word goes into every cell as given; no tileset is looked up and no index is tested.
    for (size_t i = 0; i < count; ++i) map->cells[i] = data;
}

// ---- Drawing ----

void F_DrawTilemap(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 3, "draw_tilemap")) return;
    CLayerTilemapElement* map = MapArg(args, "draw_tilemap", true);
    if (!map) return;
    if (!map->cells) return Error_Report("draw_tilemap() - tilemap element corrupted");
    float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    // The depth depends on the calling instance, or on the forced layer depth, not on the layer
    // the map belongs to. The position likewise comes from the arguments.
    float depth = DrawDepth(self);
    Tilemap_DrawServices().drawTilemap(map, x, y, depth);
}

void F_DrawTile(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 5, "draw_tile")) return;
    int32_t tileset = Arg_GetInt32(args, 0);
    const CBackground* set = Background_Get(tileset);
    if (!set) return (void)Console_Output("draw_tile() - couldn't find specified tilemap\n");
    uint32_t data = uint32_t(Arg_GetInt32(args, 1));
    // No map is involved, so neither mask applies. Only the index bits are compared: 0x10000005,
    // tile 5 mirrored, is tested as 5. The whole word is passed on, so the transform bits still
    // reach the draw service.
    if (int64_t(data & TILE_DATA_INDEX) >= set->tileCount)
        return (void)Console_Output("draw_tile() - tile index outside tile set count\n");
    int32_t frame = Arg_GetInt32(args, 2);
    float x = Arg_GetFloat(args, 3), y = Arg_GetFloat(args, 4);
    float depth = DrawDepth(self);
    Tilemap_DrawServices().drawTile(tileset, data, frame, x, y, depth);
}

// ---- Tile words ----

void SetSigned(RValue& result, uint32_t word) { RValue_SetReal(&result, double(int32_t(word))); }

// Each expansion works on a plain number and touches no map, so a changed word takes effect only
// when the script stores it with one of the cell setters. The expression can use both data and
// args. Results are signed, so a word with the top bit set comes out negative: 0x80000005 is
// returned as -2147483643.
#define TILE_OP(fn, name, argCount, expr)                                                    \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {          \
        RValue_SetReal(&result, -1);                                                          \
        if (!CountIs(argc, argCount, name)) return;                                           \
        uint32_t data = uint32_t(Arg_GetInt32(args, 0));                                      \
        SetSigned(result, (expr));                                                            \
    }
// A flag argument is on above one half.
#define TILE_FLAG(bit) (Arg_GetFloat(args, 1) > 0.5f ? data | (bit) : data & ~(bit))
// Emptying clears the index bits only, so 0x10000005 becomes 0x10000000 and keeps its mirror bit.
// tile_get_empty looks at the same bits and reports that word as empty.
TILE_OP(F_TileSetEmpty, "tile_set_empty", 1, data & ~TILE_DATA_INDEX)
TILE_OP(F_TileSetIndex, "tile_set_index", 2, (data & ~TILE_DATA_INDEX) | uint32_t(Arg_GetInt32(args, 1)))
TILE_OP(F_TileSetMirror, "tile_set_mirror", 2, TILE_FLAG(TILE_DATA_MIRROR))
TILE_OP(F_TileSetFlip, "tile_set_flip", 2, TILE_FLAG(TILE_DATA_FLIP))
TILE_OP(F_TileSetRotate, "tile_set_rotate", 2, TILE_FLAG(TILE_DATA_ROTATE))
// The getters name themselves with the tilemap family's prefix in their count message.
TILE_OP(F_TileGetEmpty, "tilemap_tile_get_empty", 1, (data & TILE_DATA_INDEX) == 0 ? 1u : 0u)
TILE_OP(F_TileGetIndex, "tilemap_tile_get_index", 1, data & TILE_DATA_INDEX)
TILE_OP(F_TileGetMirror, "tilemap_tile_get_mirror", 1, (data & TILE_DATA_MIRROR) ? 1u : 0u)
TILE_OP(F_TileGetFlip, "tilemap_tile_get_flip", 1, (data & TILE_DATA_FLIP) ? 1u : 0u)
TILE_OP(F_TileGetRotate, "tilemap_tile_get_rotate", 1, (data & TILE_DATA_ROTATE) ? 1u : 0u)
#undef TILE_FLAG
#undef TILE_OP

constexpr Entry kTilemapFunctions[] = {
    {"layer_tilemap_create", F_LayerTilemapCreate, 6},
    {"layer_tilemap_destroy", F_LayerTilemapDestroy, 1},
    {"layer_tilemap_exists", F_LayerTilemapExists, 2},
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1},
    {"tilemap_tileset", F_TilemapTileset, 2},
    {"tilemap_x", F_TilemapX, 2},
    {"tilemap_y", F_TilemapY, 2},
    {"tilemap_set", F_TilemapSet, 4},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
    {"tilemap_get_tileset", F_TilemapGetTileset, 1},
    {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1},
    {"tilemap_get_width", F_TilemapGetWidth, 1},
    {"tilemap_get_height", F_TilemapGetHeight, 1},
    {"tilemap_set_width", F_TilemapSetWidth, 1},
    {"tilemap_set_height", F_TilemapSetHeight, 1},
    {"tilemap_get_x", F_TilemapGetX, 1},
    {"tilemap_get_y", F_TilemapGetY, 1},
    {"tilemap_get", F_TilemapGet, 3},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3},
    {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3},
    {"tilemap_clear", F_TilemapClear, 2},
    {"draw_tilemap", F_DrawTilemap, 3},
    {"draw_tile", F_DrawTile, 5},
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
    {"tilemap_set_mask", F_TilemapSetMask, 2},
    {"tilemap_get_mask", F_TilemapGetMask, 1},
    {"tilemap_get_frame", F_TilemapGetFrame, 1},
    {"tile_set_empty", F_TileSetEmpty, 1},
    {"tile_set_index", F_TileSetIndex, 2},
    {"tile_set_flip", F_TileSetFlip, 2},
    {"tile_set_mirror", F_TileSetMirror, 2},
    {"tile_set_rotate", F_TileSetRotate, 2},
    {"tile_get_empty", F_TileGetEmpty, 1},
    {"tile_get_index", F_TileGetIndex, 1},
    {"tile_get_flip", F_TileGetFlip, 1},
    {"tile_get_mirror", F_TileGetMirror, 1},
    {"tile_get_rotate", F_TileGetRotate, 1},
};

}  // namespace

// The functions above are local to this file, so a built-in becomes known to scripts only through
// its row in the table. The argument count registered is the row's; each function also checks the
// count it receives.
void InitFunctions_Tilemap() {
    for (const Entry& e : kTilemapFunctions) Function_Add(e.name, e.fn, e.argc, true);
}

// The span refers to the table itself, which lives as long as the program, so callers may keep it.
std::span<const room_fn::Entry> Layer_TilemapFunctions() { return kTilemapFunctions; }
