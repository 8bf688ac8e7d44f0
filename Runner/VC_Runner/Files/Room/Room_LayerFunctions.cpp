// The built-ins on whole layers, on elements of any kind and on the ties between instances and
// layers, the layer effect built-ins, and the registration of the whole layer family in its order.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_Args.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Room_Elements.h"
#include "Room_Functions.h"

using namespace room_fn;

namespace {

using Args = RValue*;

// The text goes through a "%s" format, so a percent sign inside a message is printed as it stands.
// Because this returns void, a handler can write `return Warn(...)` and report and leave in one
// statement; the result then keeps the fallback written earlier.
void Warn(const char* text) { Console_Output("%s", text); }

// Result -1 first, then the count: the common opening of most layer built-ins.
bool Open(RValue& result, double fallback, int argc, int want, const char* message) {
    // The fallback is written before the count is checked, so every early return in a handler,
    // here or after a failed lookup, leaves the script a defined value.
    RValue_SetReal(&result, fallback);
    if (argc == want) return true;
    Error_ReportText(message);
    return false;
}

// The result array of the ids `each` offers to its visitor: counted in a first walk, so that the
// array is made at its size and nothing else is allocated (scripts ask for these every frame).
template <class Each>
void SetIdArray(RValue& result, QBObjectBase* self, Each each) {
    // `each` runs twice and has to offer the same number of ids both times: the first walk fixes
    // the array's size, the second fills it by a running index with no bounds test of its own. An
    // `each` therefore must not change the list it walks, and any state it keeps must start afresh
    // on each call.
    int32_t count = 0;
    each([&](int32_t) { ++count; });
    // With a count of 0 the script still gets an array, of size 0, rather than a number.
    RValueArray* array = FunctionArray_Create(&result, count, self);
    int32_t index = 0;
    each([&](int32_t id) { RValue_SetReal(RValueArray_Item(array, index++), id); });
}

// ---- Layers -----------------------------------------------------------------------------------

void F_LayerGetId(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // Reads the argument as a name and does not go through LayerArg, so a layer id is not looked
    // up as an id here. A name that is not found gives -1 without a console message.
    if (!Open(result, -1, argc, 1, "layer_get_id() - wrong number of arguments")) return;
    const std::string name = Arg_ReadString(&args[0], 0);
    if (CLayer* layer = Layer_FindByName(TargetRoom(), name.c_str())) RValue_SetReal(&result, layer->id);
}

// The result is an array on every path. With layers 3 and 7 at depth 100, asking for 100 gives [3,
// 7]; asking for a depth no layer has gives [-1]. A wrong argument count or a missing room leaves
// `room` null, so the walk is skipped and the answer is again [-1].
void F_LayerGetIdAtDepth(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, Args args) {
    CRoom* room = nullptr;
    int32_t depth = 0;
    if (argc != 1) {
        Error_ReportText("layer_get_id_at_depth() - takes a single argument");
    } else {
        room = TargetRoom();
        depth = Arg_GetInt32(args, 0);
    }
    SetIdArray(result, self, [&](auto visit) {
        // Declared inside the lambda so that it starts at false in both walks of SetIdArray. Kept
        // outside, it would still be true from the counting walk or would have to be reset by hand
        // for the two walks to agree.
        bool any = false;
        for (CLayer* layer = room ? room->layersFirst : nullptr; layer; layer = layer->next)
            if (!layer->dynamic && layer->depth == depth) {
                visit(layer->id);
                any = true;
            }
        // Offered through the visitor like a real id, so the counting walk reserves the slot for
        // it.
        if (!any) visit(-1);
    });
}

void F_LayerGetDepth(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // A layer may itself lie at depth -1, so the number alone does not tell a script that the
    // layer is missing; the console message does.
    if (!Open(result, -1, argc, 1, "layer_get_depth() - wrong number of arguments")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Warn("layer_get_depth() - layer not found in current room\n");
    RValue_SetReal(&result, layer->depth);
}

void F_LayerCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&result, -1);
    // Open is not used here because the count is a minimum: the depth is required, the name is
    // optional, and arguments after the second are not read.
    if (argc < 1) return Error_ReportText("layer_create() - must have at least 1 argument");
    const int32_t depth = Arg_GetInt32(args, 0);
    std::string name;
    if (argc >= 2) name = Arg_ReadString(&args[1], 1);
    if (argc < 2) {
        // The id the layer is about to take, in lower-case hexadecimal.
        char text[32];
        // Layer_NextLayerId only looks at the coming id, while Layer_Create takes it, so nothing
        // that takes a layer id may come between the two. With 26 as the next id the name becomes
        // "_layer_1a". The cast gives %x the unsigned value it needs, at most eight digits, which
        // fits the buffer easily.
        std::snprintf(text, sizeof text, "%s_%x", "_layer", unsigned(Layer_NextLayerId()));
        name = text;
    }
    CRoom* room = TargetRoom();
    CLayer* layer = Layer_Create(room, depth, name.c_str());
    // Copied out first, because the record may be freed on the next statement and the id is still
    // the script's result.
    const int32_t id = layer->id;
    // A layer of no room would never be found or freed again: its id is spent, the record goes.
    if (!room) LayerPool_Free(layer);
    RValue_SetReal(&result, id);
}

