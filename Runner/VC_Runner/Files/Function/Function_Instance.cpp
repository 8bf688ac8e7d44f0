/*
 * Carries out the script built-ins that create, copy, change, destroy, find, count and activate
 * instances of the current room. The F_ functions unpack script arguments, and most pass them to
 * the Command_ and Instance_ functions that do the work. Destroying marks an instance with flags
 * here and removes it from no list, and an activated instance can wait in a pending list before it
 * is moved, so the room's lists may lag behind the flags. Code that walks them therefore tests the
 * flags too, and looks at the pending lists where it matters. Work that runs events goes over a
 * copy of the list, because events can create or destroy instances.
 */
#include "Function_Instance.h"

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "Code_Variable.h"
#include "Console.h"
#include "Function_Math.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Run_State.h"

#include <string>

// Goes up once for each instance marked for a deferred destroy, not once for each call.
int32_t g_InstanceDeferredDestroyCount = 0;

TOLVANE_NEEDS_TABLE(InstanceCommandServices, InstanceCommand_Services, "Instance command service", INSTANCE_COMMAND_SERVICES)

namespace {

constexpr uint32_t kInstanceInSequence = 0x10000 | 0x20000 | 0x800000;
// Inactive, or waiting for its object change: counted through the pending list instead.
constexpr uint32_t kInstanceNotCountedInObjectList = INSTANCE_INACTIVE_MASK | INSTANCE_OBJECT_CHANGE_PENDING;
// Masked with this, the flags must equal INSTANCE_DEACTIVATED alone: deactivated, and neither
// destroyed nor waiting to be.
constexpr uint32_t kInstanceDeactivatedMask = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_DESTROY_PENDING;

// Null for a null object and for one of another kind. Self and other need not be instances, and
// the static_cast checks nothing, so the kind has to be tested first.
CInstance* AsInstance(QBObjectBase* object) {
    return object && object->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

bool InstanceCmd_RollbackForbids() {
    return InstanceCommand_Services().rollbackForbidsChanges();
}
const char* InstanceCmd_RollbackReason() {
    return InstanceCommand_Services().rollbackReason();
}
// Asks the object type. The instance has a flag of its own, INSTANCE_MANAGED, which decides in
// InstanceCmd_DestroyOne whether a destroy is deferred.
bool InstanceCmd_ObjectManaged(const CInstance* instance) {
    return instance->m_object && (instance->m_object->m_flags & OBJECT_MANAGED);
}

// True for the object itself and for its descendants, so a parent index also selects the instances
// of its children.
bool InstanceCmd_Matches(const CInstance* instance, int32_t objectIndex) {
    const CObject* object = instance->m_object;
    return object && (object->m_index == objectIndex || object->IsDescendantOf(objectIndex));
}

// The instance is both self and other in these events.
void InstanceCmd_Event(CInstance* instance, int32_t type) { Object_PerformEvent(instance, instance, type, 0); }

// The room enters a new instance into its lists, its layer, the object's lists and the
// collision tree.
CInstance* Room_NewInstance(CRoom* room, int32_t object, float x, float y, float depth, CLayer* layer) {
    // Without a layer the depth chooses one, and a dynamic layer is made when none is found there.
    // With a layer given, depth is not used.
    if (!layer) {
        layer = Layer_FindAtDepth(room, Layer_DepthOf(depth), true);
        if (!layer) layer = Layer_CreateDynamic(room, Layer_DepthOf(depth));
    }
    CInstance* instance = Instance_Create(x, y, object);
    Room_AddInstanceToLayer(room, instance, layer);
    room->active.push_back(instance);
    CollisionTree_AddInstance(instance);
    return instance;
}

// The order matters. The sequence is linked before the first event so that events can see it, and
// the create struct goes in between PreCreate and Create: its values replace those set by
// PreCreate and are in place when Create reads them.
CInstance* InstanceCmd_Create(int32_t object, float x, float y, float depth, CLayer* layer, QBObjectBase* sequence,
                              QBObjectBase* createStruct) {
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return nullptr;
    if (CObject* type = Object_Find(object); type && (type->m_flags & OBJECT_MANAGED) && InstanceCmd_RollbackForbids())
        Error_Report("Unable to create managed object during draw or destroy event and before the rollback start event. %s",
                     InstanceCmd_RollbackReason());
    CInstance* instance = Room_NewInstance(room, object, x, y, depth, layer);
    if (sequence) {
        instance->m_instFlags |= kInstanceInSequence;
        instance->m_sequenceInstance = sequence;
        // The collector has to be told of a reference stored straight into a field.
        GC_WriteBarrier(instance, sequence);
    }
    InstanceCmd_Event(instance, EVENT_PRECREATE);
    if (createStruct) Instance_ApplyCreateStruct(instance, createStruct);
    InstanceCmd_Event(instance, EVENT_CREATE);
    // Set only after the Create event has returned.
    instance->m_instFlags |= INSTANCE_CREATED;
    return instance;
}

// The index is put after the text, as in "Creating instance for non-existing object: 12".
bool InstanceCmd_ObjectOrReport(int32_t object, const char* text) {
    if (Object_Exists(object)) return true;
    Error_Report("%s%d", text, object);
    return false;
}

// The deferred destroy of a managed instance while rollback runs; the removal pass does it.
void InstanceCmd_DeferDestroy(CInstance* instance, bool runEvents) {
    // A second call for the same instance does not count it again, but it does renew the frame and
    // the choice about events, so the last call decides.
    if (!(instance->m_instFlags & INSTANCE_DESTROY_PENDING)) {
        instance->m_instFlags |= INSTANCE_DESTROY_PENDING;
        ++g_InstanceDeferredDestroyCount;
    }
    instance->m_destroyFrame = Run_GetFrameNumber();
    if (runEvents) instance->m_instFlags |= INSTANCE_DESTROY_RUNS_EVENT;
    else instance->m_instFlags &= ~uint32_t(INSTANCE_DESTROY_RUNS_EVENT);
}

// Picks one of three ways: a deferred mark for a managed instance under rollback, the full destroy
// with its events, or a quiet one. The tests come in this order so that an instance already
// destroyed is neither marked nor counted again.
void InstanceCmd_DestroyOne(CInstance* instance, bool runEvents, bool immediate) {
    if (InstanceCmd_ObjectManaged(instance) && InstanceCmd_RollbackForbids())
        Error_Report("Unable to destroy managed object during draw or destroy event and before the rollback start event.");
    // A deactivated instance is left as it is, so destroying it has no effect until it is active
    // again.
    if (instance->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED)) return;
    if (!immediate && (instance->m_instFlags & INSTANCE_MANAGED) && Run_IsRollbackActive()) {
        InstanceCmd_DeferDestroy(instance, runEvents);
        return;
    }
    if (runEvents) {
        CInstance_Destroy(instance);
        return;
    }
    // Leaving out the events leaves out Destroy only; CleanUp still runs, so what the instance
    // holds can be released there.
    InstanceCmd_Event(instance, EVENT_CLEANUP);
    instance->m_instFlags |= INSTANCE_DESTROYED;
    ++g_InstanceDestroyedCount;
}

// The instances a target selects, taken before any of them is acted on.
std::vector<CInstance*> InstanceCmd_Select(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    // Collected in full first, because the events of one instance may change the lists that the
    // iterator walks.
    std::vector<CInstance*> selected;
    InstanceIterator it;
    it.Init(target, self, other, true);
    for (QBObjectBase* at; (at = it.Current()); it.Next())
        if (CInstance* instance = AsInstance(at)) selected.push_back(instance);
    return selected;
}

bool InstanceCmd_ContainsPoint(CInstance* instance, float x, float y) {
    const InstanceCommandServices& services = InstanceCommand_Services();
    // The collision service is optional. Without it the bounding box decides, recomputed first and
    // with its edges counted as inside.
    if (services.collidesWithPoint) return services.collidesWithPoint(instance, x, y);
    Instance_Services().computeBBox(instance);
    return x >= instance->m_bboxLeft && x <= instance->m_bboxRight && y >= instance->m_bboxTop &&
           y <= instance->m_bboxBottom;
}

// While activations are pending, an instance can already be active by its flags and still stand in
// the inactive list. Walkers ask this to know whether they must look in the other list too.
bool InstanceCmd_PendingActivations() { return !g_RunPending.activation.empty(); }

// Visits the object's own and its descendants' instances, or the room's active list for all, in
// place: the visit changes neither list (nearest and furthest ask several times a step each).
template <typename Visit>
void InstanceCmd_VisitCandidates(int32_t target, Visit visit) {
    // Targets from 100000 up are instance ids and are not visited, nor are negative targets other
    // than all. Nearest and furthest therefore find nothing for them.
    if (target == TARGET_ALL) {
        if (CRoom* room = Run_GetCurrentRoom())
            for (CInstance* candidate : room->active) visit(candidate);
    } else if (target >= 0 && target < 100000) {
        if (CObject* object = Object_Find(target))
            for (InstanceList::Node* n = object->m_allInstances.First(); n; n = n->next) visit(n->item);
    }
}

// Compares squared distances, which order the same way without a square root. From (0,0),
// instances at (3,4) and (6,8) measure 25 and 100, so the first is nearest and the second
// furthest. The comparison is strict, so the first one visited wins a tie.
CInstance* InstanceCmd_Extreme(float x, float y, int32_t object, bool nearest) {
    CInstance* found = nullptr;
    // Furthest starts below zero so that an instance exactly on the point, at distance 0, can
    // still be found.
    float best = nearest ? 3.4028235e38f : -1.0f;
    InstanceCmd_VisitCandidates(object, [&](CInstance* candidate) {
        if (!candidate->IsActive()) return;
        float dx = candidate->m_x - x, dy = candidate->m_y - y;
        float measure = dx * dx + dy * dy;
        if (nearest ? measure < best : measure > best) {
            best = measure;
            found = candidate;
        }
    });
    return found;
}

// The region shared by the two region built-ins: the last call's values stay.
struct InstanceRegion {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool inside = false;
};
InstanceRegion s_region;

// The script gives a corner and a size: 10, 20, 30, 40 makes right 40 and bottom 60.
void InstanceRegion_Set(const RValue* args) {
    s_region.left = Arg_GetFloat(args, 0);
    s_region.top = Arg_GetFloat(args, 1);
    s_region.right = s_region.left + Arg_GetFloat(args, 2);
    s_region.bottom = s_region.top + Arg_GetFloat(args, 3);
    s_region.inside = Arg_GetBool(args, 4);
}

// True only when box and region do not meet. A box that just touches an edge is not outside: one
// starting at x 40 meets a region whose right is 40.
bool InstanceRegion_BoxOutside(CInstance* instance) {
    Instance_Services().computeBBox(instance);
    return instance->m_bboxTop > s_region.bottom || s_region.top > instance->m_bboxBottom ||
           instance->m_bboxLeft > s_region.right || s_region.left > instance->m_bboxRight;
}

// Without the frame count service, an index of zero or more is taken as existing. Region
// activation uses this to choose between the bounding box and the bare position.
bool InstanceCmd_SpriteOrMask(const CInstance* instance) {
    auto frames = Instance_Services().spriteFrameCount;
    auto exists = [&](int32_t index) { return index >= 0 && (!frames || frames(index) >= 0); };
    return exists(instance->m_spriteIndex) || exists(instance->m_maskIndex);
}

// An instance that is destroyed or waiting for a deferred destroy must not come back, so it is
// passed over.
void InstanceCmd_Reactivate(QBObjectBase* self) {
    CInstance* instance = AsInstance(self);
    if (instance && !(instance->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING))) instance->Activate();
}

