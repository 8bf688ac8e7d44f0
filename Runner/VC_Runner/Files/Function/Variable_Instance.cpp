/*
 * Answers script reads and writes of the built-in instance variables. Variable_BindInstance hands
 * each name in the tables below to Variable_BuiltIn_Bind together with a getter and, where one
 * exists, a setter. A getter fills an RValue and a setter converts the written RValue with the
 * helpers at the top; both return true on success, and only the two physics setters can return
 * false. Simple rows touch a CInstance field or flag bit directly, while rows with dependent state
 * go through a CInstance method, a layer function or a service call. Sprite sizes, event maps and
 * frame timing come from InstanceVariable_Services.
 */
#include "Variable_Instance.h"

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Main.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Room_Layers.h"
#include "Run_State.h"
#include "Variable_BuiltIn.h"
#include "Win32_OS.h"
#include "Win32_WindowM.h"

#include <cmath>
#include <iterator>

namespace {

double WrittenReal(const RValue* v) { return RValue_AsReal(v); }
// Instance fields are floats, so a written number loses precision here: 0.1 is stored as the
// nearest float and reads back as about 0.100000001.
float WrittenFloat(const RValue* v) { return static_cast<float>(WrittenReal(v)); }
// Nonzero after float rounding: -1 counts as true.
bool NonzeroAfterFloatRounding(const RValue* v) { return std::nearbyint(WrittenFloat(v)) != 0; }
// At least 1 after rounding: -1 counts as false.
bool AtLeastOneAfterRounding(const RValue* v) { return std::nearbyint(WrittenReal(v)) > 0.5; }

// Touches only the bits in flag; the other bits of m_instFlags keep their state.
void SetFlag(CInstance* self, uint32_t flag, bool on) {
    if (on)
        self->m_instFlags |= flag;
    else
        self->m_instFlags &= ~flag;
}

bool ReadFlag(CInstance* self, uint32_t flag, RValue* out) {
    // The result is 1 or 0, never the bit's own value, so scripts do not see where a flag sits in
    // the word.
    RValue_SetReal(out, (self->m_instFlags & flag) ? 1 : 0);
    return true;
}

bool ReadRef(uint32_t type, int32_t index, RValue* out) { return Variable_ReadRef(type, index, out); }

bool ReadNumber(double n, RValue* out) { return Variable_ReadNumber(n, out); }

// One getter and setter pair per plain float field.
template <float CInstance::*Field>
bool GetFloatField(CInstance* self, int32_t, RValue* out) {
    // Widening a float to double is exact, so a read returns precisely what the field holds.
    return ReadNumber(self->*Field, out);
}
// For fields that nothing else is derived from at the moment of writing. A field with dependent
// state needs its own setter or SetThrough, because this one updates nothing besides the field.
template <float CInstance::*Field>
bool SetFloatField(CInstance* self, int32_t, const RValue* in) {
    self->*Field = WrittenFloat(in);
    return true;
}

template <uint32_t Flag>
bool GetFlagField(CInstance* self, int32_t, RValue* out) {
    return ReadFlag(self, Flag, out);
}
// With the default rounding mode, ties go to the even number: 0.5 rounds to 0 and clears the flag,
// 0.6 rounds to 1 and sets it, and -1 sets it too.
template <uint32_t Flag>
bool SetFlagNonzero(CInstance* self, int32_t, const RValue* in) {
    SetFlag(self, Flag, NonzeroAfterFloatRounding(in));
    return true;
}
// Differs from SetFlagNonzero for negative input: -1 clears the flag here. 0.5 rounds to 0 and
// clears it, 0.6 rounds to 1 and sets it, and NaN fails the comparison and clears it.
template <uint32_t Flag>
bool SetFlagAtLeastOne(CInstance* self, int32_t, const RValue* in) {
    SetFlag(self, Flag, AtLeastOneAfterRounding(in));
    return true;
}

// SetPosition takes both coordinates, so writing one passes the other back unchanged. The fields
// are not assigned directly, unlike xprevious or xstart.
bool SetX(CInstance* self, int32_t, const RValue* in) {
    self->SetPosition(WrittenFloat(in), self->m_y);
    return true;
}
bool SetY(CInstance* self, int32_t, const RValue* in) {
    self->SetPosition(self->m_x, WrittenFloat(in));
    return true;
}

bool GetObjectIndex(CInstance* self, int32_t, RValue* out) { return ReadRef(REF_OBJECT, self->m_objectIndex, out); }

bool GetId(CInstance* self, int32_t, RValue* out) {
    // The null test has to come first, since m_kind is read through self. Either failure gives the
    // plain number -1, not a reference with index -1.
    if (!self || self->m_kind != OBJECT_KIND_INSTANCE) return ReadNumber(-1, out);
    return ReadRef(REF_INSTANCE, self->m_id, out);
}

// An index outside 0 to INSTANCE_ALARM_COUNT - 1 falls back to slot 0, for reads and writes alike:
// alarm[-1] addresses alarm[0].
int32_t AlarmSlot(int32_t arrayIndex) { return arrayIndex >= 0 && arrayIndex < INSTANCE_ALARM_COUNT ? arrayIndex : 0; }

bool GetAlarm(CInstance* self, int32_t arrayIndex, RValue* out) {
    return ReadNumber(self->GetAlarm(AlarmSlot(arrayIndex)), out);
}
bool SetAlarm(CInstance* self, int32_t arrayIndex, const RValue* in) {
    // Drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    const double n = std::trunc(WrittenReal(in));
    // Out-of-range counts saturate instead of overflowing the conversion.
    const double clamped = std::isnan(n) ? 0 : std::fmax(std::fmin(n, 2147483647.0), -2147483648.0);
    // Both limits are exact in a double, so the cast always gets a value that fits: 3000000000
    // arrives as 2147483647, and NaN as 0.
    self->SetAlarm(AlarmSlot(arrayIndex), static_cast<int32_t>(clamped));
    return true;
}

// The two directions are not symmetric. Turning solid on marks the bounding box and the collision
// tree as out of date; turning it off may take the instance out of the tree altogether.
bool SetSolid(CInstance* self, int32_t, const RValue* in) {
    if (NonzeroAfterFloatRounding(in)) {
        // The dirty bit makes the next bbox_* read recompute the box, see GetBBoxField.
        self->m_instFlags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
        self->MarkCollisionTreeDirty();
        return true;
    }
    self->m_instFlags &= ~INSTANCE_SOLID;
    // Either bit on the object is enough to keep the instance in the tree after it stops being
    // solid. An instance without an object counts as having neither, so it is removed unless the
    // service setting keeps all objects indexed.
    const uint32_t keepInIndex = OBJECT_COLLISION_PARTICIPANT | OBJECT_COLLISION_QUERIED;
    if (!Instance_Services().allObjectsInCollisionIndex && !(self->m_object && (self->m_object->m_flags & keepInIndex)))
        self->RemoveFromCollisionTree();
    return true;
}

bool SetDepth(CInstance* self, int32_t, const RValue* in) {
    const float depth = WrittenFloat(in);
    // Compared after narrowing to float, the form in which the depth is stored. Writing 0.1 twice
    // therefore matches the second time, which it would not as a double, and no second layer
    // change is queued.
    if (depth == self->m_depth) return true;
    self->m_depth = depth;
    Instance_Services().addPendingLayerChange(self);
    return true;
}

template <float CInstance::*Field>
bool GetBBoxField(CInstance* self, int32_t, RValue* out) {
    // The box is computed on demand: while the dirty bit is set the stored edges are stale, so
    // they have to be refreshed before the field is read.
    if (self->m_instFlags & INSTANCE_BBOX_DIRTY) Instance_Services().computeBBox(self);
    return ReadNumber(self->*Field, out);
}

bool GetSpriteIndex(CInstance* self, int32_t, RValue* out) { return ReadRef(REF_SPRITE, self->m_spriteIndex, out); }
bool GetMaskIndex(CInstance* self, int32_t, RValue* out) { return ReadRef(REF_SPRITE, self->m_maskIndex, out); }
// The sprite goes through the instance's setter, not straight into m_spriteIndex; SetMaskIndex
// does the same for the mask.
bool SetSpriteIndex(CInstance* self, int32_t, const RValue* in) {
    self->SetSpriteIndex(static_cast<int32_t>(Arg_GetRef(in, 0, REF_SPRITE, false)));
    return true;
}
bool SetMaskIndex(CInstance* self, int32_t, const RValue* in) {
    self->SetMaskIndex(static_cast<int32_t>(Arg_GetRef(in, 0, REF_SPRITE, false)));
    return true;
}

bool GetImageIndex(CInstance* self, int32_t, RValue* out) {
    // Same guard as in GetId, but the neutral answer here is 0.
    if (!self || self->m_kind != OBJECT_KIND_INSTANCE) return ReadNumber(0, out);
    return ReadNumber(self->GetImageIndex(), out);
}

// Reads -1 while the image animates and the current frame when it stands still, so the answer
// depends on image_speed as much as on image_index.
bool GetImageSingle(CInstance* self, int32_t, RValue* out) {
    // A NaN speed is "not 0" as well.
    if (!(self->m_imageSpeed == 0)) return ReadNumber(-1, out);
    return ReadNumber(self->GetImageIndex(), out);
}
// Writing 3 shows frame 3 and stops the animation, after which GetImageSingle reports the frame.
// Writing -1 sets the speed to 1 and leaves the frame where it was, after which it reports -1.
bool SetImageSingle(CInstance* self, int32_t, const RValue* in) {
    const double n = WrittenReal(in);
    // Any negative number restarts the animation, -0.5 as well as -1.
    if (n < 0) {
        self->m_imageSpeed = 1;
    } else {
        self->m_imageIndex = static_cast<float>(n);
        self->m_imageSpeed = 0;
    }
    return true;
}

bool GetImageNumber(CInstance* self, int32_t, RValue* out) { return ReadNumber(self->GetImageNumber(), out); }

// The sprite sizes scale with the instance; without a sprite they read 0.
template <int Which>
bool GetSpriteMetric(CInstance* self, int32_t, RValue* out) {
    SpriteMetrics m{};
    if (!InstanceVariable_Services().spriteMetrics(self->m_spriteIndex, &m)) return ReadNumber(0, out);
    // The order must match the Which numbers in the binding table: 0 width, 1 height, 2 x origin,
    // 3 y origin. The sign of the scale is kept, so a sprite 32 wide at an x scale of -2 reads
    // -64.
    const float values[] = {m.width * self->m_imageXScale, m.height * self->m_imageYScale,
                            m.xOrigin * self->m_imageXScale, m.yOrigin * self->m_imageYScale};
    return ReadNumber(values[Which], out);
}

// Writes through the instance's own setter, which keeps the dependent state consistent.
template <void (CInstance::*Setter)(float)>
bool SetThrough(CInstance* self, int32_t, const RValue* in) {
    (self->*Setter)(WrittenFloat(in));
    return true;
}

bool SetImageAlpha(CInstance* self, int32_t, const RValue* in) {
    self->m_imageAlpha = WrittenFloat(in);
    // Refreshed after the store, so that the update sees the new alpha; SetImageBlend keeps the
    // same order.
    self->UpdateSimpleDrawFlag();
    return true;
}
bool GetImageBlend(CInstance* self, int32_t, RValue* out) { return ReadNumber(self->m_imageBlend, out); }
bool SetImageBlend(CInstance* self, int32_t, const RValue* in) {
    // Read as a 32-bit integer and not through WrittenFloat: a float is exact only up to 16777216,
    // so larger values could change on the way.
    self->m_imageBlend = Arg_ReadUInt32(in, 0);
    self->UpdateSimpleDrawFlag();
    return true;
}

// Path and timeline rows read their neutral value until the record is made.
template <typename T, T InstancePathTimeline::*Field, int Neutral>
bool GetPathTimeline(CInstance* self, int32_t, RValue* out) {
    // The Neutral argument is chosen for each row in the table: without a record path_scale reads
    // 1, timeline_index -1 and path_speed 0. Reading never creates the record.
    return ReadNumber(self->m_pathTimeline ? double(self->m_pathTimeline->*Field) : Neutral, out);
}

// Kept apart from GetPathTimeline because the result is a reference; without a record it is a path
// reference with index -1.
bool GetPathIndex(CInstance* self, int32_t, RValue* out) {
    return ReadRef(REF_PATH, self->m_pathTimeline ? self->m_pathTimeline->pathIndex : -1, out);
}
// Rounds to the nearest integer, ties to even: 2.6 gives 3 and 2.5 gives 2.
int32_t NearestOfFloat(const RValue* in) {
    const float f = std::nearbyint(WrittenFloat(in));
    // The range test must precede the cast, which is undefined for a value that does not fit.
    // Unlike SetAlarm, which saturates, this gives 0 for such input: 3000000000 becomes 0.
    return std::isfinite(f) && std::fabs(f) < 2147483648.0f ? static_cast<int32_t>(f) : 0;
}
template <void (CInstance::*Setter)(int32_t)>
bool SetNearestThrough(CInstance* self, int32_t, const RValue* in) {
    (self->*Setter)(NearestOfFloat(in));
    return true;
}

// Hook names an entry of the service table and is called at every read, so the row follows
// whichever event is running. Outside such an event the reference carries index -1.
template <int32_t (*const InstanceVariableServices::*Hook)()>
bool GetEventMap(CInstance*, int32_t, RValue* out) {
    return ReadRef(REF_DS_MAP, (InstanceVariable_Services().*Hook)(), out);
}

bool GetDisplayAA(CInstance*, int32_t, RValue* out) {
    return ReadNumber(InstanceVariable_Services().displayAA(), out);
}
bool GetDeltaTime(CInstance*, int32_t, RValue* out) {
    return ReadNumber(double(InstanceVariable_Services().deltaTime()), out);
}
bool GetWebGLEnabled(CInstance*, int32_t, RValue* out) { return ReadNumber(1, out); }
// Games tell platforms apart by this number; this runner answers as the desktop platform 0.
bool GetOsType(CInstance*, int32_t, RValue* out) { return ReadNumber(0, out); }
// No device model and no browser: both answer -1, as on every desktop.
bool GetNone(CInstance*, int32_t, RValue* out) { return ReadNumber(-1, out); }
bool GetOsVersion(CInstance*, int32_t, RValue* out) { return ReadNumber(OS_GetVersion(), out); }
// The browser size rows report the client area of the window, even though os_browser reads -1.
bool GetBrowserWidth(CInstance*, int32_t, RValue* out) { return ReadNumber(Window_GetClientWidth(), out); }
bool GetBrowserHeight(CInstance*, int32_t, RValue* out) { return ReadNumber(Window_GetClientHeight(), out); }

// The layer the instance stands on; the dynamic layers made for depths read as none.
bool GetLayer(CInstance* self, int32_t, RValue* out) {
    // The number in m_layer alone does not prove that the instance is on a layer, because SetLayer
    // stores it even when no such layer exists. Hence both the flag and the lookup.
    CLayer* layer = (self->m_instFlags & INSTANCE_ON_LAYER) ? Layer_FindById(Run_GetCurrentRoom(), self->m_layer) : nullptr;
    return ReadNumber(layer && !layer->dynamic ? layer->id : -1, out);
}
// Moves the instance: off its layer, then onto the named one when the current room has it.
bool SetLayer(CInstance* self, int32_t, const RValue* in) {
    const double n = std::trunc(WrittenReal(in));
    CRoom* room = Run_GetCurrentRoom();
    // Runs before m_layer is overwritten, while the instance still carries the id of the layer it
    // is leaving.
    if (room) Room_RemoveInstanceFromLayer(room, self);
    // Truncates, so 3.9 names layer 3; NaN, infinities and numbers beyond the 32-bit range become
    // -1.
    self->m_layer = std::isfinite(n) && std::fabs(n) < 2147483648.0 ? static_cast<int32_t>(n) : -1;
    // When the current room has no layer with this id, the instance stays off every layer while
    // m_layer keeps the requested number, and GetLayer then looks that number up in vain.
    if (CLayer* layer = Layer_FindById(room, self->m_layer)) Room_AddInstanceToLayer(room, self, layer);
    return true;
}

bool GetSequenceInstance(CInstance* self, int32_t, RValue* out) {
    // Releases what out held before it is initialised anew; otherwise a reference stored there
    // would be lost.
    RValue_Free(out);
    if (self->m_sequenceInstance)
        RValue_InitObject(out, static_cast<QBObjectBase*>(self->m_sequenceInstance));
    else
        RValue_InitUndefined(out);
    return true;
}
bool SetDrawnBySequence(CInstance* self, int32_t, const RValue* in) {
    // The same bit backs the getter of drawn_by_sequence in the table, so a write is visible to
    // the next read.
    SetFlag(self, INSTANCE_CONSTRUCTED, Arg_ReadBool(in, 0));
    return true;
}

// Without a physics body every physics row reads undefined.
bool GetPhysicsUndefined(CInstance*, int32_t, RValue* out) {
    RValue_Free(out);
    RValue_InitUndefined(out);
    return true;
}
// The written value is ignored: the error names the instance's object, and false marks the write
// as failed.
bool SetPhysicsOnBody(CInstance* self, int32_t, const RValue*) {
    Error_Report(
        "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
        Object_GetName(self->m_objectIndex));
    return false;
}
// The world rows: nothing to do without a room; no room has a physics world yet.
bool SetPhysicsInWorld(CInstance*, int32_t, const RValue*) {
    // Without a current room the write is dropped silently and still counts as a success.
    if (!g_RunRoom.current) return true;
    Error_Report("Can not set any physics properties as physics has not been in this room.");
    return false;
}

// Template arguments fix the field, flag or method at compile time, so every row ends up with
// plain functions of the same signature and needs no extra data. Rows are bound by name, so a name
// has to match the built-in table exactly. A null setter means that no write function is supplied
// for the row.
const BuiltinBinding kInstanceBindings[] = {
    {"x", GetFloatField<&CInstance::m_x>, SetX},
    {"y", GetFloatField<&CInstance::m_y>, SetY},
    {"xprevious", GetFloatField<&CInstance::m_xPrevious>, SetFloatField<&CInstance::m_xPrevious>},
    {"yprevious", GetFloatField<&CInstance::m_yPrevious>, SetFloatField<&CInstance::m_yPrevious>},
    {"xstart", GetFloatField<&CInstance::m_xStart>, SetFloatField<&CInstance::m_xStart>},
    {"ystart", GetFloatField<&CInstance::m_yStart>, SetFloatField<&CInstance::m_yStart>},
    {"speed", GetFloatField<&CInstance::m_speed>, SetThrough<&CInstance::SetSpeed>},
    {"direction", GetFloatField<&CInstance::m_direction>, SetThrough<&CInstance::SetDirection>},
    {"hspeed", GetFloatField<&CInstance::m_hspeed>, SetThrough<&CInstance::SetHSpeed>},
    {"vspeed", GetFloatField<&CInstance::m_vspeed>, SetThrough<&CInstance::SetVSpeed>},
    {"friction", GetFloatField<&CInstance::m_friction>, SetFloatField<&CInstance::m_friction>},
    {"gravity", GetFloatField<&CInstance::m_gravity>, SetFloatField<&CInstance::m_gravity>},
    {"gravity_direction", GetFloatField<&CInstance::m_gravityDirection>,
     SetFloatField<&CInstance::m_gravityDirection>},
    {"in_collision_tree", GetFlagField<INSTANCE_IN_COLLISION_INDEX>, nullptr},
    {"object_index", GetObjectIndex, nullptr},
    {"id", GetId, nullptr},
    {"alarm", GetAlarm, SetAlarm},
    {"solid", GetFlagField<INSTANCE_SOLID>, SetSolid},
    {"visible", GetFlagField<INSTANCE_VISIBLE>, SetFlagNonzero<INSTANCE_VISIBLE>},
    {"managed", GetFlagField<INSTANCE_MANAGED>, nullptr},
    {"persistent", GetFlagField<INSTANCE_PERSISTENT>, SetFlagNonzero<INSTANCE_PERSISTENT>},
    {"depth", GetFloatField<&CInstance::m_depth>, SetDepth},
    {"bbox_left", GetBBoxField<&CInstance::m_bboxLeft>, nullptr},
    {"bbox_right", GetBBoxField<&CInstance::m_bboxRight>, nullptr},
    {"bbox_top", GetBBoxField<&CInstance::m_bboxTop>, nullptr},
    {"bbox_bottom", GetBBoxField<&CInstance::m_bboxBottom>, nullptr},
    {"sprite_index", GetSpriteIndex, SetSpriteIndex},
    {"image_index", GetImageIndex, SetFloatField<&CInstance::m_imageIndex>},
    {"image_single", GetImageSingle, SetImageSingle},
    {"image_number", GetImageNumber, nullptr},
    {"sprite_width", GetSpriteMetric<0>, nullptr},
    {"sprite_height", GetSpriteMetric<1>, nullptr},
    {"sprite_xoffset", GetSpriteMetric<2>, nullptr},
    {"sprite_yoffset", GetSpriteMetric<3>, nullptr},
    {"image_xscale", GetFloatField<&CInstance::m_imageXScale>, SetThrough<&CInstance::SetImageXScale>},
    {"image_yscale", GetFloatField<&CInstance::m_imageYScale>, SetThrough<&CInstance::SetImageYScale>},
    {"image_angle", GetFloatField<&CInstance::m_imageAngle>, SetThrough<&CInstance::SetImageAngle>},
    {"image_alpha", GetFloatField<&CInstance::m_imageAlpha>, SetImageAlpha},
    {"image_blend", GetImageBlend, SetImageBlend},
    {"image_speed", GetFloatField<&CInstance::m_imageSpeed>, SetFloatField<&CInstance::m_imageSpeed>},
    {"mask_index", GetMaskIndex, SetMaskIndex},
    {"path_index", GetPathIndex, nullptr},
    {"path_position", GetPathTimeline<float, &InstancePathTimeline::pathPosition, 0>, SetThrough<&CInstance::SetPathPosition>},
    {"path_positionprevious", GetPathTimeline<float, &InstancePathTimeline::pathPositionPrevious, 0>,
     SetThrough<&CInstance::SetPathPositionPrevious>},
    {"path_speed", GetPathTimeline<float, &InstancePathTimeline::pathSpeed, 0>, SetThrough<&CInstance::SetPathSpeed>},
    {"path_scale", GetPathTimeline<float, &InstancePathTimeline::pathScale, 1>, SetThrough<&CInstance::SetPathScale>},
    {"path_orientation", GetPathTimeline<float, &InstancePathTimeline::pathOrientation, 0>, SetThrough<&CInstance::SetPathOrientation>},
    {"path_endaction", GetPathTimeline<int32_t, &InstancePathTimeline::pathEndAction, 0>, SetNearestThrough<&CInstance::SetPathEndAction>},
    {"timeline_index", GetPathTimeline<int32_t, &InstancePathTimeline::timelineIndex, -1>, SetNearestThrough<&CInstance::SetTimelineIndex>},
    {"timeline_position", GetPathTimeline<float, &InstancePathTimeline::timelinePosition, -1>,
     SetThrough<&CInstance::SetTimelinePosition>},
    {"timeline_speed", GetPathTimeline<float, &InstancePathTimeline::timelineSpeed, -1>, SetThrough<&CInstance::SetTimelineSpeed>},
    {"timeline_running", GetFlagField<INSTANCE_TIMELINE_RUNNING>, SetFlagAtLeastOne<INSTANCE_TIMELINE_RUNNING>},
    {"timeline_loop", GetFlagField<INSTANCE_TIMELINE_LOOPS>, SetFlagAtLeastOne<INSTANCE_TIMELINE_LOOPS>},
    {"async_load", GetEventMap<&InstanceVariableServices::asyncLoadMap>, nullptr},
    {"event_data", GetEventMap<&InstanceVariableServices::eventDataMap>, nullptr},
    {"iap_data", GetEventMap<&InstanceVariableServices::iapDataMap>, nullptr},
    {"display_aa", GetDisplayAA, nullptr},
    {"delta_time", GetDeltaTime, nullptr},
    {"webgl_enabled", GetWebGLEnabled, nullptr},
    {"os_type", GetOsType, nullptr},
    {"os_device", GetNone, nullptr},
    {"os_version", GetOsVersion, nullptr},
    {"os_browser", GetNone, nullptr},
    {"browser_width", GetBrowserWidth, nullptr},
    {"browser_height", GetBrowserHeight, nullptr},
    {"layer", GetLayer, SetLayer},
    {"in_sequence", GetFlagField<INSTANCE_IN_SEQUENCE>, nullptr},
    {"sequence_instance", GetSequenceInstance, nullptr},
    {"drawn_by_sequence", GetFlagField<INSTANCE_CONSTRUCTED>, SetDrawnBySequence},
};

// Writes to these rows fail with an error that names the object, whether or not a room is current.
const char* const kPhysicsBodyRows[] = {"phy_rotation",        "phy_angular_velocity", "phy_angular_damping",
                                        "phy_linear_damping",  "phy_bullet",           "phy_fixed_rotation",
                                        "phy_active"};
// Writes to these rows fail only while a room is current, see SetPhysicsInWorld.
const char* const kPhysicsWorldRows[] = {"phy_position_x",        "phy_position_y", "phy_linear_velocity_x",
                                         "phy_linear_velocity_y", "phy_speed_x",    "phy_speed_y"};
// These rows are bound with no setter at all.
const char* const kPhysicsReadRows[] = {
    "phy_mass",           "phy_inertia",          "phy_com_x",         "phy_com_y",
    "phy_speed",          "phy_dynamic",          "phy_kinematic",     "phy_sleeping",
    "phy_position_xprevious", "phy_position_yprevious", "phy_collision_points", "phy_collision_x",
    "phy_collision_y",    "phy_col_normal_x",     "phy_col_normal_y"};

}  // namespace