void F_LayerDestroy(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // The result stays -1 even when the layer was destroyed; scripts learn of a failure only from
    // the console message.
    if (!Open(result, -1, argc, 1, "layer_destroy() - wrong number of arguments")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Warn("layer_destroy() - layer not found in current room\n");
    Layer_Destroy(room, layer->id);
}

// Destroys the layer's instance elements one at a time and leaves other kinds in place. Destroying
// one can run script code that changes this very list, so nothing read from the list before the
// call is followed after it: the walk goes on by remembered ids.
void F_LayerDestroyInstances(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -1, argc, 1, "layer_destroy_instances() - takes one argument")) return;
    CRoom* room = TargetRoom();
    if (!room) return;
    CLayer* layer = LayerArg(room, &args[0]);
    if (!layer) return Warn("layer_destroy_instances() - can't find specified layer\n");
    // Kept as a number so that the layer can be looked up after a destroy without reading a record
    // that may be gone.
    const int32_t layerId = layer->id;
    CLayerElement* e = layer->elementsFirst;
    while (e) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) {
            e = e->next;
            continue;
        }
        // Both facts about the successor are taken before the destroy, since `e` must not be read
        // after it. The successor is held by id and not by pointer, because an event may free that
        // element too.
        const bool wasLast = e->next == nullptr;
        const int32_t nextId = e->next ? e->next->id : -1;
        // The element goes by id, and its record counts as gone from here on, which is why the
        // loop picks a new `e` in both branches below.
        LayerElement_Destroy(room, e->id, false, true);
        // Destroy events may have destroyed the layer or changed its list.
        if (Layer_FindById(room, layerId) != layer) return;
        // For a list of instance 5, background 6 and instance 7: destroying 5 remembers 6, which
        // is then skipped as another kind; destroying 7, the last, restarts at the head and finds
        // only 6, so `e` becomes null and the walk ends. Had an event added instance 8, the
        // restart would find it.
        if (wasLast) {
            // Instances the destroy events put on the layer are reached too.
            e = layer->elementsFirst;
            while (e && e->kind != LAYER_ELEMENT_INSTANCE) e = e->next;
        } else {
            // The id is searched for in the list as it is now, so elements the events inserted or
            // removed around it do not mislead the walk.
            e = FirstOnLayerWithId(layer, nextId);
        }
    }
}

void F_LayerExists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, 0, argc, 1, "layer_exists() - wrong number of arguments")) return;
    CRoom* room = TargetRoom();
    // A missing layer is an ordinary answer here, so it gives 0 with no console message.
    if (room && LayerArg(room, &args[0])) RValue_SetReal(&result, 1);
}

void F_LayerGetAll(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, Args) {
    if (!Open(result, -1, argc, 0, "layer_get_all() - doesn't take any arguments")) return;
    CRoom* room = TargetRoom();
    // Without a room the result is the number -1 and not an empty array; callers that index the
    // result have to allow for that.
    if (!room) return;
    SetIdArray(result, self, [&](auto visit) {
        for (CLayer* layer = room->layersFirst; layer; layer = layer->next)
            if (!layer->dynamic) visit(layer->id);
    });
}

void F_LayerGetName(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -1, argc, 1, "layer_get_name() - takes a layer name or ID")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Warn("layer_get_name() - can't find specified layer\n");
    // A layer may carry no name at all, and the string setter is then given an empty literal in
    // place of the null pointer.
    RValue_SetString(&result, layer->name ? layer->name : "");
}

// Sets the layer's depth and carries it over to the instances on the layer, which keep a depth of
// their own. Elements of other kinds are passed over.
void F_LayerDepth(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -1, argc, 2, "layer_depth() - wrong number of parameters")) return;
    CRoom* room = TargetRoom();
    if (!room) return;
    CLayer* layer = LayerArg(room, &args[0]);
    if (!layer) return Warn("layer_depth() - can't find specified layer\n");
    const int32_t depth = Arg_GetInt32(args, 1);
    // Setting the depth a layer already has does nothing, which also keeps its instances from
    // being queued as changed.
    if (depth == layer->depth) return;
    Layer_SetDepth(room, layer, depth, false);
    // The service is optional: it is fetched once and tested for each instance, and without it the
    // instances still get their new depth.
    auto add = Instance_Services().addPendingLayerChange;
    for (CLayerElement* e = layer->elementsFirst; e; e = e->next) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
        // An element can hold just an instance id with no instance behind it, as in a room that is
        // not being played; there is then no depth to write.
        if (!instance) continue;
        instance->m_depth = float(depth);
        if (add) add(instance);
    }
}

