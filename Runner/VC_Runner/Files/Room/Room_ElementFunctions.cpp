// The background, sprite and tile element built-ins, and the helpers every layer element
// built-in shares.
#include <strings.h>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Console.h"
#include "Function_Args.h"
#include "Room_Elements.h"
#include "Room_Functions.h"

namespace room_fn {

CRoom* TargetRoom() {
    return Layer_GetTargetRoom(Layer_Services().currentRoom());
}
bool IsCurrentRoom(const CRoom* room) {
    return room && Layer_Services().currentRoom() == room;
}
bool CountIs(int argc, int want, const char* name, const char* suffix) {
    if (argc == want) return true;
    Error_Report("%s() - wrong number of arguments%s", name, suffix);
    return false;
}
CLayer* LayerArg(CRoom* room, const RValue* arg) {
    if (RValue_Kind(arg) == KIND_STRING) return Layer_FindByName(room, Arg_ReadString(arg, 0));
    return Layer_FindById(room, Arg_ReadInt32(arg, 0));
}
CLayerElement* FirstOnLayerWithId(const CLayer* layer, int32_t id) {
    for (CLayerElement* e = layer->elementsFirst; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}
int32_t AddToLayer(CRoom* room, CLayer* layer, CLayerElement* element) {
    return Layer_AddElement(room, layer, element, IsCurrentRoom(room));
}
void SetUnsigned(RValue& result, uint32_t value) { RValue_SetReal(&result, double(value)); }

}  // namespace room_fn

using namespace room_fn;

namespace {

template <typename T>
T* ElementArg(RValue* args, uint32_t kind) {
    CLayerElement* e = LayerElement_FindById(TargetRoom(), Arg_GetInt32(args, 0), nullptr);
    return e && e->kind == kind ? static_cast<T*>(e) : nullptr;
}
BackgroundElementData* BackgroundArg(RValue* args) {
    auto* e = ElementArg<CLayerBackgroundElement>(args, LAYER_ELEMENT_BACKGROUND);
    return e ? e->data : nullptr;
}
bool NamesMatch(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The id of the layer's first element of that name, when it is of that kind; -1 otherwise.
double NamedElementId(const CLayer* layer, const char* name, uint32_t kind) {
    for (const CLayerElement* e = layer->elementsFirst; e; e = e->next)
        if (NamesMatch(e->name, name)) return e->kind == kind ? e->id : -1;
    return -1;
}

void DestroyElement(RValue& result, int argc, RValue* args, const char* name) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, name)) return;
    if (CRoom* room = TargetRoom()) LayerElement_Destroy(room, Arg_GetInt32(args, 0), true, false);
}
// 1 when the layer's first element with the id is of the kind.
void ElementExists(RValue& result, int argc, RValue* args, const char* name, uint32_t kind) {
    RValue_SetReal(&result, 0);
    if (!CountIs(argc, 2, name)) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return;
    CLayerElement* e = FirstOnLayerWithId(layer, Arg_GetInt32(args, 1));
    RValue_SetReal(&result, e && e->kind == kind ? 1 : 0);
}

// Setters and getters of one element kind: Check is the argument count test, T the record.
#define ELEMENT_SETTER(fn, Check, name, T, kind, body)                                \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {   \
        RValue_SetReal(&result, -1);                                                   \
        if (!Check(argc, 2, name)) return;                                             \
        if (T* e = ElementArg<T>(args, kind)) body;                                    \
    }
#define ELEMENT_GETTER(fn, Check, name, T, kind, missing, expr)                       \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {   \
        RValue_SetReal(&result, -1);                                                   \
        if (!Check(argc, 1, name)) return;                                             \
        T* e = ElementArg<T>(args, kind);                                              \
        RValue_SetReal(&result, e ? double(expr) : double(missing));                   \
    }
