// The layer element and tilemap built-ins, and what they share.
#pragma once

#include "Needs.h"

#include <cstdint>
#include <span>

#include "Code_Main.h"
#include "Room_Layers.h"

void InitFunctions_LayerElements();  // layer_background_*, layer_sprite_*, layer_tile_*
void InitFunctions_Tilemap();        // layer_tilemap_*, tilemap_*, tile_*, draw_tile(map)

// Where draw_tilemap and draw_tile get drawn: the room draw's tilemap code, installed by the shell.
#define TILEMAP_DRAW_SERVICES(NEED, OBSERVER)                                                                \
    NEED(void, drawTilemap, (const struct CLayerTilemapElement* map, float x, float y, float depth))         \
    NEED(void, drawTile, (int32_t tileset, uint32_t tileData, int32_t frame, float x, float y, float depth)) \
    NEED(float, drawDepth, (QBObjectBase* self)) /* forced, instance or layer depth */
struct TilemapDrawServices {
    TILEMAP_DRAW_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
TilemapDrawServices& Tilemap_DrawServices();

namespace room_fn {
using Builtin = void (*)(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
struct Entry {
    const char* name;
    Builtin fn;
    int argc;
};

CRoom* TargetRoom();
bool IsCurrentRoom(const CRoom* room);
// Raises "<name>() - wrong number of arguments" (with the suffix given) unless argc is want.
bool CountIs(int argc, int want, const char* name, const char* suffix = "");
// A layer name (ASCII case ignored) or a layer id.
CLayer* LayerArg(CRoom* room, const RValue* arg);
// The layer's first element with that id, walking from first to last.
CLayerElement* FirstOnLayerWithId(const CLayer* layer, int32_t id);
// Links a fresh element into the layer with the next element id; the run-time part too when the
// room is the one being played.
int32_t AddToLayer(CRoom* room, CLayer* layer, CLayerElement* element);
void SetUnsigned(RValue& result, uint32_t value);
}  // namespace room_fn

// The tables of each layer built-in family, and the whole family registered in its fixed order
// (names still without an implementation answer as not implemented).
std::span<const room_fn::Entry> Layer_WholeLayerFunctions();
std::span<const room_fn::Entry> Layer_ElementFunctions();
std::span<const room_fn::Entry> Layer_TilemapFunctions();
std::span<const char* const> Layer_BuiltinNames();
// The sequence element built-ins, which the sequence subsystem provides (before registering).
void Layer_SetSequenceFunctions(std::span<const room_fn::Entry> table);
void Layer_RegisterBuiltins();
// layer_set_fx, layer_get_fx, layer_clear_fx, layer_enable_fx, layer_fx_is_enabled: registered
// with the resource built-ins.
void InitFunctions_LayerEffects();