// The plain reads and writes of one layer field: Found runs on the layer when there is one.
template <typename Found>
void OnLayer(RValue& result, double fallback, int argc, int want, const char* countMessage, Args args,
             const char* notFound, Found found) {
    // The shared path of the field accessors: write the fallback, check the count, find the layer,
    // then run `found`. The callback may rely on a non-null layer, and so on a non-null target
    // room and the right argument count. A null `notFound` makes a missing layer silent.
    if (!Open(result, fallback, argc, want, countMessage)) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) {
        if (notFound) Warn(notFound);
        return;
    }
    found(layer);
}

// Builds one handler around OnLayer. `body` is pasted into a lambda that captures by reference, so
// it can use `layer`, `args` and `result`. `name` must be a string literal because the count
// message is joined to it at compile time, and a comma in `body` must stand inside parentheses or
// it would split the macro's arguments.
#define LAYER_ACCESSOR(fn, name, want, fallback, notFound, body)                                         \
    void fn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {                          \
        OnLayer(result, fallback, argc, want, name "() - wrong number of arguments", args, notFound,     \
                [&](CLayer* layer) { body; });                                                           \
    }

constexpr const char* kVisibleMissing = nullptr;  // these report nothing when the layer is missing
// Setters made here leave the result at -1 even when they succeed. Getters fall back to 0, apart
// from the shader and script ones, which fall back to -1. Argument 1 is read within the body,
// hence only after the count has been checked and the layer found.
LAYER_ACCESSOR(F_LayerSetVisible, "layer_set_visible", 2, -1,
               "layer_set_visible() - could not find specified layer in current room\n",
               layer->visible = Arg_GetBool(args, 1))
LAYER_ACCESSOR(F_LayerGetVisible, "layer_get_visible", 1, 0,
               "layer_get_visible() - could not find specified layer in current room\n",
               RValue_SetReal(&result, layer->visible ? 1 : 0))
LAYER_ACCESSOR(F_LayerX, "layer_x", 2, -1, kVisibleMissing, layer->x = Arg_GetFloat(args, 1))
LAYER_ACCESSOR(F_LayerY, "layer_y", 2, -1, kVisibleMissing, layer->y = Arg_GetFloat(args, 1))
LAYER_ACCESSOR(F_LayerGetX, "layer_get_x", 1, 0, kVisibleMissing, RValue_SetReal(&result, layer->x))
LAYER_ACCESSOR(F_LayerGetY, "layer_get_y", 1, 0, kVisibleMissing, RValue_SetReal(&result, layer->y))
LAYER_ACCESSOR(F_LayerHspeed, "layer_hspeed", 2, -1, kVisibleMissing, layer->hspeed = Arg_GetFloat(args, 1))
LAYER_ACCESSOR(F_LayerVspeed, "layer_vspeed", 2, -1, kVisibleMissing, layer->vspeed = Arg_GetFloat(args, 1))
LAYER_ACCESSOR(F_LayerGetHspeed, "layer_get_hspeed", 1, 0, kVisibleMissing, RValue_SetReal(&result, layer->hspeed))
LAYER_ACCESSOR(F_LayerGetVspeed, "layer_get_vspeed", 1, 0, kVisibleMissing, RValue_SetReal(&result, layer->vspeed))
LAYER_ACCESSOR(F_LayerShader, "layer_shader", 2, -1, kVisibleMissing, layer->shaderId = Arg_GetInt32(args, 1))
LAYER_ACCESSOR(F_LayerGetShader, "layer_get_shader", 1, -1, kVisibleMissing, RValue_SetReal(&result, layer->shaderId))
LAYER_ACCESSOR(F_LayerScriptBegin, "layer_script_begin", 2, -1, kVisibleMissing, layer->SetBeginScript(&args[1]))
LAYER_ACCESSOR(F_LayerScriptEnd, "layer_script_end", 2, -1, kVisibleMissing, layer->SetEndScript(&args[1]))
LAYER_ACCESSOR(F_LayerGetScriptBegin, "layer_get_script_begin", 1, -1, kVisibleMissing,
               RValue_Copy(&result, &layer->beginScript))
LAYER_ACCESSOR(F_LayerGetScriptEnd, "layer_get_script_end", 1, -1, kVisibleMissing,
               RValue_Copy(&result, &layer->endScript))

// ---- Target room and forced depth -----------------------------------------------------------------