bool PlainCountIs(int argc, int want, const char* name) { return CountIs(argc, want, name); }
// The sixteen plain tile setters and getters quote their name in the count message.
bool QuotedCountIs(int argc, int want, const char* name) {
    if (argc == want) return true;
    Error_Report("\"%s\"() - wrong number of arguments", name);
    return false;
}

// ---- Backgrounds ----

void F_LayerBackgroundCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 2, "layer_background_create")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Error_Report("layer_background_create() - could not find specified layer in current room");
    int32_t sprite = Arg_GetInt32(args, 1);
    auto* e = static_cast<CLayerBackgroundElement*>(LayerElement_New(LAYER_ELEMENT_BACKGROUND));
    e->data = new BackgroundElementData();
    e->data->sprite = sprite;
    RValue_SetReal(&result, AddToLayer(room, layer, e));
}
void F_LayerBackgroundDestroy(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    DestroyElement(result, argc, args, "layer_background_destroy");
}
void F_LayerBackgroundExists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ElementExists(result, argc, args, "layer_background_exists", LAYER_ELEMENT_BACKGROUND);
}
void F_LayerBackgroundGetId(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "layer_background_get_id")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (layer) RValue_SetReal(&result, NamedElementId(layer, layer->name, LAYER_ELEMENT_BACKGROUND));
}

#define BG_SETTER(fn, name, body)                                                   \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { \
        RValue_SetReal(&result, -1);                                                 \
        if (!CountIs(argc, 2, name)) return;                                         \
        if (BackgroundElementData* d = BackgroundArg(args)) body;                    \
    }
BG_SETTER(F_LayerBackgroundVisible, "layer_background_visible", d->visible = Arg_GetBool(args, 1))
BG_SETTER(F_LayerBackgroundHtiled, "layer_background_htiled", d->htiled = Arg_GetBool(args, 1))
BG_SETTER(F_LayerBackgroundVtiled, "layer_background_vtiled", d->vtiled = Arg_GetBool(args, 1))
BG_SETTER(F_LayerBackgroundStretch, "layer_background_stretch", d->stretch = Arg_GetBool(args, 1))
BG_SETTER(F_LayerBackgroundXscale, "layer_background_xscale", d->xscale = Arg_GetFloat(args, 1))
BG_SETTER(F_LayerBackgroundYscale, "layer_background_yscale", d->yscale = Arg_GetFloat(args, 1))
BG_SETTER(F_LayerBackgroundBlend, "layer_background_blend", d->blend = uint32_t(Arg_GetInt32(args, 1)))
BG_SETTER(F_LayerBackgroundAlpha, "layer_background_alpha", d->alpha = Arg_GetFloat(args, 1))
BG_SETTER(F_LayerBackgroundIndex, "layer_background_index",
          d->imageIndex = Element_WrapFrame(Arg_GetFloat(args, 1), Element_SpriteFrameCount(d->sprite)))
BG_SETTER(F_LayerBackgroundSpeed, "layer_background_speed", d->imageSpeed = Arg_GetFloat(args, 1))
BG_SETTER(F_LayerBackgroundSprite, "layer_background_sprite", d->sprite = Arg_GetInt32(args, 1))
#undef BG_SETTER

#define BG_GETTER(fn, name, missing, expr)                                          \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { \
        RValue_SetReal(&result, -1);                                                 \
        if (!CountIs(argc, 1, name)) return;                                         \
        BackgroundElementData* d = BackgroundArg(args);                              \
        RValue_SetReal(&result, d ? double(expr) : double(missing));                 \
    }
