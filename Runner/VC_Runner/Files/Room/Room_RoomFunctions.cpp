// The built-ins on the rooms of the room table: adding, duplicating and assigning rooms, their
// settings and placed instances, and the room description of room_get_info. They never touch a
// live room: a change shows the next time the room is entered.
#include <cmath>
#include <string>
#include <vector>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Function_Args.h"
#include "Game_Load.h"
#include "Object_Main.h"
#include "Room_Elements.h"
#include "Room_Functions.h"
#include "Room_Main.h"
#include "Room_Tilemap.h"

namespace {

using Args = RValue*;

// Only CodeId adds this base. Code entry 5 is reported as 100005. ScriptId leaves it off, because
// a layer's script value is reported as the plain index.
constexpr int32_t kFunctionIdBase = 100000;  // a code entry's function id is its index above this

// Argument n as a room index; out of range reports the invalid reference and gives no room.
RoomData* RoomArg(Args args, int n) {
    // Room_Count() includes empty slots, so an index within the range may still have no room
    // behind it. That is why Room_Exists is asked as well. Without it the mutable operator[] would
    // be reached for an empty slot, and that operator is the one that writes a record into it. The
    // pointer returned is to a record held on its own, so growth of the slot vector does not move
    // it.
    const int32_t index = Arg_GetRefIndex(args, n, REF_ROOM, Room_Count(), nullptr, false, false);
    return Room_Exists(index) ? &Room_Table()[size_t(index)] : nullptr;
}
// Takes the result of RoomArg directly, so room may be null. A view number outside 0 to
// ROOM_SLOT_COUNT - 1 gives null without a report here, and the callers then either do nothing or
// answer with a default.
RoomView* ViewArg(RoomData* room, Args args, int n) {
    const int32_t view = Arg_GetInt32(args, n);
    return room && view >= 0 && view < ROOM_SLOT_COUNT ? &room->views[view] : nullptr;
}

void F_RoomAdd(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) { RValue_SetReal(&result, Room_Add()); }

// The result is set first, then the service hears of the new room, by its own index and not the
// source's. A failed copy gives -1 to the script and skips the service.
void F_RoomDuplicate(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t index = Arg_GetRefIndex(args, 0, REF_ROOM, Room_Count(), nullptr, false, false);
    const int32_t added = Room_Duplicate(index);
    RValue_SetReal(&result, added);
    if (added >= 0) Room_TableServices().duplicated(added);
}

// Argument 0 is the room that is overwritten and argument 1 the one it is copied from. Both are
// looked up before Room_Assign runs, and a false answer from it becomes the error report.
void F_RoomAssign(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t index = Arg_GetRefIndex(args, 0, REF_ROOM, Room_Count(), nullptr, false, false);
    const int32_t source = Arg_GetRefIndex(args, 1, REF_ROOM, Room_Count(), nullptr, false, false);
    if (!Room_Assign(index, source)) Error_ReportText("Error assigning a room.");
}

// The room count is not handed to the argument helper here, unlike in the setters. An index with
// no room is a valid question, and Room_Exists answers it with false.
void F_RoomExists(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetBool(&result, Room_Exists(int32_t(Arg_GetRef(args, 0, REF_ROOM, true))));
}
void F_RoomGetName(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetString(&result, Room_GetName(int32_t(Arg_GetRef(args, 0, REF_ROOM, true))));
}

// Makes a whole built-in from one statement. The body runs only when the room exists, so the
// arguments from 1 on are not read for a missing room and the call has no effect on the table. The
// body may be a braced block, but a comma in it must stand inside parentheses, or the preprocessor
// takes it as the start of another macro argument.
#define ROOM_SETTER(fn, body)                                                   \
    void fn(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {            \
        if (RoomData* room = RoomArg(args, 0)) body;                            \
    }
// The bodies use the names room and args from the macro, and store the value as it is converted,
// with no range check at this point.
ROOM_SETTER(F_RoomSetWidth, room->width = Arg_GetInt32(args, 1))
ROOM_SETTER(F_RoomSetHeight, room->height = Arg_GetInt32(args, 1))
ROOM_SETTER(F_RoomSetPersistent, room->persistent = Arg_GetBool(args, 1))
ROOM_SETTER(F_RoomSetViewEnabled, room->enableViews = Arg_GetBool(args, 1))
ROOM_SETTER(F_RoomSetBackgroundColour, {
    room->backgroundColour = uint32_t(Arg_GetInt32(args, 1));
    room->showBackgroundColour = Arg_GetBool(args, 2);
})
void F_RoomInstanceClear(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    Room_ClearPlacedInstances(Arg_GetRefIndex(args, 0, REF_ROOM, Room_Count(), nullptr, false, false));
}

// Takes the room, the view, visible, then x, y, width and height of the port. It writes the port
// only: the viewX to viewH fields, the part of the room that is shown, keep their values.
void F_RoomSetViewport(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    RoomView* view = ViewArg(RoomArg(args, 0), args, 1);
    // An unknown room or view ends the call before arguments 2 to 6 are read.
    if (!view) return;
    view->visible = Arg_GetBool(args, 2);
    view->portX = Arg_GetInt32(args, 3);
    view->portY = Arg_GetInt32(args, 4);
    view->portW = Arg_GetInt32(args, 5);
    view->portH = Arg_GetInt32(args, 6);
}
void F_RoomGetViewport(RValue& result, QBObjectBase* self, QBObjectBase*, int, Args args) {
    const RoomView* view = ViewArg(RoomArg(args, 0), args, 1);
    // The array is made before the view is checked, so a script gets an array of five items
    // whether or not the view exists and can index it without a test.
    RValueArray* array = FunctionArray_Create(&result, 5, self);
    if (!view) return;  // five zeros
    // Same order as arguments 2 to 6 of room_set_viewport, so items 0 to 4 can be handed back to
    // it as they are. Visible goes out as the number 1 or 0, not as a bool.
    const double values[5] = {view->visible ? 1.0 : 0.0, double(view->portX), double(view->portY),
                              double(view->portW), double(view->portH)};
    for (int32_t i = 0; i < 5; ++i) RValue_SetReal(RValueArray_Item(array, i), values[i]);
}
void F_RoomSetCamera(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (RoomView* view = ViewArg(RoomArg(args, 0), args, 1)) view->camera = Arg_GetInt32(args, 2);
}
void F_RoomGetCamera(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const RoomView* view = ViewArg(RoomArg(args, 0), args, 1);
    // -1 stands both for a missing room or view and for a view whose camera field itself holds -1.
    // A script can't tell the two apart from this result.
    RValue_SetReal(&result, view ? view->camera : -1);
}

void F_RoomInstanceAdd(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t index = Arg_GetRefIndex(args, 0, REF_ROOM, Room_Count(), nullptr, false, false);
    const int32_t id = Room_AddPlacedInstance(index, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetInt32(args, 3));
    // The fields of result are written directly below, which releases nothing, so whatever it held
    // has to be freed first. An id of -1, for no room, is wrapped as a reference in the same way
    // as a real one.
    RValue_Free(&result);
    result.i64 = Ref_Make(REF_INSTANCE, id);
    result.kind = KIND_REF;
}

// ---- room_get_info ------------------------------------------------------------------------------

QBObjectBase* NewStruct(RValue* out) {
    // Callers pass uninitialised locals, so out has to be initialised before anything reads it.
    // The pointer returned is the object that out holds: fill it before out is handed to Put,
    // which frees it.
    RValue_InitUndefined(out);
    out->flags = 0;
    JS_NewObject(out);
    return out->obj;
}
// Moves value into item n of the array.
void Put(RValueArray* array, int32_t n, RValue* value) {
    // The old item is freed before it is overwritten, and value is freed once the array has its
    // copy. The caller must not use or free value afterwards, which is why the loops below declare
    // a new one on each pass.
    RValue* item = RValueArray_Item(array, n);
    RValue_Free(item);
    RValue_Copy(item, value);
    RValue_Free(value);
}
// The free gives up the local's hold on the array, so the member added by AddValue is what keeps
// it. Fill the array before this call, as the RValue is spent after it.
void AddArrayMember(QBObjectBase* into, const char* name, RValue* array) {
    into->AddValue(name, array);
    RValue_Free(array);
}
// Any negative index means no code and becomes -1, so the base is never added to a missing entry,
// which would otherwise come out as 99999.
int64_t CodeId(int32_t index) { return index >= 0 ? int64_t(index) + kFunctionIdBase : -1; }
// A layer's script value as a function id: a script index as it is, else -1.
int64_t ScriptId(const RValue* value) {
    // Only number kinds can be a script index. Method values, effect objects, strings and
    // undefined give -1 without being converted, so no conversion error can arise from them.
    switch (RValue_Kind(value)) {
        case KIND_NUMBER: case KIND_INT32: case KIND_INT64: case KIND_BOOL: break;
        default: return -1;
    }
    const double n = RValue_ToReal(value);
    // The fraction is dropped, so 12.7 gives 12. A negative value gives -1, and so does NaN, as
    // its comparison with 0 is false.
    return n >= 0 ? int64_t(n) : -1;
}

// Writes name, id and type for any element, then the members of its kind. The kind field is what
// makes the casts below valid, so a new case must cast to the class that is created for that kind.
// Unlike a layer's, a missing element name leaves the member out instead of giving an empty
// string.
void DescribeElement(QBObjectBase* s, const CLayerElement* e, bool tileData, QBObjectBase* owner) {
    if (e->name) s->AddString("name", e->name);
    s->AddInt("id", e->id);
    s->AddInt("type", e->kind);
    switch (e->kind) {
        case LAYER_ELEMENT_BACKGROUND: {
            const BackgroundElementData* d = static_cast<const CLayerBackgroundElement*>(e)->data;
            // A background element can be without its data record. The struct then has only the
            // common members, and scripts see no visible or sprite_index in it.
            if (!d) break;
            s->AddBool("visible", d->visible);
            s->AddInt("sprite_index", d->sprite);
            s->AddBool("htiled", d->htiled);
            s->AddBool("vtiled", d->vtiled);
            s->AddReal("xscale", d->xscale);
            s->AddReal("yscale", d->yscale);
            s->AddBool("stretch", d->stretch);
            s->AddInt("blendColour", d->blend);
            s->AddReal("blendAlpha", d->alpha);
            s->AddReal("image_index", d->imageIndex);
            s->AddReal("image_speed", d->imageSpeed);
            s->AddInt("speed_type", d->speedType);
            break;
        }
        case LAYER_ELEMENT_INSTANCE: s->AddInt("inst_id", static_cast<const CLayerInstanceElement*>(e)->instanceId); break;
        case LAYER_ELEMENT_SPRITE: {
            const auto* d = static_cast<const CLayerSpriteElement*>(e);
            s->AddInt("sprite_index", d->sprite);
            s->AddReal("image_index", d->imageIndex);
            s->AddReal("image_speed", d->imageSpeed);
            s->AddInt("speed_type", d->speedType);
            s->AddReal("image_xscale", d->xscale);
            s->AddReal("image_yscale", d->yscale);
            s->AddReal("image_angle", d->angle);
            s->AddInt("image_blend", d->blend);
            s->AddReal("image_alpha", d->alpha);
            s->AddReal("x", d->x);
            s->AddReal("y", d->y);
            break;
        }
        case LAYER_ELEMENT_TILEMAP: {
            const auto* d = static_cast<const CLayerTilemapElement*>(e);
            s->AddReal("x", d->x);
            s->AddReal("y", d->y);
            s->AddInt("width", d->width);
            s->AddInt("height", d->height);
            s->AddInt("data_mask", d->mask);
            s->AddInt("background_index", d->tileset);
            // Without the flag there is no "tiles" member at all. With it, a map that has no cells
            // gets an empty array, so the two cases differ for the script.
            if (tileData) {
                // The product is taken in 64 bits and is 0 when there are no cells, so the loop
                // never reads a null pointer. A map of 40 by 30 gives 1200 items, in the order the
                // cells are stored.
                const int64_t count = d->cells ? int64_t(d->width) * d->height : 0;
                RValue tiles{};
                RValueArray* array = FunctionArray_Create(&tiles, int32_t(count), owner);
                for (int32_t i = 0; i < int32_t(count); ++i) {
                    RValue item;
                    RValue_InitInt64(&item, d->cells[i]);
                    Put(array, i, &item);
                }
                AddArrayMember(s, "tiles", &tiles);
            }
            break;
        }
        case LAYER_ELEMENT_PARTICLE_SYSTEM: {
            const auto* d = static_cast<const CLayerParticleElement*>(e);
            s->AddReal("x", d->x);
            s->AddReal("y", d->y);
            s->AddInt("ps", d->systemIndex);
            s->AddReal("xscale", d->xscale);
            s->AddReal("yscale", d->yscale);
            s->AddReal("angle", d->angle);
            s->AddInt("blend", d->blend);
            s->AddReal("alpha", d->alpha);
            break;
        }
        case LAYER_ELEMENT_TILE: {
            const auto* d = static_cast<const CLayerTileElement*>(e);
            s->AddBool("visible", d->visible);
            s->AddInt("sprite_index", d->sprite);
            s->AddReal("x", d->x);
            s->AddReal("y", d->y);
            s->AddInt("width", d->width);
            s->AddInt("height", d->height);
            s->AddReal("image_xscale", d->xscale);
            s->AddReal("image_yscale", d->yscale);
            s->AddReal("image_angle", d->angle);
            s->AddInt("image_blend", d->blend);
            s->AddInt("image_alpha", int64_t(d->alpha));
            s->AddInt("xo", d->left);
            s->AddInt("yo", d->top);
            break;
        }
        // The member names differ from a sprite's in places: speedType here, speed_type there.
        // Scripts read them by name, so they are part of the result. Position and head position
        // are cut to whole numbers: x = 12.9 is reported as 12.
        case LAYER_ELEMENT_SEQUENCE: {
            const auto* d = static_cast<const CLayerSequenceElement*>(e);
            s->AddInt("seq_id", d->sequenceIndex);
            s->AddReal("image_speed", d->playbackSpeed);
            s->AddInt("speedType", d->speedType);
            s->AddReal("image_xscale", d->xscale);
            s->AddReal("image_yscale", d->yscale);
            s->AddReal("image_angle", d->angle);
            s->AddInt("image_blend", d->blend);
            s->AddInt("image_alpha", int64_t(d->alpha));
            s->AddInt("x", int64_t(d->x));
            s->AddInt("y", int64_t(d->y));
            s->AddInt("head_position", int64_t(d->headPosition));
            break;
        }
        // A kind without a case above is still listed, with its name, id and type only.
        default: break;
    }
}

// Builds from the inside out: values go into a parameter's struct, that struct into the
// effectParams array, and the array into the effectInfo struct, which is added to s last. Every
// level is complete before its local is given up, so no pointer is used after its RValue was
// freed.
void DescribeEffect(QBObjectBase* s, const LayerEffectInfo* info, QBObjectBase* owner) {
    RValue infoValue;
    QBObjectBase* is = NewStruct(&infoValue);
    is->AddString("name", info->typeName ? info->typeName : "");
    is->AddBool("singleLayerOnly", info->singleLayerOnly);
    RValue params{};
    RValueArray* array = FunctionArray_Create(&params, info->paramCount, owner);
    for (int32_t i = 0; i < info->paramCount; ++i) {
        const LayerEffectParam& p = info->params[i];
        RValue pv;
        QBObjectBase* ps = NewStruct(&pv);
        ps->AddString("name", p.name ? p.name : "");
        RValue values{};
        RValueArray* va = FunctionArray_Create(&values, p.valueCount, owner);
        // With values null the loop does not run, and the array keeps its valueCount items as
        // FunctionArray_Create made them.
        for (int32_t k = 0; k < p.valueCount && p.values; ++k) {
            RValue item;
            // valueType tells what the untyped values pointer points at: 1 floats, 2 32-bit
            // integers, 3 bytes used as flags, 4 string pointers. The cast sets the stride through
            // memory, so a wrong pairing would read the wrong bytes. Another type gives zeros, and
            // values is not read.
            switch (p.valueType) {
                case 1: RValue_InitReal(&item, static_cast<const float*>(p.values)[k]); break;
                case 2: RValue_InitReal(&item, static_cast<const int32_t*>(p.values)[k]); break;
                case 3: RValue_InitBool(&item, static_cast<const uint8_t*>(p.values)[k] != 0); break;
                case 4: {
                    const char* text = static_cast<char* const*>(p.values)[k];
                    // RValue_SetString replaces the content of a value, so the uninitialised item
                    // is made undefined first. The other cases use Init calls and need no such
                    // step.
                    RValue_InitUndefined(&item);
                    RValue_SetString(&item, text ? text : "");
                    break;
                }
                default: RValue_InitReal(&item, 0); break;
            }
            Put(va, k, &item);
        }
        AddArrayMember(ps, "values", &values);
        Put(array, i, &pv);
    }
    AddArrayMember(is, "effectParams", &params);
    s->AddValue("effectInfo", &infoValue);
    RValue_Free(&infoValue);
}

void DescribeLayer(QBObjectBase* s, const CLayer* layer, bool elements, bool tileData, QBObjectBase* owner) {
    s->AddInt("id", layer->id);
    s->AddString("name", layer->name ? layer->name : "");
    s->AddInt("depth", layer->depth);
    s->AddReal("xoffset", layer->x);
    s->AddReal("yoffset", layer->y);
    s->AddReal("hspeed", layer->hspeed);
    s->AddReal("vspeed", layer->vspeed);
    s->AddBool("visible", layer->visible);
    s->AddInt("beginScript", ScriptId(&layer->beginScript));
    s->AddInt("endScript", ScriptId(&layer->endScript));
    s->AddInt("effect", ScriptId(&layer->effect));
    // The names do not line up: the effectActive field is reported as effectEnabled, and the
    // effectEnabled field as effectToBeEnabled. Keep this pairing when touching either line.
    s->AddBool("effectEnabled", layer->effectActive);
    s->AddBool("effectToBeEnabled", layer->effectEnabled);
    s->AddInt("shaderID", layer->shaderId);
    if (layer->effectInfo) DescribeEffect(s, layer->effectInfo, owner);
    if (!elements) return;
    RValue list{};
    RValueArray* array = FunctionArray_Create(&list, layer->elementCount, owner);
    int32_t n = 0;
    // The array was sized by elementCount, so n stops the walk from writing past its end should
    // the list be longer than the count.
    for (const CLayerElement* e = layer->elementsFirst; e && n < layer->elementCount; e = e->next) {
        RValue ev;
        DescribeElement(NewStruct(&ev), e, tileData, owner);
        Put(array, n++, &ev);
    }
    AddArrayMember(s, "elements", &list);
}

void F_RoomGetInfo(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, Args args) {
    const int32_t index = Arg_GetRefIndex(args, 0, REF_ROOM, Room_Count(), nullptr, false, false);
    const RoomData* room = Room_Get(index);
    // For a missing room the result is left as the caller passed it in, and no struct is made.
    if (!room) return;
    bool flags[5] = {true, true, true, true, true};  // views, instances, layers, elements, tile data
    // argc counts the room too, so flag i comes from argument i + 1 and omitted ones stay on. With
    // argc 3, flags 0 and 1 are read, and layers, elements and tile data stay true.
    for (int i = 0; i < 5 && i + 1 < argc; ++i) flags[i] = Arg_GetBool(args, i + 1);

    QBObjectBase* s = NewStruct(&result);
    s->AddInt("width", room->width);
    s->AddInt("height", room->height);
    s->AddBool("persistent", room->persistent);
    s->AddInt("colour", room->backgroundColour);
    // The slot is used only when the room has creation code; otherwise the member is -1, whatever
    // the slot holds.
    s->AddInt("creationCode", room->creationCode ? CodeId(room->creationCodeSlot) : -1);
    s->AddBool("physicsWorld", room->physicsWorld);
    s->AddInt("physicsGravityX", room->gravityX);
    s->AddInt("physicsGravityY", room->gravityY);
    s->AddReal("physicsPixToMeters", room->pixelsToMetres);
    s->AddBool("enableViews", room->enableViews);
    s->AddBool("clearDisplayBuffer", room->clearDisplayBuffer);
    s->AddBool("clearViewportBackground", room->clearViewportBackground);
    if (flags[0]) {
        RValue list{};
        RValueArray* array = FunctionArray_Create(&list, ROOM_SLOT_COUNT, self);
        for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) {
            const RoomView& v = room->views[i];
            RValue vv;
            QBObjectBase* vs = NewStruct(&vv);
            vs->AddBool("visible", v.visible);
            vs->AddReal("xview", v.viewX);
            vs->AddReal("yview", v.viewY);
            vs->AddReal("wview", v.viewW);
            vs->AddReal("hview", v.viewH);
            // The two arrays run in step: entry k of one is the name of entry k of the other. Add
            // to or reorder both together, as the loop takes its length from the first alone.
            const int32_t whole[] = {v.portX, v.portY, v.portW, v.portH, v.borderH, v.borderV, v.speedH, v.speedV, v.object, v.camera};
            const char* names[] = {"xport", "yport", "wport", "hport", "hborder", "vborder", "hspeed", "vspeed", "object", "cameraID"};
            for (size_t k = 0; k < std::size(whole); ++k) vs->AddInt(names[k], whole[k]);
            Put(array, i, &vv);
        }
        AddArrayMember(s, "views", &list);
    }
    // Flags 3 and 4 matter only inside this block: without layers there are no elements, and
    // without elements no tile data. With the flag off Room_FindPattern is not called, so this
    // function does not cause a loaded room's waiting layers to be built.
    if (flags[2]) {
        // Layers changed by built-ins aimed at the room live in its pattern.
        const CRoom* pattern = Room_FindPattern(index);
        // Gathered first because the array needs its length when it is created. A room without a
        // pattern leaves the list empty, and "layers" is then an empty array, not a missing
        // member.
        std::vector<const CLayer*> layers;
        for (const CLayer* l = pattern ? pattern->layersFirst : nullptr; l; l = l->next) layers.push_back(l);
        RValue list{};
        RValueArray* array = FunctionArray_Create(&list, int32_t(layers.size()), self);
        for (size_t i = 0; i < layers.size(); ++i) {
            RValue lv;
            DescribeLayer(NewStruct(&lv), layers[i], flags[3], flags[4], self);
            Put(array, int32_t(i), &lv);
        }
        AddArrayMember(s, "layers", &list);
    }
    // The second argument controls this block although it runs last, so "instances" is added after
    // "views" and "layers". The list is the record's placed instances, not those of a live room.
    if (flags[1]) {
        RValue list{};
        RValueArray* array = FunctionArray_Create(&list, int32_t(room->instances.size()), self);
        for (size_t i = 0; i < room->instances.size(); ++i) {
            const RoomInstanceData& p = room->instances[i];
            RValue iv;
            QBObjectBase* is = NewStruct(&iv);
            // Positions are cut to whole numbers, so x = 10.75 is reported as 10.
            is->AddInt("x", int64_t(p.x));
            is->AddInt("y", int64_t(p.y));
            // Despite the member's name this is the object's name as a string, not its index.
            is->AddString("object_index", Object_GetName(p.objectIndex));
            is->AddInt("id", p.id);
            is->AddInt("creation_code", CodeId(p.creationCode));
            is->AddInt("pre_creation_code", CodeId(p.preCreationCode));
            is->AddReal("xscale", p.xscale);
            is->AddReal("yscale", p.yscale);
            is->AddReal("image_speed", p.imageSpeed);
            is->AddInt("image_index", p.imageIndex);
            // Packs the alpha above the 24 bits of the blend colour. Alpha 0.5 is 127.5, which
            // rounds to 128, so blend 0xFFFFFF gives 0x80FFFFFF. The shift is done in 64 bits
            // because 128 << 24 no longer fits a signed 32-bit integer, and the result would turn
            // negative.
            is->AddInt("colour", int64_t(p.blend) | (int64_t(std::lround(p.alpha * 255.0f)) << 24));
            is->AddReal("angle", p.angle);
            Put(array, int32_t(i), &iv);
        }
        AddArrayMember(s, "instances", &list);
    }
}

struct RoomEntry {
    const char* name;
    BuiltinCallback fn;
    int argc;
    bool flag;
};
// The two spellings of the background colour setter share one function. room_get_info is entered
// with one argument, yet F_RoomGetInfo reads up to five more when argc says they are there.
constexpr RoomEntry kRoomFunctions[] = {
    {"room_add", F_RoomAdd, 0, true},
    {"room_duplicate", F_RoomDuplicate, 1, true},
    {"room_assign", F_RoomAssign, 2, true},
    {"room_exists", F_RoomExists, 1, false},
    {"room_get_name", F_RoomGetName, 1, false},
    {"room_get_info", F_RoomGetInfo, 1, false},
    {"room_set_width", F_RoomSetWidth, 2, true},
    {"room_set_height", F_RoomSetHeight, 2, true},
    {"room_set_persistent", F_RoomSetPersistent, 2, true},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, true},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, true},
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2, true},
    {"room_instance_add", F_RoomInstanceAdd, 4, true},
    {"room_instance_clear", F_RoomInstanceClear, 1, true},
};
// Kept apart from the table above so that these names are not registered at all for a game that
// isn't layered.
constexpr RoomEntry kLayeredRoomFunctions[] = {
    {"room_set_viewport", F_RoomSetViewport, 7, true},
    {"room_get_viewport", F_RoomGetViewport, 2, true},
    {"room_set_camera", F_RoomSetCamera, 3, true},
    {"room_get_camera", F_RoomGetCamera, 2, true},
};

}  // namespace

TOLVANE_NEEDS_TABLE(RoomTableServices, Room_TableServices, "Room table service", ROOM_TABLE_SERVICES)

void InitFunctions_Room(bool layered) {
    for (const RoomEntry& e : kRoomFunctions) Function_Add(e.name, e.fn, e.argc, e.flag);
    if (layered)
        for (const RoomEntry& e : kLayeredRoomFunctions) Function_Add(e.name, e.fn, e.argc, e.flag);
}