void F_LayerSetTargetRoom(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // The count guards the read of args[0]; with no argument the setting stays as it is. The index
    // is stored without checking that such a room exists, and the handlers that work on a room
    // deal with a null one themselves.
    if (argc > 0) g_LayerTargetRoom = Arg_GetInt32(args, 0);
}
void F_LayerResetTargetRoom(RValue&, QBObjectBase*, QBObjectBase*, int, Args) { g_LayerTargetRoom = -1; }
void F_LayerGetTargetRoom(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    // Gives the stored index itself, so after a reset a script reads -1 here, not the index of
    // some room.
    RValue_SetReal(&result, g_LayerTargetRoom);
}
void F_LayerForceDrawDepth(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc != 2) return Error_ReportText("layer_force_draw_depth() - takes two parameters");
    g_LayerForceDrawDepth = Arg_GetBool(args, 0);
    // The depth is read as an integer and held within -16000 to 16000: 20000 is stored as 16000,
    // and -20000 as -16000. It is stored even when argument 0 turns forcing off, so
    // layer_get_forced_depth reports the last value set whether or not it is in force.
    g_LayerForcedDrawDepth = std::clamp(float(Arg_GetInt32(args, 1)), -16000.0f, 16000.0f);
}
void F_LayerIsDrawDepthForced(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    RValue_SetReal(&result, g_LayerForceDrawDepth ? 1 : 0);
}
void F_LayerGetForcedDepth(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    RValue_SetReal(&result, g_LayerForcedDrawDepth);
}

// ---- Elements of any kind -----------------------------------------------------------------------

bool Pending(const CLayerElement* e) {
    // True for an instance element whose instance is destroyed or waiting to be. The element may
    // still be linked into its layer then, and listing it would hand scripts something on its way
    // out. An instance element without an instance record does not count as pending.
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    const CInstance* instance = static_cast<const CLayerInstanceElement*>(e)->instance;
    return instance && (instance->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING));
}

void F_LayerGetAllElements(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -1, argc, 1, "layer_get_all_elements() - takes one argument")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Warn("layer_get_all_elements() - can't find specified layer\n");
    // Ids come out in list order. Pending is asked in both walks and nothing between them changes
    // an instance's flags, so the count and the fill agree.
    SetIdArray(result, self, [&](auto visit) {
        for (CLayerElement* e = layer->elementsFirst; e; e = e->next)
            if (!Pending(e)) visit(e->id);
    });
}

// The element of argument 0 in the target room, with the room; null after the warning.
CLayerElement* ElementOf(Args args, const char* name, CRoom** outRoom) {
    // Reads args[0] without a count check, so callers run Open first. The room is handed out even
    // when it is null, but a non-null return means that it is valid too.
    CRoom* room = TargetRoom();
    *outRoom = room;
    if (!room) {
        Console_Output("%s() - room is invalid\n", name);
        return nullptr;
    }
    CLayerElement* e = LayerElement_FindById(room, Arg_GetInt32(args, 0), nullptr);
    if (!e) Console_Output("%s() - can't find specified element\n", name);
    return e;
}

void F_LayerGetElementType(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -1, argc, 1, "layer_get_element_type() - takes a single parameter")) return;
    CRoom* room;
    // The script receives the element's kind as its plain number, so the values of the
    // LAYER_ELEMENT_ constants are part of what scripts see.
    if (CLayerElement* e = ElementOf(args, "layer_get_element_type", &room)) RValue_SetReal(&result, e->kind);
}

void F_LayerGetElementLayer(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -1, argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
    CRoom* room;
    CLayerElement* e = ElementOf(args, "layer_get_element_layer", &room);
    if (!e) return;
    // An element can be found and yet have no layer pointer, which has to be tested before the id
    // is read through it.
    if (!e->layer) return Warn("layer_get_element_layer() - element is not on a valid layer\n");
    RValue_SetReal(&result, e->layer->id);
}

// Moves an element by unlinking its record and linking the same record into the target; no new
// element id is taken here. The target is given by id only, not by name.
void F_LayerElementMove(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -1, argc, 2, "layer_element_move() - takes two parameters")) return;
    CRoom* room;
    CLayerElement* e = ElementOf(args, "layer_element_move", &room);
    if (!e) return;
    CLayer* target = Layer_FindById(room, Arg_GetInt32(args, 1));
    if (!target) return Warn("layer_element_move() - can't find target layer\n");
    // Leaves an element already on the target where it is, instead of unlinking it and giving it a
    // new place in the list.
    if (e->layer == target) return;
    // Comes before the link, because the record carries its own list pointers and can stand in one
    // layer's list at a time.
    if (e->layer) LayerElement_Unlink(e->layer, e);
    CInstance* instance = e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<CLayerInstanceElement*>(e)->instance : nullptr;
    if (instance) {
        // The instance keeps its own note of its layer, and layer_has_instance answers from that
        // note when given an instance id. It has to change together with the list, or the two
        // would disagree.
        instance->m_layer = target->id;
        instance->m_instFlags |= INSTANCE_ON_LAYER;
    }
    Layer_LinkElement(room, target, e, false);
    if (instance) Layer_RelinkInstance(static_cast<CLayerInstanceElement*>(e));
}

// ---- Instances and layers -----------------------------------------------------------------------