BG_GETTER(F_LayerBackgroundGetVisible, "layer_background_get_visible", 1, d->visible ? 1 : 0)
BG_GETTER(F_LayerBackgroundGetHtiled, "layer_background_get_htiled", 0, d->htiled ? 1 : 0)
BG_GETTER(F_LayerBackgroundGetVtiled, "layer_background_get_vtiled", 0, d->vtiled ? 1 : 0)
BG_GETTER(F_LayerBackgroundGetStretch, "layer_background_get_stretch", 0, d->stretch ? 1 : 0)
BG_GETTER(F_LayerBackgroundGetXscale, "layer_background_get_xscale", 1, d->xscale)
BG_GETTER(F_LayerBackgroundGetYscale, "layer_background_get_yscale", 1, d->yscale)
BG_GETTER(F_LayerBackgroundGetBlend, "layer_background_get_blend", 0, d->blend)
BG_GETTER(F_LayerBackgroundGetAlpha, "layer_background_get_alpha", 0, d->alpha)
BG_GETTER(F_LayerBackgroundGetIndex, "layer_background_get_index", -1, d->imageIndex)
BG_GETTER(F_LayerBackgroundGetSpeed, "layer_background_get_speed", 0, d->imageSpeed)
BG_GETTER(F_LayerBackgroundGetSprite, "layer_background_get_sprite", -1, d->sprite)
#undef BG_GETTER

// ---- Sprite elements ----

void F_LayerSpriteCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 4, "layer_sprite_create")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Error_Report("layer_sprite_create() - could not find specified layer in current room\n");
    float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    int32_t sprite = Arg_GetInt32(args, 3);
    auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(LAYER_ELEMENT_SPRITE));
    e->x = x;
    e->y = y;
    e->sprite = sprite;
    RValue_SetReal(&result, AddToLayer(room, layer, e));
}
void F_LayerSpriteDestroy(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    DestroyElement(result, argc, args, "layer_sprite_destroy");
}
void F_LayerSpriteExists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ElementExists(result, argc, args, "layer_sprite_exists", LAYER_ELEMENT_SPRITE);
}
void F_LayerSpriteGetId(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 2, "layer_sprite_get_id")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (layer) RValue_SetReal(&result, NamedElementId(layer, Arg_GetString(args, 1), LAYER_ELEMENT_SPRITE));
}

// The image index; a sprite with a frame-timing sequence also moves its play head there.
void SetSpriteIndex(CLayerSpriteElement* e, float v) {
    const ElementSpriteServices& s = Element_SpriteServices();
    SpriteFrameTiming_HeadAt(s.frameTiming ? s.frameTiming(e->sprite) : nullptr, &v, &e->headPosition);
    e->imageIndex = v;
}
void F_LayerSpriteIndex(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, 0);
    if (!CountIs(argc, 2, "layer_sprite_index")) return;
    if (auto* e = ElementArg<CLayerSpriteElement>(args, LAYER_ELEMENT_SPRITE)) SetSpriteIndex(e, Arg_GetFloat(args, 1));
}

#define SPRITE_SETTER(fn, name, body) \
    ELEMENT_SETTER(fn, PlainCountIs, name, CLayerSpriteElement, LAYER_ELEMENT_SPRITE, body)
SPRITE_SETTER(F_LayerSpriteChange, "layer_sprite_change", e->sprite = Arg_GetInt32(args, 1))
SPRITE_SETTER(F_LayerSpriteSpeed, "layer_sprite_speed", e->imageSpeed = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteXscale, "layer_sprite_xscale", e->xscale = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteYscale, "layer_sprite_yscale", e->yscale = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteAngle, "layer_sprite_angle", e->angle = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteBlend, "layer_sprite_blend", e->blend = uint32_t(Arg_GetInt32(args, 1)))
SPRITE_SETTER(F_LayerSpriteAlpha, "layer_sprite_alpha", e->alpha = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteX, "layer_sprite_x", e->x = Arg_GetFloat(args, 1))
SPRITE_SETTER(F_LayerSpriteY, "layer_sprite_y", e->y = Arg_GetFloat(args, 1))
#undef SPRITE_SETTER

#define SPRITE_GETTER(fn, name, missing, expr) \
    ELEMENT_GETTER(fn, PlainCountIs, name, CLayerSpriteElement, LAYER_ELEMENT_SPRITE, missing, expr)