bool Variable_ReadRef(uint32_t type, int32_t index, RValue* out) {
    // Has to come first: releasing the old value depends on its kind, which the lines below
    // overwrite.
    RValue_Free(out);
    out->i64 = Ref_Make(type, index);
    out->kind = KIND_REF;
    return true;
}

TOLVANE_NEEDS_TABLE(InstanceVariableServices, InstanceVariable_Services, "Instance variable service", INSTANCE_VARIABLE_SERVICES)

bool Variable_ReadNumber(double n, RValue* out) {
    RValue_SetReal(out, n);
    return true;
}

void Variable_BindRows(const BuiltinBinding* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) Variable_BuiltIn_Bind(rows[i].name, rows[i].getter, rows[i].setter);
}

// Needs the built-in table to have registered its slots already. The three physics lists share one
// getter and differ only in the setter, so a name's list decides how a write to it is answered.
void Variable_BindInstance() {
    Variable_BindRows(kInstanceBindings, std::size(kInstanceBindings));
    for (const char* name : kPhysicsBodyRows) Variable_BuiltIn_Bind(name, GetPhysicsUndefined, SetPhysicsOnBody);
    for (const char* name : kPhysicsWorldRows) Variable_BuiltIn_Bind(name, GetPhysicsUndefined, SetPhysicsInWorld);
    for (const char* name : kPhysicsReadRows) Variable_BuiltIn_Bind(name, GetPhysicsUndefined, nullptr);
}