void F_LayerAddInstance(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // Puts an instance on a layer in one of two ways. In the room being played there is a live
    // instance to take off its old layer and add to the new one; in another room just the element
    // records in the layer data are changed, and the id is not checked against any instance.
    if (!Open(result, -1, argc, 2, "layer_add_instance() - wrong number of arguments")) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Error_ReportText("layer_add_instance() - could not find specified layer in current room");
    const int32_t id = Arg_GetInt32(args, 1);
    if (IsCurrentRoom(room)) {
        CInstance* instance = Instance_Find(id);
        if (!instance) return Error_ReportText("layer_add_instance() - could not find specified instance");
        Room_RemoveInstanceFromLayer(room, instance);
        // The removal may have destroyed an emptied dynamic layer: look the target up again.
        CLayer* again = Layer_FindById(room, layer->id);
        if (again) Room_AddInstanceToLayer(room, instance, again);
        return;
    }
    // Another room holds its instances only as ids in its layer data.
    if (CLayerElement** held = Room_InstanceElements(room).Find(id)) {
        CLayerElement* element = *held;
        CLayer* on = element->layer;
        if (on) {
            // The layer pointer held by the element is compared with what the room finds under the
            // same id. Only when the two agree is the old element removed; otherwise the mismatch
            // is reported and the new element is still added below.
            CLayer* found = Layer_FindById(room, on->id);
            if (found != on) {
                Console_Output("Layer system integrity compromised, instance %d not on layer %d\n", id, on->id);
            } else {
                LayerElement_Remove(room, on, element, false);
                // A dynamic layer goes away with its last element. The target is excepted: moving
                // the only instance of a dynamic layer onto that same layer empties it for a
                // moment, and it is still needed for the link below.
                if (on->dynamic && on->elementCount == 0 && on != layer) Layer_Destroy(room, on->id);
            }
        }
    }
    // A fresh record with a new element id, even if the instance had an element before, so an
    // element id a script kept from earlier does not name this one. The ids are filled in before
    // linking.
    auto* element = static_cast<CLayerInstanceElement*>(LayerElement_New(LAYER_ELEMENT_INSTANCE));
    element->instanceId = id;
    element->id = Layer_TakeElementId();
    Layer_LinkElement(room, layer, element, false);
}

void F_LayerHasInstance(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetBool(&result, false);
    if (argc != 2) return Error_ReportText("layer_has_instance() - wrong number of arguments");
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return Warn("layer_has_instance() - could not find specified layer in current room\n");
    const int32_t v = Arg_GetInt32(args, 1);
    // The value decides its own meaning: above 99999 it is an instance id, otherwise an object
    // index. So 100005 asks about that one instance, while 12 asks whether the layer holds an
    // instance of object 12 or of an object descended from it.
    if (v > 99999) {
        const CInstance* instance = Instance_Find(v);
        if (!instance) return Warn("layer_has_instance() - could not find specified instance\n");
        // Answers from the instance's own fields without walking the list. `m_layer` counts only
        // together with the flag, so a number left there does not pass for membership.
        RValue_SetBool(&result, (instance->m_instFlags & INSTANCE_ON_LAYER) && instance->m_layer == layer->id);
        return;
    }
    for (CLayerElement* e = layer->elementsFirst; e; e = e->next) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        const CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
        // Elements that hold only an id have no object to compare, so they never match an object
        // index.
        if (!instance) continue;
        const CObject* object = Object_Find(instance->m_objectIndex);
        if (!object) continue;
        // The first match settles the answer; a layer with none runs the list to its end and keeps
        // the false written at the start.
        if (instance->m_objectIndex == v || object->IsDescendantOf(v)) return RValue_SetBool(&result, true);
    }
}

void F_LayerInstanceGetInstance(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -4, argc, 1, "layer_instance_get_instance() - wrong number of arguments")) return;
    CLayerElement* e = LayerElement_FindById(TargetRoom(), Arg_GetInt32(args, 0), nullptr);
    // A wrong count, an unknown element and an element of another kind all give -4, with no
    // console message for the last two.
    if (!e || e->kind != LAYER_ELEMENT_INSTANCE) return;
    // Whatever the result holds is released before its value and kind are overwritten directly.
    // The reference is built from the stored id and not from the instance pointer, so it also
    // works for an element that has no live instance.
    RValue_Free(&result);
    result.i64 = Ref_Make(REF_INSTANCE, static_cast<CLayerInstanceElement*>(e)->instanceId);
    result.kind = KIND_REF;
}

// Walks the layer's instances from one end, changing each until the first that already has the
// wanted state: the active instances lead the list and the deactivated ones close it.
void ActivationWalk(RValue& result, int argc, Args args, const char* countMessage, bool deactivate) {
    if (!Open(result, 0, argc, 1, countMessage)) return;
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return;
    auto add = Instance_Services().addPendingActivation;
    // The direction follows the list's order. With A and B active and C deactivated, deactivating
    // starts at A, changes A and B and stops at C; activating starts at C, changes it and stops at
    // B. Starting from the other end would meet an instance already in the wanted state and stop
    // at once.
    for (CLayerElement* e = deactivate ? layer->elementsFirst : layer->elementsLast; e;
         e = deactivate ? e->next : e->prev) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!instance) continue;
        // The flag test is turned into a bool before the comparison, since the masked value is the
        // flag's bit and need not equal 1.
        if (((instance->m_instFlags & INSTANCE_DEACTIVATED) != 0) == deactivate) break;
        instance->SetDeactivated(deactivate);
        // The queue service is optional; without it the instance's state has still been changed by
        // the call above.
        if (add) add(instance);
    }
}
void F_InstanceDeactivateLayer(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    ActivationWalk(result, argc, args, "instance_deactivate_layer() - wrong number of arguments", true);
}
void F_InstanceActivateLayer(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    ActivationWalk(result, argc, args, "instance_activate_layer() - wrong number of arguments", false);
}