// ---- Built-ins -------------------------------------------------------------------------------

QBObjectBase* InstanceArg_Struct(int argc, RValue* args) {
    // The struct is optional, so leaving it out is no error; only a fifth argument of the wrong
    // kind is reported.
    if (argc < 5) return nullptr;
    if (RValue_Kind(&args[4]) == KIND_OBJECT && args[4].obj) return args[4].obj;
    Error_Report("argument 5 needs to be a struct");
    return nullptr;
}

void InstanceRef_Set(RValue& result, int32_t id) {
    // Whatever the result held is released before it is overwritten.
    RValue_Free(&result);
    result.i64 = Ref_Make(REF_INSTANCE, id);
    result.kind = KIND_REF;
}

void F_InstanceCreateDepth(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    QBObjectBase* createStruct = InstanceArg_Struct(argc, args);
    CInstance* instance = Command_CreateInstance(Arg_GetInt32(args, 3), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                                                 Arg_GetFloat(args, 2), nullptr, createStruct);
    // A failed create still returns an instance reference, with the id -1, unlike
    // Instance_ToValue, which returns a plain number for no instance.
    InstanceRef_Set(result, instance ? instance->m_id : -1);
}

void F_InstanceCreateLayer(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    QBObjectBase* createStruct = InstanceArg_Struct(argc, args);
    int32_t object = Arg_GetInt32(args, 3);
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    // A string names the layer and anything else is read as a layer id. The two also fail
    // differently: an unknown name raises an error, while an unknown id only prints to the
    // console.
    CInstance* instance =
        RValue_Kind(&args[2]) == KIND_STRING
            ? Command_CreateInstanceOnLayerName(object, x, y, Arg_GetString(args, 2), nullptr, createStruct)
            : Command_CreateInstanceOnLayerId(object, x, y, Arg_GetInt32(args, 2), nullptr, createStruct);
    InstanceRef_Set(result, instance ? instance->m_id : TARGET_NOONE);
}