SPRITE_GETTER(F_LayerSpriteGetSprite, "layer_sprite_get_sprite", -1, e->sprite)
SPRITE_GETTER(F_LayerSpriteGetIndex, "layer_sprite_get_index", -1, e->imageIndex)
SPRITE_GETTER(F_LayerSpriteGetSpeed, "layer_sprite_get_speed", 0, e->imageSpeed)
SPRITE_GETTER(F_LayerSpriteGetXscale, "layer_sprite_get_xscale", 1, e->xscale)
SPRITE_GETTER(F_LayerSpriteGetYscale, "layer_sprite_get_yscale", 1, e->yscale)
SPRITE_GETTER(F_LayerSpriteGetAngle, "layer_sprite_get_angle", 0, e->angle)
SPRITE_GETTER(F_LayerSpriteGetBlend, "layer_sprite_get_blend", 0, e->blend)
SPRITE_GETTER(F_LayerSpriteGetAlpha, "layer_sprite_get_alpha", 0, e->alpha)
SPRITE_GETTER(F_LayerSpriteGetX, "layer_sprite_get_x", 0, e->x)
SPRITE_GETTER(F_LayerSpriteGetY, "layer_sprite_get_y", 0, e->y)
#undef SPRITE_GETTER

// ---- Tile elements ----

void F_LayerTileCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 8, "layer_tile_create")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return (void)Console_Output("layer_tile_create() - could not find specified layer in current room\n");
    auto* e = static_cast<CLayerTileElement*>(LayerElement_New(LAYER_ELEMENT_TILE));
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    e->left = Arg_GetInt32(args, 4);
    e->top = Arg_GetInt32(args, 5);
    e->width = Arg_GetInt32(args, 6);
    e->height = Arg_GetInt32(args, 7);
    e->visible = true;
    RValue_SetReal(&result, AddToLayer(room, layer, e));
}
void F_LayerTileDestroy(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    DestroyElement(result, argc, args, "layer_tile_destroy");
}
void F_LayerTileExists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, 0);
    if (argc != 1 && argc != 2) return Error_Report("layer_tile_exists() - takes one or two parameters");
    CRoom* room = TargetRoom();
    if (!room) return;
    if (argc == 1) {
        RValue_SetReal(&result, LayerElement_FindById(room, Arg_GetInt32(args, 0), nullptr) ? 1 : 0);
        return;
    }
    CLayer* layer = LayerArg(room, &args[0]);
    CLayerElement* e = layer ? FirstOnLayerWithId(layer, Arg_GetInt32(args, 1)) : nullptr;
    RValue_SetReal(&result, e && e->kind == LAYER_ELEMENT_TILE ? 1 : 0);
}
#define TILE_SETTER(fn, name, body) \
    ELEMENT_SETTER(fn, QuotedCountIs, name, CLayerTileElement, LAYER_ELEMENT_TILE, body)
TILE_SETTER(F_LayerTileChange, "layer_tile_change", e->sprite = Arg_GetInt32(args, 1))
TILE_SETTER(F_LayerTileX, "layer_tile_x", e->x = Arg_GetFloat(args, 1))
TILE_SETTER(F_LayerTileY, "layer_tile_y", e->y = Arg_GetFloat(args, 1))
TILE_SETTER(F_LayerTileXscale, "layer_tile_xscale", e->xscale = Arg_GetFloat(args, 1))
TILE_SETTER(F_LayerTileYscale, "layer_tile_yscale", e->yscale = Arg_GetFloat(args, 1))
TILE_SETTER(F_LayerTileBlend, "layer_tile_blend", e->blend = uint32_t(Arg_GetInt32(args, 1)))
TILE_SETTER(F_LayerTileAlpha, "layer_tile_alpha", e->alpha = Arg_GetFloat(args, 1))
// Any value not equal to 0 shows the tile; NaN too.
TILE_SETTER(F_LayerTileVisible, "layer_tile_visible", e->visible = !(Arg_GetReal(args, 1) == 0))
#undef TILE_SETTER