// ---- Layer effects ------------------------------------------------------------------------------

bool IsEffect(const RValue* value) {
    // The service is called without testing that it is there, unlike the instance services used
    // above, so it has to be installed before a script reaches layer_set_fx or layer_get_fx.
    return Layer_EffectServices().isEffect(value);
}

void F_LayerSetFx(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (!Open(result, -1, argc, 2, "layer_set_fx() - wrong number of arguments")) return;
    // The value is checked before the layer is looked up, so a wrong second argument is reported
    // even when the layer does not exist. A missing layer on its own is silent.
    if (!IsEffect(&args[1])) return Error_ReportText("layer_set_fx() - second parameter should be an FX object");
    CRoom* room = TargetRoom();
    CLayer* layer = room ? LayerArg(room, &args[0]) : nullptr;
    if (!layer) return;
    Layer_SetFX(layer, &args[1]);
    auto& ids = room->effectLayerIds;
    // The room's list holds a layer's id once, however often its effect is replaced. Setting an
    // effect on layer 4 twice leaves a single 4, and layer_clear_fx takes it out again.
    if (std::find(ids.begin(), ids.end(), layer->id) == ids.end()) ids.push_back(layer->id);
}
void F_LayerGetFx(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    OnLayer(result, -1, argc, 1, "layer_get_fx() - wrong number of arguments", args, nullptr, [&](CLayer* layer) {
        // A layer whose effect was cleared holds undefined, which is not an effect, so the script
        // gets -1 and not undefined.
        if (IsEffect(&layer->effect)) RValue_Copy(&result, &layer->effect);
    });
}
void F_LayerClearFx(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    OnLayer(result, -1, argc, 1, "layer_clear_fx() - wrong number of arguments", args, nullptr, [&](CLayer* layer) {
        // Clearing is setting an undefined value through the same Layer_SetFX call that
        // layer_set_fx uses, so the old effect is replaced in one place.
        RValue none;
        RValue_InitUndefined(&none);
        Layer_SetFX(layer, &none);
        // The room can be used without a test because OnLayer runs this body only after finding a
        // layer in it.
        auto& ids = TargetRoom()->effectLayerIds;
        ids.erase(std::remove(ids.begin(), ids.end(), layer->id), ids.end());
    });
}
void F_LayerEnableFx(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // Changes just the switch: the effect value and the room's list of effect layers stay, so the
    // effect can be turned on again without setting it anew.
    OnLayer(result, -1, argc, 2, "layer_enable_fx() - wrong number of arguments", args, nullptr,
            [&](CLayer* layer) { layer->effectEnabled = Arg_GetBool(args, 1); });
}
void F_LayerFxIsEnabled(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // The fallback is 1, so a missing layer is reported as enabled.
    OnLayer(result, 1, argc, 1, "layer_fx_is_enabled() - wrong number of arguments", args, nullptr,
            [&](CLayer* layer) { RValue_SetReal(&result, layer->effectEnabled ? 1 : 0); });
}