void F_InstanceCopy(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CRoom* room = Run_GetCurrentRoom();
    if (!room) {
        RValue_SetReal(&result, -1);
        return;
    }
    CInstance* source = AsInstance(self);
    if (!source) {
        Error_Report("instance_copy : source is not an instance");
        return;
    }
    bool performEvents = Arg_GetBool(args, 0);
    // Gives the copy its own new id, which has to survive the copying below.
    CInstance* copy = Instance_Create(source->m_x, source->m_y, source->m_objectIndex);
    int32_t id = copy->m_id;
    // CopyFrom may replace m_id, so the copy leaves the id table under its own id, gets that id
    // back afterwards and is entered again. The entry and the field must agree or lookups by id
    // would go wrong.
    Instance_RemoveId(copy);
    copy->CopyFrom(source, true);
    copy->m_id = id;
    Instance_AddId(copy);
    // The copy is on no layer yet, whatever its source's flags say, so the mark goes before it is
    // put on one.
    copy->m_instFlags &= ~uint32_t(INSTANCE_ON_LAYER);
    // The source's layer is preferred. If it cannot be found, the copy gets a dynamic layer at its
    // own depth.
    CLayer* layer = Layer_FindById(room, source->m_layer);
    if (!layer) layer = Layer_CreateDynamic(room, Layer_DepthOf(copy->m_depth));
    Room_AddInstanceToLayer(room, copy, layer);
    room->active.push_back(copy);
    CollisionTree_AddInstance(copy);
    // Runs after the copy is in the room's lists, so its events see it as part of the room.
    if (performEvents) {
        InstanceCmd_Event(copy, EVENT_PRECREATE);
        InstanceCmd_Event(copy, EVENT_CREATE);
        copy->m_instFlags |= INSTANCE_CREATED;
    }
    InstanceRef_Set(result, copy->m_id);
}