#define TILE_GETTER(fn, name, missing, expr) \
    ELEMENT_GETTER(fn, QuotedCountIs, name, CLayerTileElement, LAYER_ELEMENT_TILE, missing, expr)
TILE_GETTER(F_LayerTileGetSprite, "layer_tile_get_sprite", -1, e->sprite)
TILE_GETTER(F_LayerTileGetX, "layer_tile_get_x", 0, e->x)
TILE_GETTER(F_LayerTileGetY, "layer_tile_get_y", 0, e->y)
TILE_GETTER(F_LayerTileGetXscale, "layer_tile_get_xscale", 1, e->xscale)
TILE_GETTER(F_LayerTileGetYscale, "layer_tile_get_yscale", 1, e->yscale)
TILE_GETTER(F_LayerTileGetBlend, "layer_tile_get_blend", 0, e->blend)
TILE_GETTER(F_LayerTileGetAlpha, "layer_tile_get_alpha", 0, e->alpha)
TILE_GETTER(F_LayerTileGetVisible, "layer_tile_get_visible", 0, e->visible ? 1 : 0)
#undef TILE_GETTER
#undef ELEMENT_SETTER
#undef ELEMENT_GETTER

void F_LayerTileRegion(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 5, "layer_tile_region")) return;
    if (auto* e = ElementArg<CLayerTileElement>(args, LAYER_ELEMENT_TILE)) {
        e->left = Arg_GetInt32(args, 1);
        e->top = Arg_GetInt32(args, 2);
        e->width = Arg_GetInt32(args, 3);
        e->height = Arg_GetInt32(args, 4);
    }
}
void F_LayerTileGetRegion(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (!CountIs(argc, 1, "layer_tile_get_region")) return;
    auto* e = ElementArg<CLayerTileElement>(args, LAYER_ELEMENT_TILE);
    if (!e) return;
    RValueArray* array = FunctionArray_Create(&result, 4, self);
    const int32_t values[4] = {e->left, e->top, e->width, e->height};
    for (int32_t i = 0; i < 4; ++i) RValue_SetReal(RValueArray_Item(array, i), values[i]);
}