// Supplies bodies and argument counts; its order has no effect. Layer_RegisterBuiltins goes by the
// names in kLayerBuiltinOrder, so an entry added here must be added there too, spelled the same,
// or it is never registered.
constexpr Entry kLayerFunctions[] = {
    {"layer_get_id", F_LayerGetId, 1},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
    {"layer_get_depth", F_LayerGetDepth, 1},
    {"layer_create", F_LayerCreate, 2},
    {"layer_destroy", F_LayerDestroy, 1},
    {"layer_destroy_instances", F_LayerDestroyInstances, 1},
    {"layer_add_instance", F_LayerAddInstance, 2},
    {"layer_has_instance", F_LayerHasInstance, 2},
    {"layer_set_visible", F_LayerSetVisible, 2},
    {"layer_get_visible", F_LayerGetVisible, 1},
    {"layer_exists", F_LayerExists, 1},
    {"layer_x", F_LayerX, 2},
    {"layer_y", F_LayerY, 2},
    {"layer_get_x", F_LayerGetX, 1},
    {"layer_get_y", F_LayerGetY, 1},
    {"layer_hspeed", F_LayerHspeed, 2},
    {"layer_vspeed", F_LayerVspeed, 2},
    {"layer_get_hspeed", F_LayerGetHspeed, 1},
    {"layer_get_vspeed", F_LayerGetVspeed, 1},
    {"layer_script_begin", F_LayerScriptBegin, 2},
    {"layer_script_end", F_LayerScriptEnd, 2},
    {"layer_shader", F_LayerShader, 2},
    {"layer_get_script_begin", F_LayerGetScriptBegin, 1},
    {"layer_get_script_end", F_LayerGetScriptEnd, 1},
    {"layer_get_shader", F_LayerGetShader, 1},
    {"layer_set_target_room", F_LayerSetTargetRoom, 1},
    {"layer_get_target_room", F_LayerGetTargetRoom, 0},
    {"layer_reset_target_room", F_LayerResetTargetRoom, 0},
    {"layer_get_all", F_LayerGetAll, 0},
    {"layer_get_all_elements", F_LayerGetAllElements, 1},
    {"layer_get_name", F_LayerGetName, 1},
    {"layer_depth", F_LayerDepth, 2},
    {"layer_get_element_layer", F_LayerGetElementLayer, 1},
    {"layer_get_element_type", F_LayerGetElementType, 1},
    {"layer_element_move", F_LayerElementMove, 2},
    {"layer_force_draw_depth", F_LayerForceDrawDepth, 2},
    {"layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0},
    {"layer_get_forced_depth", F_LayerGetForcedDepth, 0},
    {"instance_activate_layer", F_InstanceActivateLayer, 1},
    {"instance_deactivate_layer", F_InstanceDeactivateLayer, 1},
    {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1},
};

// These names are not in kLayerBuiltinOrder. InitFunctions_LayerEffects registers them straight
// from this table, so here the order of the entries is the order of registration.
constexpr Entry kEffectFunctions[] = {
    {"layer_set_fx", F_LayerSetFx, 2},
    {"layer_get_fx", F_LayerGetFx, 1},
    {"layer_clear_fx", F_LayerClearFx, 1},
    {"layer_enable_fx", F_LayerEnableFx, 2},
    {"layer_fx_is_enabled", F_LayerFxIsEnabled, 1},
};

}  // namespace

// The span views a constant table with static storage, so it and pointers to its entries stay
// valid for the whole run.
std::span<const room_fn::Entry> Layer_WholeLayerFunctions() { return kLayerFunctions; }

void InitFunctions_LayerEffects() {
    for (const Entry& e : kEffectFunctions) Function_Add(e.name, e.fn, e.argc, true);
}