void F_InstanceChange(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    Instance_Change(self, Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

void F_InstanceDestroy(RValue&, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    // Called without arguments it destroys self, with events.
    int32_t target = argc > 0 ? Arg_GetInt32(args, 0) : TARGET_SELF;
    bool runEvents = argc > 1 ? Arg_GetBool(args, 1) : true;
    Command_DestroyInstances(self, other, target, runEvents, false);
}

void F_InstanceExists(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    bool exists = false;
    uint32_t kind = RValue_Kind(&args[0]);
    uint32_t refType = kind == KIND_REF ? Ref_Type(args[0].i64) : 0;
    // Undefined, arrays and references to other kinds of things answer false here, so their value
    // is not read as an object index or an instance id.
    if (kind != KIND_UNDEFINED && kind != KIND_ARRAY && (kind != KIND_REF || refType == REF_INSTANCE || refType == REF_OBJECT)) {
        InstanceIterator it;
        it.InitActive(Arg_GetInt32(args, 0), self, other);
        CInstance* first = AsInstance(it.Current());
        exists = first && first->IsActive();
    }
    RValue_SetReal(&result, exists ? 1 : 0);
}

void F_InstanceNumber(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    int32_t target = Arg_GetInt32(args, 0);
    int32_t count;
    // Self and other are settled here because Command_InstanceNumber is not given them and would
    // answer 0.
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* instance = AsInstance(target == TARGET_SELF ? self : other);
        count = instance && instance->IsActive() ? 1 : 0;
    } else {
        count = Command_InstanceNumber(target);
    }
    RValue_SetReal(&result, count);
}

void F_InstanceFind(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    // n counts active instances from 0. With n at 1, at goes from -1 to 0 on the first and to 1 on
    // the second, which is returned. A negative n, or one past the last, gives noone.
    int32_t n = Arg_GetInt32(args, 1);
    CInstance* found = nullptr;
    if (n >= 0) {
        int32_t at = -1;
        InstanceIterator it;
        it.InitActive(Arg_GetInt32(args, 0), self, other);
        for (QBObjectBase* object; !found && (object = it.Current()); it.Next()) {
            CInstance* instance = AsInstance(object);
            if (instance && instance->IsActive() && ++at == n) found = instance;
        }
    }
    Instance_ToValue(&result, found);
}

void F_InstanceNearest(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Instance_ToValue(&result, Command_InstanceNearest(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}

void F_InstanceFurthest(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Instance_ToValue(&result, Command_InstanceFurthest(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}

// Element n of the built-in variable instance_id: the room's active list as it stands, instances
// deactivated or destroyed in this step included until the lists are next moved, as instance_count
// counts them. Indexed, so a walk over every index up to the count stays linear.
void F_InstanceIdGet(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Instance_ToValue(&result, Instance_RoomActiveAt(Arg_GetInt32(args, 0)));
}

void F_InstanceDeactivateAll(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    bool notMe = Arg_GetBool(args, 0);
    // Walks a copy of the list. Self is deactivated along with the rest, and brought back below
    // when the script asked to keep it.
    for (CInstance* instance : InstanceList_GetActive())
        if (instance->IsActive()) instance->Deactivate();
    if (notMe) InstanceCmd_Reactivate(self);
}

void F_InstanceDeactivateObject(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    for (CInstance* instance : InstanceCmd_Select(self, other, Arg_GetInt32(args, 0)))
        if (instance->IsActive()) instance->Deactivate();
}

void F_InstanceDeactivateRegion(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    InstanceRegion_Set(args);
    bool notMe = Arg_GetBool(args, 5);
    CRoom* room = Run_GetCurrentRoom();
    if (room) {
        // A copy, joined by the inactive list while activations are pending, so that an instance
        // activated a moment ago but not yet moved is reached too.
        std::vector<CInstance*> walk = room->active;
        if (InstanceCmd_PendingActivations()) walk.insert(walk.end(), room->inactive.begin(), room->inactive.end());
        // With inside set, the instances that meet the region are deactivated; without it, those
        // that lie outside. A box that meets the region has outside false, which differs from
        // true, so it goes.
        for (CInstance* instance : walk)
            if (instance->IsActive() && InstanceRegion_BoxOutside(instance) != s_region.inside) instance->Deactivate();
    }
    CInstance* me = AsInstance(self);
    if (notMe && me && (me->m_instFlags & INSTANCE_DEACTIVATED) && !(me->m_instFlags & INSTANCE_DESTROYED)) me->Activate();
}

void F_InstanceActivateAll(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The list leaves out destroyed instances and those waiting to be. Each one is put on the
    // pending list by hand and loses its mark, without a call to Activate.
    for (CInstance* instance : InstanceList_GetDeactivated()) {
        g_RunPending.activation.push_back(instance);
        instance->SetDeactivated(false);
    }
}

void F_InstanceActivateObject(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    Instance_ActivateObject(self, other, Arg_GetInt32(args, 0));
}

void F_InstanceActivateRegion(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    InstanceRegion_Set(args);
    // The callback runs only after the whole list has been collected, so activating an instance
    // here does not disturb the search.
    InstanceList_GetDeactivated(
        [](CInstance* instance, void*) {
            // An instance without sprite or mask is judged by its position as a point, with the
            // region's edges counted as inside.
            bool outside = InstanceCmd_SpriteOrMask(instance)
                               ? InstanceRegion_BoxOutside(instance)
                               : instance->m_y > s_region.bottom || s_region.top > instance->m_y ||
                                     instance->m_x > s_region.right || instance->m_x < s_region.left;
            if (outside != s_region.inside && (instance->m_instFlags & INSTANCE_DEACTIVATED) &&
                !(instance->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING)))
                instance->Activate();
        },
        nullptr);
}

void F_PositionChange(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Command_PositionChange(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), Arg_GetBool(args, 3));
}

void F_PositionDestroy(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Command_PositionDestroy(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

}  // namespace

// ---- Creation --------------------------------------------------------------------------------

CInstance* Command_CreateInstance(int32_t object, float x, float y, float depth, QBObjectBase* sequence,
                                  QBObjectBase* createStruct) {
    // Tested before the object, so without a room the call returns null with no error, even for an
    // object that does not exist.
    if (!Run_GetCurrentRoom()) return nullptr;
    if (!InstanceCmd_ObjectOrReport(object, "Creating instance for non-existing object: ")) return nullptr;
    return InstanceCmd_Create(object, x, y, depth, nullptr, sequence, createStruct);
}

CInstance* Command_CreateInstanceOnLayerId(int32_t object, float x, float y, int32_t layerId, QBObjectBase* sequence,
                                           QBObjectBase* createStruct) {
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return nullptr;
    if (!InstanceCmd_ObjectOrReport(object, "Creating instance for non-existing object: ")) return nullptr;
    CLayer* layer = Layer_FindById(room, layerId);
    if (!layer) {
        // Only the console hears of this; the script goes on and gets a reference to noone.
        g_DebugConsole->Output("Specified layer does not exist\n");
        return nullptr;
    }
    return InstanceCmd_Create(object, x, y, float(layer->depth), layer, sequence, createStruct);
}

CInstance* Command_CreateInstanceOnLayerName(int32_t object, float x, float y, const char* layerName,
                                             QBObjectBase* sequence, QBObjectBase* createStruct) {
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return nullptr;
    if (!InstanceCmd_ObjectOrReport(object, "Creating instance for non-existing object: ")) return nullptr;
    // A null name is treated like an unknown one, and the message then shows an empty name.
    CLayer* layer = layerName ? Layer_FindByName(room, layerName) : nullptr;
    if (!layer) {
        Error_Report("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
        return nullptr;
    }
    return InstanceCmd_Create(object, x, y, float(layer->depth), layer, sequence, createStruct);
}

// Copies the struct's members onto the instance as variables. Methods bound to the struct itself
// get a new method bound to the instance, so that self inside them means the instance; methods
// bound to something else are left as they are.
void Instance_ApplyCreateStruct(CInstance* instance, QBObjectBase* createStruct) {
    if (!createStruct->m_members) return;
    // The member table may not change while it is walked: take the entries first.
    std::vector<std::pair<int32_t, RValue*>> members;
    for (auto& entry : *createStruct->m_members) members.emplace_back(entry.k, entry.v);
    // Has to be matched by the pop at the end. The loop skips members with continue and not
    // return, so the pop is reached.
    GC_PushOwnerStack(createStruct);
    for (auto& [id, value] : members) {
        // A variable that could not be set is passed over. The slot is then read back, so the
        // tests below look at what the instance now really holds.
        if (!Variable_SetOnObject(instance, id, ARRAY_INDEX_NONE, value)) continue;
        RValue* held = instance->GetVariableSlot(id);
        if (!held || RValue_Kind(held) != KIND_OBJECT || !held->obj || !QBObjectBase_IsMethod(held->obj)) continue;
        auto* method = static_cast<CScriptRef*>(held->obj);
        if (RValue_Kind(&method->m_boundSelf) != KIND_OBJECT || method->m_boundSelf.obj != createStruct) continue;
        // A method of the struct works on the instance it became part of.
        auto* rebound = new CScriptRef();
        // Everything but the bound self is taken over, so the new method runs the same code with
        // the same static.
        rebound->m_className = method->m_className;
        rebound->m_script = method->m_script;
        rebound->m_native = method->m_native;
        rebound->m_compiled = method->m_compiled;
        RValue_Copy(&rebound->m_callable, &method->m_callable);
        rebound->m_static = method->m_static;
        rebound->m_hasInstance = method->m_hasInstance;
        rebound->m_construct = method->m_construct;
        rebound->m_flags = method->m_flags;
        RValue_InitObject(&rebound->m_boundSelf, instance);
        // The new method's fields were filled in directly, so the collector is told of the objects
        // it now refers to.
        GC_WriteBarrier(rebound, instance);
        if (rebound->m_static) GC_WriteBarrier(rebound, rebound->m_static);
        RValue reboundValue;
        RValue_InitObject(&reboundValue, rebound);
        reboundValue.flags = 0;
        Variable_SetOnObject(instance, id, ARRAY_INDEX_NONE, &reboundValue);
        // The method stored at first is bound to the instance as well, so whoever else holds it
        // works on the instance too.
        RValue_InitObject(&method->m_boundSelf, instance);
        GC_WriteBarrier(method, instance);
    }
    GC_PopOwnerStack(1);
}

// ---- Destruction and change ------------------------------------------------------------------

void Command_DestroyInstances(QBObjectBase* self, QBObjectBase* other, int32_t target, bool runEvents, bool immediate) {
    // Self, other and an id name one instance at most, whatever its state: no selection is made
    // for it (most destroys are of self).
    if (target == TARGET_SELF || target == TARGET_OTHER || target >= 100000) {
        QBObjectBase* named = target == TARGET_SELF ? self : target == TARGET_OTHER ? other : Instance_Find(target);
        if (CInstance* instance = AsInstance(named)) InstanceCmd_DestroyOne(instance, runEvents, immediate);
        return;
    }
    // The events of one instance may destroy another further on in the selection; the flag test in
    // InstanceCmd_DestroyOne then passes over that one.
    for (CInstance* instance : InstanceCmd_Select(self, other, target)) InstanceCmd_DestroyOne(instance, runEvents, immediate);
}

void CInstance_Destroy(QBObjectBase* object) {
    CInstance* instance = AsInstance(object);
    if (!instance) {
        Error_Report("not an instance");
        return;
    }
    // A Destroy event may destroy its own instance again. The mark, which is not cleared here,
    // makes that call return at once and keeps the events from running twice.
    if (instance->m_instFlags & INSTANCE_DESTROY_RUNNING) return;
    instance->m_instFlags |= INSTANCE_DESTROY_RUNNING;
    InstanceCmd_Event(instance, EVENT_DESTROY);
    InstanceCmd_Event(instance, EVENT_CLEANUP);
    // Set after both events, so they run on an instance not yet marked as destroyed. Nothing is
    // freed here; only the flag and the count tell others.
    instance->m_instFlags |= INSTANCE_DESTROYED;
    ++g_InstanceDestroyedCount;
    if (Instance_Services().instanceListsChanged) Instance_Services().instanceListsChanged();
}

void Command_ChangeInstance(QBObjectBase* object, int32_t objectIndex, bool performEvents) {
    if (!InstanceCmd_ObjectOrReport(objectIndex, "Asking to change into non-existing object: ")) return;
    CInstance* instance = AsInstance(object);
    // Changing into the object it already has does nothing, not even the events.
    if (instance && instance->m_objectIndex == objectIndex) return;
    if (!instance) {
        Error_Report("not an instance");
        return;
    }
    // The old object's events must run before ChangeObject and the new object's after it, since
    // the events are looked up through the current object. During a destroy they are left out, as
    // that destroy runs them itself.
    if (performEvents && !(instance->m_instFlags & INSTANCE_DESTROY_RUNNING)) {
        InstanceCmd_Event(instance, EVENT_DESTROY);
        InstanceCmd_Event(instance, EVENT_CLEANUP);
    }
    instance->ChangeObject(objectIndex);
    if (performEvents) {
        InstanceCmd_Event(instance, EVENT_PRECREATE);
        InstanceCmd_Event(instance, EVENT_CREATE);
    }
}

// The script's way in: it adds the rollback check for managed objects and leaves the rest to
// Command_ChangeInstance.
void Instance_Change(QBObjectBase* self, int32_t object, bool performEvents) {
    CInstance* instance = AsInstance(self);
    if (instance && InstanceCmd_ObjectManaged(instance) && InstanceCmd_RollbackForbids())
        Error_Report("Unable to change managed object: %s", InstanceCmd_RollbackReason());
    Command_ChangeInstance(self, object, performEvents);
}

void Command_PositionChange(float x, float y, int32_t object, bool performEvents) {
    if (!InstanceCmd_ObjectOrReport(object, "Asking to change into non-existing object: ")) return;
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return;
    // Works on a copy, because the events run by a change can add to the room's active list and so
    // upset a walk over it.
    for (CInstance* instance : std::vector<CInstance*>(room->active))
        if (InstanceCmd_ContainsPoint(instance, x, y)) Command_ChangeInstance(instance, object, performEvents);
}

void Command_PositionDestroy(float x, float y) {
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return;
    // Again a copy, for the Destroy events. This goes straight to CInstance_Destroy, so both
    // events run for each instance hit.
    for (CInstance* instance : std::vector<CInstance*>(room->active))
        if (InstanceCmd_ContainsPoint(instance, x, y)) CInstance_Destroy(instance);
}

// ---- Counting and finding ----------------------------------------------------------------------

int32_t Command_InstanceNumber(int32_t target) {
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return 0;
    int32_t count = 0;
    // All counts the room's active list, where instances deactivated in this step may still stand,
    // so each is tested.
    if (target == TARGET_ALL) {
        for (CInstance* instance : room->active) count += instance->IsActive();
        return count;
    }
    if (target >= 100000) {
        CInstance* instance = Instance_Find(target);
        return instance && instance->IsActive() ? 1 : 0;
    }
    CObject* object = target >= 0 ? Object_Find(target) : nullptr;
    if (!object) return 0;
    // This list also holds the instances of descendant objects, so a parent's number includes
    // those of its children.
    for (InstanceList::Node* n = object->m_allInstances.First(); n; n = n->next)
        count += !(n->item->m_instFlags & kInstanceNotCountedInObjectList);
    // Instances awaiting an object change were left out above; they are counted by the object they
    // point to at this moment.
    for (CInstance* instance : g_RunPending.objectChange)
        count += InstanceCmd_Matches(instance, target) && instance->IsActive();
    // Activated, but not yet moved out of the inactive list: the flag picks out just those, and
    // one that has since been deactivated again fails IsActive.
    for (CInstance* instance : g_RunPending.activation)
        count += (instance->m_instFlags & INSTANCE_IN_INACTIVE_LIST) && InstanceCmd_Matches(instance, target) &&
                 instance->IsActive();
    return count;
}

CInstance* Command_InstanceNearest(float x, float y, int32_t object) { return InstanceCmd_Extreme(x, y, object, true); }
CInstance* Command_InstanceFurthest(float x, float y, int32_t object) { return InstanceCmd_Extreme(x, y, object, false); }

std::vector<CInstance*> InstanceList_GetActive(void (*callback)(CInstance*, void*), void* user) {
    std::vector<CInstance*> list;
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return list;
    for (CInstance* instance : room->active)
        if (instance->IsActive()) list.push_back(instance);
    // Adds the instances that are already active but still wait in the inactive list.
    if (InstanceCmd_PendingActivations())
        for (CInstance* instance : room->inactive)
            if (instance->IsActive()) list.push_back(instance);
    // Called only once the list is complete, so the callback may activate or deactivate instances
    // freely.
    if (callback)
        for (CInstance* instance : list) callback(instance, user);
    return list;
}

std::vector<CInstance*> InstanceList_GetDeactivated(void (*callback)(CInstance*, void*), void* user) {
    std::vector<CInstance*> list;
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return list;
    auto deactivated = [](const CInstance* instance) {
        return (instance->m_instFlags & kInstanceDeactivatedMask) == INSTANCE_DEACTIVATED;
    };
    // The mirror case: while activations are pending, the active list is searched for deactivated
    // instances that have not been moved yet.
    if (InstanceCmd_PendingActivations())
        for (CInstance* instance : room->active)
            if (deactivated(instance)) list.push_back(instance);
    for (CInstance* instance : room->inactive)
        if (deactivated(instance)) list.push_back(instance);
    if (callback)
        for (CInstance* instance : list) callback(instance, user);
    return list;
}

// ---- Direct forms ----------------------------------------------------------------------------

void Instance_Destroy(QBObjectBase* self, QBObjectBase* other, int argc, RValue** args) {
    // The same defaults as the script built-in: self, and with events.
    int32_t target = argc > 0 ? RValue_ToInt32(args[0]) : TARGET_SELF;
    bool runEvents = argc > 1 ? RValue_ToBool(args[1]) : true;
    Command_DestroyInstances(self, other, target, runEvents, false);
}

bool Instance_Exists(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    // Self and other are tested directly, since Command_InstanceNumber knows neither; for the
    // other targets, existing means a count above zero.
    if (target == TARGET_OTHER || target == TARGET_SELF) {
        CInstance* instance = AsInstance(target == TARGET_SELF ? self : other);
        return instance && instance->IsActive();
    }
    return Command_InstanceNumber(target) != 0;
}

// Takes the kinds of target in turn: self or other, one instance by id, then all or an object with
// its descendants. The remaining negative targets select nothing.
void Instance_ActivateObject(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        InstanceCmd_Reactivate(target == TARGET_SELF ? self : other);
        return;
    }
    if (target >= 100000) {
        CInstance* instance = Instance_Find(target);
        if (instance && !(instance->m_instFlags & INSTANCE_DESTROYED) && (instance->m_instFlags & INSTANCE_DEACTIVATED))
            instance->Activate();
        return;
    }
    if (target != TARGET_ALL && target < 0) return;
    // The list is a copy, so Activate can change the state of its instances during the walk.
    for (CInstance* instance : InstanceList_GetDeactivated())
        if (target == TARGET_ALL || InstanceCmd_Matches(instance, target)) instance->Activate();
}

CInstance* Instance_RoomActiveAt(int64_t index) {
    const CRoom* room = Run_GetCurrentRoom();
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one. Outside the list the answer is null, which Instance_ToValue turns into noone.
    return room && index >= 0 && static_cast<uint64_t>(index) < room->active.size() ? room->active[static_cast<size_t>(index)]
                                                                                  : nullptr;
}

void Instance_ToValue(RValue* out, const CInstance* instance) {
    // An instance is given out as a reference to its id, not as a pointer; noone is a plain
    // number.
    if (instance) InstanceRef_Set(*out, instance->m_id);
    else RValue_SetReal(out, TARGET_NOONE);
}

void InitFunctions_Instance() {
    Function_Add("instance_create_depth", F_InstanceCreateDepth, 4, false);
    Function_Add("instance_create_layer", F_InstanceCreateLayer, 4, false);
    Function_Add("instance_copy", F_InstanceCopy, 1, false);
    Function_Add("instance_change", F_InstanceChange, 2, false);
    // Registered with -1 because the number of arguments varies: the function looks at argc and
    // fills in what was left out.
    Function_Add("instance_destroy", F_InstanceDestroy, -1, false);
    Function_Add("instance_exists", F_InstanceExists, 1, false);
    Function_Add("instance_number", F_InstanceNumber, 1, false);
    Function_Add("instance_find", F_InstanceFind, 2, false);
    Function_Add("instance_nearest", F_InstanceNearest, 3, false);
    Function_Add("instance_furthest", F_InstanceFurthest, 3, false);
    Function_Add("instance_id_get", F_InstanceIdGet, 1, false);
    Function_Add("instance_deactivate_all", F_InstanceDeactivateAll, 1, false);
    Function_Add("instance_deactivate_object", F_InstanceDeactivateObject, 1, false);
    Function_Add("instance_deactivate_region", F_InstanceDeactivateRegion, 6, false);
    Function_Add("instance_activate_all", F_InstanceActivateAll, 0, false);
    Function_Add("instance_activate_object", F_InstanceActivateObject, 1, false);
    Function_Add("instance_activate_region", F_InstanceActivateRegion, 5, false);
    Function_Add("position_change", F_PositionChange, 4, false);
    Function_Add("position_destroy", F_PositionDestroy, 2, false);
}