constexpr Entry kElementFunctions[] = {
    {"layer_background_create", F_LayerBackgroundCreate, 2},
    {"layer_background_destroy", F_LayerBackgroundDestroy, 1},
    {"layer_background_exists", F_LayerBackgroundExists, 2},
    {"layer_background_get_id", F_LayerBackgroundGetId, 1},
    {"layer_background_visible", F_LayerBackgroundVisible, 2},
    {"layer_background_htiled", F_LayerBackgroundHtiled, 2},
    {"layer_background_vtiled", F_LayerBackgroundVtiled, 2},
    {"layer_background_stretch", F_LayerBackgroundStretch, 2},
    {"layer_background_xscale", F_LayerBackgroundXscale, 2},
    {"layer_background_yscale", F_LayerBackgroundYscale, 2},
    {"layer_background_blend", F_LayerBackgroundBlend, 2},
    {"layer_background_alpha", F_LayerBackgroundAlpha, 2},
    {"layer_background_index", F_LayerBackgroundIndex, 2},
    {"layer_background_speed", F_LayerBackgroundSpeed, 2},
    {"layer_background_sprite", F_LayerBackgroundSprite, 2},
    {"layer_background_change", F_LayerBackgroundSprite, 2},  // one implementation, two names
    {"layer_background_get_visible", F_LayerBackgroundGetVisible, 1},
    {"layer_background_get_htiled", F_LayerBackgroundGetHtiled, 1},
    {"layer_background_get_vtiled", F_LayerBackgroundGetVtiled, 1},
    {"layer_background_get_stretch", F_LayerBackgroundGetStretch, 1},
    {"layer_background_get_xscale", F_LayerBackgroundGetXscale, 1},
    {"layer_background_get_yscale", F_LayerBackgroundGetYscale, 1},
    {"layer_background_get_blend", F_LayerBackgroundGetBlend, 1},
    {"layer_background_get_alpha", F_LayerBackgroundGetAlpha, 1},
    {"layer_background_get_index", F_LayerBackgroundGetIndex, 1},
    {"layer_background_get_speed", F_LayerBackgroundGetSpeed, 1},
    {"layer_background_get_sprite", F_LayerBackgroundGetSprite, 1},
    {"layer_sprite_create", F_LayerSpriteCreate, 4},
    {"layer_sprite_destroy", F_LayerSpriteDestroy, 1},
    {"layer_sprite_exists", F_LayerSpriteExists, 2},
    {"layer_sprite_get_id", F_LayerSpriteGetId, 2},
    {"layer_sprite_change", F_LayerSpriteChange, 2},
    {"layer_sprite_index", F_LayerSpriteIndex, 2},
    {"layer_sprite_speed", F_LayerSpriteSpeed, 2},
    {"layer_sprite_xscale", F_LayerSpriteXscale, 2},
    {"layer_sprite_yscale", F_LayerSpriteYscale, 2},
    {"layer_sprite_angle", F_LayerSpriteAngle, 2},
    {"layer_sprite_blend", F_LayerSpriteBlend, 2},
    {"layer_sprite_alpha", F_LayerSpriteAlpha, 2},
    {"layer_sprite_x", F_LayerSpriteX, 2},
    {"layer_sprite_y", F_LayerSpriteY, 2},
    {"layer_sprite_get_sprite", F_LayerSpriteGetSprite, 1},
    {"layer_sprite_get_index", F_LayerSpriteGetIndex, 1},
    {"layer_sprite_get_speed", F_LayerSpriteGetSpeed, 1},
    {"layer_sprite_get_xscale", F_LayerSpriteGetXscale, 1},
    {"layer_sprite_get_yscale", F_LayerSpriteGetYscale, 1},
    {"layer_sprite_get_angle", F_LayerSpriteGetAngle, 1},
    {"layer_sprite_get_blend", F_LayerSpriteGetBlend, 1},
    {"layer_sprite_get_alpha", F_LayerSpriteGetAlpha, 1},
    {"layer_sprite_get_x", F_LayerSpriteGetX, 1},
    {"layer_sprite_get_y", F_LayerSpriteGetY, 1},
    {"layer_tile_create", F_LayerTileCreate, 8},
    {"layer_tile_destroy", F_LayerTileDestroy, 1},
    {"layer_tile_exists", F_LayerTileExists, -1},
    {"layer_tile_change", F_LayerTileChange, 2},
    {"layer_tile_x", F_LayerTileX, 2},
    {"layer_tile_y", F_LayerTileY, 2},
    {"layer_tile_xscale", F_LayerTileXscale, 2},
    {"layer_tile_yscale", F_LayerTileYscale, 2},
    {"layer_tile_blend", F_LayerTileBlend, 2},
    {"layer_tile_alpha", F_LayerTileAlpha, 2},
    {"layer_tile_visible", F_LayerTileVisible, 2},
    {"layer_tile_region", F_LayerTileRegion, 5},
    {"layer_tile_get_sprite", F_LayerTileGetSprite, 1},
    {"layer_tile_get_x", F_LayerTileGetX, 1},
    {"layer_tile_get_y", F_LayerTileGetY, 1},
    {"layer_tile_get_xscale", F_LayerTileGetXscale, 1},
    {"layer_tile_get_yscale", F_LayerTileGetYscale, 1},
    {"layer_tile_get_blend", F_LayerTileGetBlend, 1},
    {"layer_tile_get_alpha", F_LayerTileGetAlpha, 1},
    {"layer_tile_get_visible", F_LayerTileGetVisible, 1},
    {"layer_tile_get_region", F_LayerTileGetRegion, 1},
};

}  // namespace

void InitFunctions_LayerElements() {
    for (const Entry& e : kElementFunctions) Function_Add(e.name, e.fn, e.argc, true);
}

std::span<const room_fn::Entry> Layer_ElementFunctions() { return kElementFunctions; }