namespace {
// The registration order of the layer family.
constexpr const char* kLayerBuiltinOrder[] = {
    "layer_get_id",
    "layer_get_id_at_depth",
    "layer_get_depth",
    "layer_create",
    "layer_destroy",
    "layer_destroy_instances",
    "layer_add_instance",
    "layer_has_instance",
    "layer_set_visible",
    "layer_get_visible",
    "layer_exists",
    "layer_x",
    "layer_y",
    "layer_get_x",
    "layer_get_y",
    "layer_hspeed",
    "layer_vspeed",
    "layer_get_hspeed",
    "layer_get_vspeed",
    "layer_script_begin",
    "layer_script_end",
    "layer_shader",
    "layer_get_script_begin",
    "layer_get_script_end",
    "layer_get_shader",
    "layer_set_target_room",
    "layer_get_target_room",
    "layer_reset_target_room",
    "layer_get_all",
    "layer_get_all_elements",
    "layer_get_name",
    "layer_depth",
    "layer_get_element_layer",
    "layer_get_element_type",
    "layer_element_move",
    "layer_force_draw_depth",
    "layer_is_draw_depth_forced",
    "layer_get_forced_depth",
    "layer_background_get_id",
    "layer_background_exists",
    "layer_background_create",
    "layer_background_destroy",
    "layer_background_visible",
    "layer_background_htiled",
    "layer_background_vtiled",
    "layer_background_xscale",
    "layer_background_yscale",
    "layer_background_stretch",
    "layer_background_blend",
    "layer_background_alpha",
    "layer_background_index",
    "layer_background_speed",
    "layer_background_sprite",
    "layer_background_change",
    "layer_background_get_visible",
    "layer_background_get_sprite",
    "layer_background_get_htiled",
    "layer_background_get_vtiled",
    "layer_background_get_xscale",
    "layer_background_get_yscale",
    "layer_background_get_stretch",
    "layer_background_get_blend",
    "layer_background_get_alpha",
    "layer_background_get_index",
    "layer_background_get_speed",
    "layer_sprite_get_id",
    "layer_sprite_exists",
    "layer_sprite_create",
    "layer_sprite_destroy",
    "layer_sprite_change",
    "layer_sprite_index",
    "layer_sprite_speed",
    "layer_sprite_xscale",
    "layer_sprite_yscale",
    "layer_sprite_angle",
    "layer_sprite_blend",
    "layer_sprite_alpha",
    "layer_sprite_x",
    "layer_sprite_y",
    "layer_sprite_get_sprite",
    "layer_sprite_get_index",
    "layer_sprite_get_speed",
    "layer_sprite_get_xscale",
    "layer_sprite_get_yscale",
    "layer_sprite_get_angle",
    "layer_sprite_get_blend",
    "layer_sprite_get_alpha",
    "layer_sprite_get_x",
    "layer_sprite_get_y",
    "instance_activate_layer",
    "instance_deactivate_layer",
    "layer_tilemap_get_id",
    "layer_tilemap_exists",
    "layer_tilemap_create",
    "layer_tilemap_destroy",
    "tilemap_tileset",
    "tilemap_x",
    "tilemap_y",
    "tilemap_set",
    "tilemap_set_at_pixel",
    "tileset_get_texture",
    "tileset_get_uvs",
    "tileset_get_name",
    "tileset_get_info",
    "tilemap_get_tileset",
    "tilemap_get_tile_width",
    "tilemap_get_tile_height",
    "tilemap_get_width",
    "tilemap_get_height",
    "tilemap_set_width",
    "tilemap_set_height",
    "tilemap_get_x",
    "tilemap_get_y",
    "tilemap_get",
    "tilemap_get_at_pixel",
    "tilemap_get_cell_x_at_pixel",
    "tilemap_get_cell_y_at_pixel",
    "tilemap_clear",
    "draw_tilemap",
    "draw_tile",
    "tilemap_set_global_mask",
    "tilemap_get_global_mask",
    "tilemap_set_mask",
    "tilemap_get_mask",
    "tilemap_get_frame",
    "tile_set_empty",
    "tile_set_index",
    "tile_set_flip",
    "tile_set_mirror",
    "tile_set_rotate",
    "tile_get_empty",
    "tile_get_index",
    "tile_get_flip",
    "tile_get_mirror",
    "tile_get_rotate",
    "layer_tile_exists",
    "layer_tile_create",
    "layer_tile_destroy",
    "layer_tile_change",
    "layer_tile_xscale",
    "layer_tile_yscale",
    "layer_tile_blend",
    "layer_tile_alpha",
    "layer_tile_x",
    "layer_tile_y",
    "layer_tile_region",
    "layer_tile_visible",
    "layer_tile_get_sprite",
    "layer_tile_get_xscale",
    "layer_tile_get_yscale",
    "layer_tile_get_blend",
    "layer_tile_get_alpha",
    "layer_tile_get_x",
    "layer_tile_get_y",
    "layer_tile_get_region",
    "layer_tile_get_visible",
    "layer_instance_get_instance",
    "layer_sequence_create",
    "layer_sequence_destroy",
    "layer_sequence_exists",
    "layer_sequence_x",
    "layer_sequence_y",
    "layer_sequence_angle",
    "layer_sequence_xscale",
    "layer_sequence_yscale",
    "layer_sequence_headpos",
    "layer_sequence_headdir",
    "layer_sequence_pause",
    "layer_sequence_play",
    "layer_sequence_speedscale",
    "layer_sequence_get_x",
    "layer_sequence_get_y",
    "layer_sequence_get_angle",
    "layer_sequence_get_xscale",
    "layer_sequence_get_yscale",
    "layer_sequence_get_headpos",
    "layer_sequence_get_headdir",
    "layer_sequence_get_sequence",
    "layer_sequence_get_instance",
    "layer_sequence_is_paused",
    "layer_sequence_is_finished",
    "layer_sequence_get_speedscale",
    "layer_sequence_get_length",
    "sequence_instance_exists",
};

// Empty until Layer_SetSequenceFunctions is called. An empty table is valid: the sequence names
// are then registered as not implemented.
std::span<const Entry> s_sequenceFunctions;

}  // namespace

std::span<const char* const> Layer_BuiltinNames() { return kLayerBuiltinOrder; }
// Keeps a view and no copy, so the caller's table has to live at least until
// Layer_RegisterBuiltins has run. A call after that changes nothing already registered.
void Layer_SetSequenceFunctions(std::span<const Entry> table) { s_sequenceFunctions = table; }

void Layer_RegisterBuiltins() {
    // Each name's body from the first table that has it: one map for the whole order, where a scan
    // of every table per name made the registration quadratic.
    std::unordered_map<std::string_view, const Entry*> bodies;
    // emplace leaves an existing key alone, so the order of the tables here decides which body
    // wins when two have the same name. The loop copies the spans but not their entries, so the
    // stored pointers lead into the tables themselves and outlast the loop.
    for (auto table : {Layer_WholeLayerFunctions(), Layer_ElementFunctions(), Layer_TilemapFunctions(), s_sequenceFunctions})
        for (const Entry& e : table) bodies.emplace(e.name, &e);
    // Each name is registered exactly once, with or without a body, so a missing table does not
    // shift the names after it. Without the sequence table, for instance, "layer_sequence_create"
    // still takes its place after "layer_instance_get_instance".
    for (const char* name : kLayerBuiltinOrder) {
        // The call for a missing body takes an array of names and a count, so the single name is
        // passed by its address with a count of 1.
        if (auto found = bodies.find(name); found != bodies.end())
            Function_Add(found->second->name, found->second->fn, found->second->argc, true);
        else
            Function_AddNotImplemented(&name, 1);
    }
}
