/*
 * Connects script calls to the particle types, systems, emitters, effects and delayed calls of the
 * runtime. A callback reads its argument slots, resolves handles through the shared argument
 * helpers, then either writes fields of the record directly or passes the values to a runtime
 * function. The helpers report a bad handle but still return it, because execution goes on while
 * errors are trapped; that is why callbacks test the record pointer afterwards. Emitter indices
 * belong to one system, so the system is always resolved first. Two tables pair script names with
 * callbacks and are registered together at the end.
 */
#include "Function_Particle.h"

#include <cmath>
#include <limits>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Function_Args.h"
#include "Particle_Main.h"
#include "Room_Class.h"
#include "Room_Functions.h"
#include "Room_Layers.h"
#include "Sprite_Main.h"
#include "TimeLine_Main.h"
#include "TimeSource.h"

namespace {

// Gives every callback the signature the built-in table expects. Self and other are left unnamed
// because no callback here uses them, and maybe_unused lets a body ignore the result, the count or
// the arguments.
#define BUILTIN(name) \
    void name([[maybe_unused]] RValue& result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, \
              [[maybe_unused]] RValue* args)

// A handle argument: a reference of the type or a number, naming a filled slot.
int32_t HandleArg(const RValue* args, int n, uint32_t type, int32_t slots, bool (*exists)(int32_t), bool lenient,
                  bool quietType) {
    // The slot is checked unless lenient is set, while quietType separately silences the report of
    // a wrong reference type.
    const auto index = int32_t(Arg_GetRef(args, n, type, quietType));
    // The range is tested before exists is called, so exists only sees indices from 0 to slots -
    // 1. The message prints the slot count as the max: with 4 slots, index 4 is refused as
    // "requested 4 max is 4".
    if (!lenient && (index < 0 || index >= slots || !exists(index)))
        Error_Report("%s argument %d invalid reference to (%s) - requested %d max is %d", Function_CurrentName(),
                     n + 1, Ref_TypeName(type), index, slots);
    // The index is returned even after a report, so what receives it must cope with one that names
    // nothing.
    return index;
}

// Lenient suits calls where a missing type is an acceptable value, such as the existence test or
// the type to spawn on step or death.
int32_t TypeArg(const RValue* args, int n, bool lenient = false, bool quietType = false) {
    return HandleArg(args, n, REF_PARTICLE_TYPE, ParticleType_Count(), ParticleType_Exists, lenient, quietType);
}
// Lenient is used where a system that is already gone is no error, as in destroying it or asking
// whether it exists.
int32_t SystemArg(const RValue* args, int n, bool lenient = false, bool quietType = false) {
    return HandleArg(args, n, REF_PARTICLE_SYSTEM_INSTANCE, ParticleSystem_Count(), ParticleSystem_Exists, lenient,
                     quietType);
}
// An emitter of the system in argument 0, checked against that system's slots.
int32_t EmitterArg(const RValue* args, int n, int32_t system, bool lenient = false, bool quietType = false) {
    const auto index = int32_t(Arg_GetRef(args, n, REF_PARTICLE_EMITTER, quietType));
    const CParticleSystem* ps = ParticleSystem_Get(system);
    // An unknown system counts as having no slots, so any emitter index is then reported unless
    // lenient is set.
    const int32_t slots = ps ? int32_t(ps->emitters.size()) : 0;
    if (!lenient && (index < 0 || index >= slots))
        Error_Report("%s argument %d invalid reference to (%s) - requested %d max is %d", Function_CurrentName(),
                     n + 1, Ref_TypeName(REF_PARTICLE_EMITTER), index, slots);
    return index;
}
// Returns the index, not the asset; callers look the asset up or test it again before using it.
int32_t AssetArg(const RValue* args, int n) {
    return Arg_GetRefChecked(args, n, REF_PARTICLE_SYSTEM_RESOURCE, ParticleSystemAsset_Exists, false, false);
}

// Null when the handle was bad and the report returned, so each setter tests it before writing.
CParticleType* TypeFromArg(const RValue* args) { return ParticleType_Get(TypeArg(args, 0)); }

// A layer named by id or name in the room layer built-ins act on; raises when there is none.
CLayer* LayerFromArgument(const RValue* args, int n) {
    // Without a target room there is no layer to find, and the same errors are raised as for an
    // unknown layer.
    CRoom* room = room_fn::TargetRoom();
    CLayer* layer = room ? room_fn::LayerArg(room, &args[n]) : nullptr;
    if (layer) return layer;
    // The argument is printed as it was given, by name for a string and by number otherwise.
    if (RValue_Kind(&args[n]) == KIND_STRING)
        Error_Report("%s invalid argument %d layer name (%s) does not exist", Function_CurrentName(), n + 1,
                     Arg_GetString(args, n));
    else
        Error_Report("%s invalid argument %d layer ID (%d) does not exist", Function_CurrentName(), n + 1,
                     Arg_GetInt32(args, n));
    return nullptr;
}

// ---- Types ----

BUILTIN(F_PartTypeCreate) { RValue_SetRef(&result, REF_PARTICLE_TYPE, ParticleType_Create()); }
BUILTIN(F_PartTypeDestroy) { ParticleType_Destroy(TypeArg(args, 0)); }
// Lenient and quiet together make any bad handle answer 0 without a report.
BUILTIN(F_PartTypeExists) { RValue_SetReal(&result, ParticleType_Exists(TypeArg(args, 0, true, true)) ? 1 : 0); }
BUILTIN(F_PartTypeClear) { ParticleType_Clear(TypeArg(args, 0)); }
// Choosing a shape drops the sprite by setting it to -1. The reverse does not hold:
// F_PartTypeSprite leaves the shape as it was.
BUILTIN(F_PartTypeShape) {
    if (CParticleType* t = TypeFromArg(args)) t->shape = Arg_GetInt32(args, 1), t->sprite = -1;
}
BUILTIN(F_PartTypeSprite) {
    CParticleType* t = TypeFromArg(args);
    // The sprite is checked before the type is tested for null, so a bad sprite is reported even
    // when the type is bad too.
    const int32_t sprite = Arg_GetRefChecked(args, 1, REF_SPRITE, Sprite_Exists, false, false);
    if (!t) return;
    t->sprite = sprite;
    t->animate = Arg_GetBool(args, 2), t->stretch = Arg_GetBool(args, 3), t->random = Arg_GetBool(args, 4);
}
BUILTIN(F_PartTypeSubimage) {
    if (CParticleType* t = TypeFromArg(args)) t->frame = Arg_GetInt32(args, 1);
}
// Shared by the three size built-ins, with x and y choosing which axes are written. For example,
// part_type_size_x with 1, 2, 0, 0 sets size_xmin to 1 and size_xmax to 2 and leaves the vertical
// size alone.
void SetSize(const RValue* args, bool x, bool y) {
    CParticleType* t = TypeFromArg(args);
    if (!t) return;
    const float lo = Arg_GetFloat(args, 1), hi = Arg_GetFloat(args, 2), incr = Arg_GetFloat(args, 3),
                wiggle = Arg_GetFloat(args, 4);
    if (x) t->size_xmin = lo, t->size_xmax = hi, t->size_xincr = incr, t->size_xwiggle = wiggle;
    if (y) t->size_ymin = lo, t->size_ymax = hi, t->size_yincr = incr, t->size_ywiggle = wiggle;
}
BUILTIN(F_PartTypeSize) { SetSize(args, true, true); }
BUILTIN(F_PartTypeSizeX) { SetSize(args, true, false); }
BUILTIN(F_PartTypeSizeY) { SetSize(args, false, true); }
BUILTIN(F_PartTypeScale) {
    if (CParticleType* t = TypeFromArg(args)) t->xscale = Arg_GetFloat(args, 1), t->yscale = Arg_GetFloat(args, 2);
}
BUILTIN(F_PartTypeLife) {
    if (CParticleType* t = TypeFromArg(args))
        t->life_min = Arg_GetInt32(args, 1), t->life_max = Arg_GetInt32(args, 2);
}
BUILTIN(F_PartTypeStep) {
    CParticleType* t = TypeFromArg(args);
    // The spawned type is read leniently, so a number naming no type, such as -1, is stored
    // without a report. The type being changed is still checked strictly.
    const int32_t number = Arg_GetInt32(args, 1), type = TypeArg(args, 2, true);
    if (t) t->step_number = number, t->step_type = type;
}
BUILTIN(F_PartTypeDeath) {
    CParticleType* t = TypeFromArg(args);
    // As with the step type, the type spawned on death may name nothing.
    const int32_t number = Arg_GetInt32(args, 1), type = TypeArg(args, 2, true);
    if (t) t->death_number = number, t->death_type = type;
}
// Writes arguments 1 to 4 into the four fields passed as member pointers. The order in which a
// caller lists the fields is the script's argument order: minimum, maximum, increment, wiggle.
void SetFour(const RValue* args, float CParticleType::*a, float CParticleType::*b, float CParticleType::*c,
             float CParticleType::*d) {
    CParticleType* t = TypeFromArg(args);
    if (!t) return;
    t->*a = Arg_GetFloat(args, 1), t->*b = Arg_GetFloat(args, 2), t->*c = Arg_GetFloat(args, 3),
    t->*d = Arg_GetFloat(args, 4);
}
BUILTIN(F_PartTypeSpeed) {
    SetFour(args, &CParticleType::speed_min, &CParticleType::speed_max, &CParticleType::speed_incr,
            &CParticleType::speed_wiggle);
}
BUILTIN(F_PartTypeDirection) {
    SetFour(args, &CParticleType::dir_min, &CParticleType::dir_max, &CParticleType::dir_incr,
            &CParticleType::dir_wiggle);
}
BUILTIN(F_PartTypeOrientation) {
    SetFour(args, &CParticleType::ang_min, &CParticleType::ang_max, &CParticleType::ang_incr,
            &CParticleType::ang_wiggle);
    // SetFour has already reported a missing type, so this second lookup is lenient to keep the
    // same error from appearing twice.
    if (CParticleType* t = ParticleType_Get(TypeArg(args, 0, true))) t->ang_relative = Arg_GetBool(args, 5);
}
BUILTIN(F_PartTypeGravity) {
    if (CParticleType* t = TypeFromArg(args))
        t->grav_amount = Arg_GetFloat(args, 1), t->grav_dir = Arg_GetFloat(args, 2);
}
// Stores the mode and the first count colours, starting at argument 1. RGB with count 6 reads
// arguments 1 to 6 into colour[0] to colour[5]; with a smaller count the later entries keep their
// old values, so their meaning depends on the mode.
void SetColours(const RValue* args, int32_t mode, int count) {
    CParticleType* t = TypeFromArg(args);
    if (!t) return;
    t->colourMode = mode;
    for (int k = 0; k < count; ++k) t->colour[k] = Arg_GetInt32(args, 1 + k);
}
BUILTIN(F_PartTypeColourMix) { SetColours(args, PCOL_MIX, 2); }
BUILTIN(F_PartTypeColourRGB) { SetColours(args, PCOL_RGB, 6); }
BUILTIN(F_PartTypeColourHSV) { SetColours(args, PCOL_HSV, 6); }
BUILTIN(F_PartTypeColour1) { SetColours(args, PCOL_ONE, 1); }
BUILTIN(F_PartTypeColour2) { SetColours(args, PCOL_TWO, 2); }
BUILTIN(F_PartTypeColour3) { SetColours(args, PCOL_THREE, 3); }
// One value in all three stages keeps the alpha constant over them.
BUILTIN(F_PartTypeAlpha1) {
    if (CParticleType* t = TypeFromArg(args)) t->alpha1 = t->alpha2 = t->alpha3 = Arg_GetFloat(args, 1);
}
BUILTIN(F_PartTypeAlpha2) {
    CParticleType* t = TypeFromArg(args);
    if (!t) return;
    const float a = Arg_GetFloat(args, 1), b = Arg_GetFloat(args, 2);
    // The middle stage is the average, so the change from a to b stays linear: 1 and 0 give 1,
    // 0.5, 0.
    t->alpha1 = a, t->alpha2 = (a + b) / 2, t->alpha3 = b;
}
BUILTIN(F_PartTypeAlpha3) {
    if (CParticleType* t = TypeFromArg(args))
        t->alpha1 = Arg_GetFloat(args, 1), t->alpha2 = Arg_GetFloat(args, 2), t->alpha3 = Arg_GetFloat(args, 3);
}
BUILTIN(F_PartTypeBlend) {
    if (CParticleType* t = TypeFromArg(args)) t->additive = Arg_GetBool(args, 1);
}

// ---- Info structs ----

QBObjectBase* NewStruct(RValue* holder) {
    // The returned pointer is borrowed from the holder, which the caller must keep until the
    // struct is filled and handed on.
    Struct_NewValue(holder);
    return holder->obj;
}

// Builds the nested type description for an emitter and attaches it to owner as "parttype".
void AddTypeStruct(QBObjectBase* owner, int32_t typeId) {
    RValue value;
    RValue_InitUndefined(&value);
    QBObjectBase* s = NewStruct(&value);
    const CParticleType* t = ParticleType_Get(typeId);
    const CParticleType defaults;
    // An emitter may name a type that does not exist. The struct then shows the values of a
    // freshly built type, while "ind" still carries the id that was asked for, so scripts find the
    // same keys in both cases.
    if (!t) t = &defaults;
    s->AddReal("ind", typeId);
    s->AddReal("sprite", t->sprite);
    s->AddReal("frame", t->frame);
    s->AddBool("animate", t->animate);
    s->AddBool("stretch", t->stretch);
    s->AddBool("random", t->random);
    s->AddReal("shape", t->shape);
    // The keys are the member names scripts read, so renaming one changes the script interface.
    // Whole-number fields are cast because the table holds a single value type.
    const std::pair<const char*, float> reals[] = {
        {"size_xmin", t->size_xmin}, {"size_xmax", t->size_xmax}, {"size_ymin", t->size_ymin},
        {"size_ymax", t->size_ymax}, {"size_xincr", t->size_xincr}, {"size_yincr", t->size_yincr},
        {"size_xwiggle", t->size_xwiggle}, {"size_ywiggle", t->size_ywiggle}, {"xscale", t->xscale},
        {"yscale", t->yscale}, {"life_min", float(t->life_min)}, {"life_max", float(t->life_max)},
        {"death_type", float(t->death_type)}, {"death_number", float(t->death_number)},
        {"step_type", float(t->step_type)}, {"step_number", float(t->step_number)}, {"speed_min", t->speed_min},
        {"speed_max", t->speed_max}, {"speed_incr", t->speed_incr}, {"speed_wiggle", t->speed_wiggle},
        {"dir_min", t->dir_min}, {"dir_max", t->dir_max}, {"dir_incr", t->dir_incr}, {"dir_wiggle", t->dir_wiggle},
        {"grav_amount", t->grav_amount}, {"grav_dir", t->grav_dir}, {"ang_min", t->ang_min},
        {"ang_max", t->ang_max}, {"ang_incr", t->ang_incr}, {"ang_wiggle", t->ang_wiggle}};
    for (const auto& [name, v] : reals) s->AddReal(name, double(v));
    s->AddBool("ang_relative", t->ang_relative);
    // The cast through uint32_t keeps a colour with its top bit set from showing as negative: a
    // stored -1 becomes 4294967295.
    s->AddReal("color1", double(uint32_t(t->colour[0])));
    s->AddReal("color2", double(uint32_t(t->colour[1])));
    s->AddReal("color3", double(uint32_t(t->colour[2])));
    s->AddReal("alpha1", t->alpha1);
    s->AddReal("alpha2", t->alpha2);
    s->AddReal("alpha3", t->alpha3);
    s->AddBool("additive", t->additive);
    // The struct is attached before the local holder is freed; the other way round there would be
    // nothing left to attach.
    owner->AddValue("parttype", &value);
    RValue_Free(&value);
}

// Describes one emitter and stores it at the given index of the array. Live emitters and asset
// templates both pass through here, so the two info built-ins give emitter structs with the same
// keys.
void AppendEmitterStruct(RValue* array, int32_t index, const CParticleEmitter& em) {
    RValue value;
    RValue_InitUndefined(&value);
    QBObjectBase* s = NewStruct(&value);
    // An emitter without a name shows as an empty string, since the pointer may be null.
    s->AddString("name", em.name ? em.name : "");
    s->AddReal("mode", em.mode);
    s->AddReal("number", em.number);
    s->AddBool("relative", em.relative);
    s->AddReal("delay_min", em.delay_min);
    s->AddReal("delay_max", em.delay_max);
    s->AddReal("delay_unit", em.delay_unit);
    s->AddReal("interval_min", em.interval_min);
    s->AddReal("interval_max", em.interval_max);
    s->AddReal("interval_unit", em.interval_unit);
    s->AddReal("xmin", em.xmin);
    s->AddReal("xmax", em.xmax);
    s->AddReal("ymin", em.ymin);
    s->AddReal("ymax", em.ymax);
    s->AddReal("distribution", em.distribution);
    s->AddReal("shape", em.shape);
    s->AddBool("enabled", em.enabled);
    AddTypeStruct(s, em.type);
    RValue_SetIndexed(array, &value, nullptr, index);
    RValue_Free(&value);
}

void SystemInfo(RValue& result, int32_t id) {
    const CParticleSystem* ps = ParticleSystem_Get(id);
    // For a missing system the result is left as it came in.
    if (!ps) return;
    // The old result is released before the new struct takes its place.
    RValue_Free(&result);
    QBObjectBase* s = NewStruct(&result);
    // Only the name comes from the asset; the origin, draw order and emitters are those of the
    // live system and may have been changed since it was created. A system without a named asset
    // gets an empty name.
    const CParticleSystemAsset* asset = ParticleSystemAsset_Get(ps->asset);
    s->AddString("name", asset && asset->hasName ? asset->name.c_str() : "");
    s->AddReal("xorigin", ps->x);
    s->AddReal("yorigin", ps->y);
    s->AddBool("oldtonew", ps->oldtonew);
    s->AddBool("global_space", ps->globalSpace);
    RValue emitters{};
    RValue_InitUndefined(&emitters);
    // The array is created at its full size, then filled by index.
    FunctionArray_Create(&emitters, int32_t(ps->emitters.size()), nullptr);
    for (size_t i = 0; i < ps->emitters.size(); ++i) AppendEmitterStruct(&emitters, int32_t(i), *ps->emitters[i]);
    s->AddValue("emitters", &emitters);
    RValue_Free(&emitters);
}

// Gives the same keys as SystemInfo, but reads them from the asset and its emitter templates
// instead of a live system.
void AssetInfo(RValue& result, int32_t id) {
    const CParticleSystemAsset* asset = ParticleSystemAsset_Get(id);
    if (!asset) return;
    RValue_Free(&result);
    QBObjectBase* s = NewStruct(&result);
    s->AddString("name", asset->hasName ? asset->name.c_str() : "");
    s->AddReal("xorigin", asset->xorigin);
    s->AddReal("yorigin", asset->yorigin);
    // The asset stores a draw order number where a live system stores a bool; 0 is the value that
    // maps to true.
    s->AddBool("oldtonew", asset->drawOrder == 0);
    s->AddBool("global_space", asset->globalSpace);
    RValue emitters{};
    RValue_InitUndefined(&emitters);
    FunctionArray_Create(&emitters, int32_t(asset->emitters.size()), nullptr);
    // A template that cannot be found is skipped without moving the later ones. With three
    // emitters and the second missing, entries 0 and 2 are written, so an index still matches the
    // asset's own list.
    for (size_t i = 0; i < asset->emitters.size(); ++i)
        if (const CParticleEmitter* t = ParticleEmitterTemplate_Get(asset->emitters[i]))
            AppendEmitterStruct(&emitters, int32_t(i), *t);
    s->AddValue("emitters", &emitters);
    RValue_Free(&emitters);
}

BUILTIN(F_ParticleGetInfo) {
    // Only a reference typed as a system instance selects the live system. A plain number is taken
    // as an asset, even if a system with that index exists.
    if (RValue_Kind(&args[0]) == KIND_REF && Ref_Type(args[0].i64) == REF_PARTICLE_SYSTEM_INSTANCE)
        return SystemInfo(result, SystemArg(args, 0));
    AssetInfo(result, AssetArg(args, 0));
}
BUILTIN(F_ParticleExists) {
    // The quiet read means a reference of another type raises no error here.
    const auto id = int32_t(Arg_GetRef(args, 0, REF_PARTICLE_SYSTEM_RESOURCE, true));
    RValue_SetBool(&result, ParticleSystemAsset_Exists(id));
}
BUILTIN(F_PartSystemGetInfo) { SystemInfo(result, SystemArg(args, 0)); }

// ---- Systems ----

void ReportMissingAsset(int32_t asset) {
    // Stays silent unless errors are trapped, even when the asset is missing.
    if (g_ErrorsTrapped && !ParticleSystemAsset_Exists(asset))
        Error_Report("%s particle system resource %d does not exist", Function_CurrentName(), asset);
}

// Without arguments this makes an empty persistent system on no particular layer; with one it
// builds the system from an asset. If the asset does not exist, id stays -1 and the script gets a
// reference holding -1.
BUILTIN(F_PartSystemCreate) {
    int32_t id = -1;
    if (argc == 0) {
        id = ParticleSystem_CreateOnLayer(-1, true);
    } else {
        const int32_t asset = AssetArg(args, 0);
        ReportMissingAsset(asset);
        if (ParticleSystemAsset_Exists(asset)) id = ParticleSystem_Create(asset, -1, true, -1);
    }
    RValue_SetRef(&result, REF_PARTICLE_SYSTEM_INSTANCE, id);
}
BUILTIN(F_PartSystemCreateLayer) {
    // The table registers this built-in with a variable argument count, so the minimum is enforced
    // here.
    if (argc < 1) return Error_Report("%s() - wrong number of arguments", Function_CurrentName());
    CLayer* layer = LayerFromArgument(args, 0);
    // Persistence is optional and defaults to false, unlike F_PartSystemCreate, which passes true.
    const bool persistent = argc > 1 && Arg_GetBool(args, 1);
    int32_t asset = -1;
    if (argc > 2) {
        asset = AssetArg(args, 2);
        ReportMissingAsset(asset);
    }
    int32_t id = -1;
    // The argument count separates an asset that was left out from one that is invalid. Two
    // arguments give an empty system on the layer, three with a valid asset give a system built
    // from it, and three with a missing asset create nothing.
    if (layer && (argc <= 2 || ParticleSystemAsset_Exists(asset)))
        id = asset >= 0 ? ParticleSystem_Create(asset, layer->id, persistent, -1)
                        : ParticleSystem_CreateOnLayer(layer->id, persistent);
    RValue_SetRef(&result, REF_PARTICLE_SYSTEM_INSTANCE, id);
}
// Lenient, so destroying a system that is already gone is not reported.
BUILTIN(F_PartSystemDestroy) { ParticleSystem_Destroy(SystemArg(args, 0, true)); }
BUILTIN(F_PartSystemExists) {
    RValue_SetReal(&result, ParticleSystem_Exists(SystemArg(args, 0, true, true)) ? 1 : 0);
}
BUILTIN(F_PartSystemClear) { ParticleSystem_Clear(SystemArg(args, 0), true); }
// Counterpart of TypeFromArg for systems; null has to be expected in the same way.
CParticleSystem* SystemFromArg(const RValue* args) { return ParticleSystem_Get(SystemArg(args, 0)); }
BUILTIN(F_PartSystemDrawOrder) {
    if (CParticleSystem* ps = SystemFromArg(args)) ps->oldtonew = Arg_GetBool(args, 1);
}
BUILTIN(F_PartSystemDepth) { ParticleSystem_SetDepth(SystemArg(args, 0), Arg_GetFloat(args, 1)); }
BUILTIN(F_PartSystemColour) {
    if (CParticleSystem* ps = SystemFromArg(args)) ps->colour = Arg_GetInt32(args, 1), ps->alpha = Arg_GetFloat(args, 2);
}
BUILTIN(F_PartSystemPosition) {
    if (CParticleSystem* ps = SystemFromArg(args)) ps->x = Arg_GetFloat(args, 1), ps->y = Arg_GetFloat(args, 2);
}
BUILTIN(F_PartSystemAngle) {
    if (CParticleSystem* ps = SystemFromArg(args)) ps->angle = Arg_GetFloat(args, 1);
}
BUILTIN(F_PartSystemAutomaticUpdate) {
    if (CParticleSystem* ps = SystemFromArg(args)) ps->automaticUpdate = Arg_GetBool(args, 1);
}
BUILTIN(F_PartSystemAutomaticDraw) {
    if (CParticleSystem* ps = SystemFromArg(args)) ps->automaticDraw = Arg_GetBool(args, 1);
}
BUILTIN(F_PartSystemUpdate) { ParticleSystem_Update(SystemArg(args, 0)); }
BUILTIN(F_PartSystemDrawit) { ParticleSystem_Draw(SystemArg(args, 0), 0xFFFFFF, 1); }
BUILTIN(F_PartSystemGetLayer) { RValue_SetReal(&result, ParticleSystem_GetLayer(SystemArg(args, 0))); }
BUILTIN(F_PartSystemLayer) {
    const int32_t id = SystemArg(args, 0);
    // When the layer is missing the system stays where it was.
    if (CLayer* layer = LayerFromArgument(args, 1)) ParticleSystem_SetLayer(id, layer->id);
}
BUILTIN(F_PartSystemGlobalSpace) {
    if (CParticleSystem* ps = SystemFromArg(args)) ps->globalSpace = Arg_GetBool(args, 1);
}

// ---- Particles ----

BUILTIN(F_PartParticlesCreate) {
    // The closing false and 0 mean that no colour is given; the colour variant passes true with
    // its own.
    ParticleSystem_CreateParticles(SystemArg(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                   TypeArg(args, 3), Arg_GetInt32(args, 4), false, 0);
}
BUILTIN(F_PartParticlesCreateColour) {
    // The script puts the colour before the number, so here the number is argument 5 and the
    // colour argument 4, while the plain form has the number in slot 4.
    ParticleSystem_CreateParticles(SystemArg(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                   TypeArg(args, 3), Arg_GetInt32(args, 5), true, Arg_GetInt32(args, 4));
}
BUILTIN(F_PartParticlesBurst) {
    ParticleSystem_BurstAsset(SystemArg(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), AssetArg(args, 3));
}
BUILTIN(F_PartParticlesClear) { ParticleSystem_ClearParticles(SystemArg(args, 0)); }
BUILTIN(F_PartParticlesCount) { RValue_SetReal(&result, ParticleSystem_ParticleCount(SystemArg(args, 0))); }

// ---- Emitters ----

BUILTIN(F_PartEmitterCreate) {
    RValue_SetRef(&result, REF_PARTICLE_EMITTER, ParticleEmitter_Create(SystemArg(args, 0)));
}
BUILTIN(F_PartEmitterDestroy) {
    // The system is read first because the emitter index only has meaning within it. Both reads
    // are lenient, so repeating a destroy raises no report for a missing slot.
    const int32_t ps = SystemArg(args, 0, true);
    ParticleEmitter_Destroy(ps, EmitterArg(args, 1, ps, true));
}
BUILTIN(F_PartEmitterDestroyAll) { ParticleEmitter_DestroyAll(SystemArg(args, 0)); }
BUILTIN(F_PartEmitterEnable) {
    const int32_t ps = SystemArg(args, 0);
    // An emitter index that passes the range check can still give no record, hence the null test.
    if (CParticleEmitter* em = ParticleEmitter_Get(ps, EmitterArg(args, 1, ps))) em->enabled = Arg_GetBool(args, 2);
}
BUILTIN(F_PartEmitterExists) {
    const int32_t ps = SystemArg(args, 0, true, true);
    // A missing system has no slots, but the lenient read lets the index through and leaves the
    // answer to ParticleEmitter_Exists.
    RValue_SetReal(&result, ParticleEmitter_Exists(ps, EmitterArg(args, 1, ps, true, true)) ? 1 : 0);
}
BUILTIN(F_PartEmitterClear) {
    const int32_t ps = SystemArg(args, 0);
    ParticleEmitter_Clear(ps, EmitterArg(args, 1, ps));
}
BUILTIN(F_PartEmitterRegion) {
    const int32_t ps = SystemArg(args, 0);
    ParticleEmitter_SetRegion(ps, EmitterArg(args, 1, ps), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                              Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetInt32(args, 6),
                              Arg_GetInt32(args, 7));
}
// A number of particles given as a float, truncated to a whole number.
float WholeNumber(const RValue* args, int n) { return std::trunc(Arg_GetFloat(args, n)); }
BUILTIN(F_PartEmitterBurst) {
    const int32_t ps = SystemArg(args, 0);
    // C++ does not fix the order in which call arguments are evaluated. Reading the emitter in its
    // own statement makes sure a bad emitter is reported before a bad type.
    const int32_t em = EmitterArg(args, 1, ps);
    // Truncation goes towards zero, so 3.9 becomes 3 and -2.7 becomes -2.
    ParticleEmitter_Burst(ps, em, TypeArg(args, 2), WholeNumber(args, 3));
}
BUILTIN(F_PartEmitterStream) {
    const int32_t ps = SystemArg(args, 0);
    const int32_t em = EmitterArg(args, 1, ps);
    ParticleEmitter_SetStream(ps, em, TypeArg(args, 2), WholeNumber(args, 3));
}
int32_t TimeUnitArg(const RValue* args, int n) {
    const int32_t unit = Arg_GetInt32(args, n);
    // Messages number arguments from 1 while slots count from 0, so the unit in slot 4 is named as
    // argument 5.
    if (unit != PTIME_SECONDS && unit != PTIME_FRAMES)
        Error_Report("%s invalid argument %d expecting a time source unit", Function_CurrentName(), n + 1);
    // While errors are trapped the setter still runs: anything but frames counts as seconds.
    return unit == PTIME_FRAMES ? PTIME_FRAMES : PTIME_SECONDS;
}
BUILTIN(F_PartEmitterDelay) {
    const int32_t ps = SystemArg(args, 0);
    const int32_t em = EmitterArg(args, 1, ps);
    // The range is read in float precision and only then widened to double.
    const double lo = Arg_GetFloat(args, 2), hi = Arg_GetFloat(args, 3);
    ParticleEmitter_SetDelay(ps, em, lo, hi, TimeUnitArg(args, 4));
}
BUILTIN(F_PartEmitterInterval) {
    const int32_t ps = SystemArg(args, 0);
    const int32_t em = EmitterArg(args, 1, ps);
    const double lo = Arg_GetFloat(args, 2), hi = Arg_GetFloat(args, 3);
    ParticleEmitter_SetInterval(ps, em, lo, hi, TimeUnitArg(args, 4));
}
BUILTIN(F_PartEmitterRelative) {
    const int32_t ps = SystemArg(args, 0);
    if (CParticleEmitter* em = ParticleEmitter_Get(ps, EmitterArg(args, 1, ps))) em->relative = Arg_GetBool(args, 2);
}

// ---- Effects ----

BUILTIN(F_EffectCreateBelow) {
    Effect_CreateBelow(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetInt32(args, 3),
                       Arg_GetInt32(args, 4));
}
BUILTIN(F_EffectCreateAbove) {
    Effect_CreateAbove(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetInt32(args, 3),
                       Arg_GetInt32(args, 4));
}
BUILTIN(F_EffectCreateLayer) {
    CLayer* layer = LayerFromArgument(args, 0);
    // Reached only when the report in LayerFromArgument returned; the effect is then skipped,
    // since there is no layer id to pass.
    if (!layer) return Error_Report("Specified layer does not exist");
    Effect_CreateOnLayer(layer->id, Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                         Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
}
BUILTIN(F_EffectCreateDepth) {
    // The depth takes slot 0, as the layer does in F_EffectCreateLayer, so the remaining arguments
    // sit one slot later than in the above and below forms.
    Effect_CreateAtDepth(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                         Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
}
BUILTIN(F_EffectClear) { Effect_Clear(); }

// ---- Delayed calls and tempo ----

BUILTIN(F_CallLater) {
    // Period, unit and callback are required; the fourth argument, loop, is optional and defaults
    // to false.
    if (argc < 3) return Error_Report("%s() - wrong number of arguments", Function_CurrentName());
    const double period = Arg_GetReal(args, 0);
    const int32_t unit = Arg_GetInt32(args, 1);
    const bool loop = argc > 3 && Arg_GetBool(args, 3);
    const int32_t id = TimeSource_CallLater(period, unit, &args[2], loop);
    // A failed request answers the plain number -1 rather than a time source reference.
    if (id < 0) return RValue_SetReal(&result, -1);
    RValue_SetRef(&result, REF_TIME_SOURCE, id);
}
// Only the reference type is checked here; TimeSource_CancelCall receives the index whether or not
// the call is still pending.
BUILTIN(F_CallCancel) { TimeSource_CancelCall(int32_t(Arg_GetRef(args, 0, REF_TIME_SOURCE, false))); }
BUILTIN(F_TimeBpmToSeconds) { RValue_SetReal(&result, Time_BpmToSeconds(Arg_GetReal(args, 0))); }
BUILTIN(F_TimeSecondsToBpm) { RValue_SetReal(&result, Time_SecondsToBpm(Arg_GetReal(args, 0))); }

#undef BUILTIN

// One row of a registration table. An argc of -1 marks a callback that takes a varying number of
// arguments and looks at argc itself; any other value must cover the highest slot the callback
// reads.
struct Entry {
    const char* name;
    BuiltinCallback fn;
    int argc;
};

// Built-ins with a colour in their name appear under both spellings with the same callback, so a
// change to one row must be made to its twin. As an example of the counts, part_type_orientation
// reads slots 1 to 5 after the type in slot 0 and is therefore listed with 6.
const Entry kParticleFunctions[] = {
    {"part_type_create", F_PartTypeCreate, 0},
    {"part_type_destroy", F_PartTypeDestroy, 1},
    {"part_type_exists", F_PartTypeExists, 1},
    {"part_type_clear", F_PartTypeClear, 1},
    {"part_type_shape", F_PartTypeShape, 2},
    {"part_type_sprite", F_PartTypeSprite, 5},
    {"part_type_subimage", F_PartTypeSubimage, 2},
    {"part_type_size", F_PartTypeSize, 5},
    {"part_type_size_x", F_PartTypeSizeX, 5},
    {"part_type_size_y", F_PartTypeSizeY, 5},
    {"part_type_scale", F_PartTypeScale, 3},
    {"part_type_life", F_PartTypeLife, 3},
    {"part_type_step", F_PartTypeStep, 3},
    {"part_type_death", F_PartTypeDeath, 3},
    {"part_type_speed", F_PartTypeSpeed, 5},
    {"part_type_direction", F_PartTypeDirection, 5},
    {"part_type_orientation", F_PartTypeOrientation, 6},
    {"part_type_gravity", F_PartTypeGravity, 3},
    {"part_type_color_mix", F_PartTypeColourMix, 3},
    {"part_type_color_rgb", F_PartTypeColourRGB, 7},
    {"part_type_color_hsv", F_PartTypeColourHSV, 7},
    {"part_type_color1", F_PartTypeColour1, 2},
    {"part_type_color2", F_PartTypeColour2, 3},
    {"part_type_color3", F_PartTypeColour3, 4},
    {"part_type_colour_mix", F_PartTypeColourMix, 3},
    {"part_type_colour_rgb", F_PartTypeColourRGB, 7},
    {"part_type_colour_hsv", F_PartTypeColourHSV, 7},
    {"part_type_colour1", F_PartTypeColour1, 2},
    {"part_type_colour2", F_PartTypeColour2, 3},
    {"part_type_colour3", F_PartTypeColour3, 4},
    {"part_type_alpha1", F_PartTypeAlpha1, 2},
    {"part_type_alpha2", F_PartTypeAlpha2, 3},
    {"part_type_alpha3", F_PartTypeAlpha3, 4},
    {"part_type_blend", F_PartTypeBlend, 2},
    {"particle_get_info", F_ParticleGetInfo, 1},
    {"particle_exists", F_ParticleExists, 1},
    {"part_system_create", F_PartSystemCreate, -1},
    {"part_system_destroy", F_PartSystemDestroy, 1},
    {"part_system_exists", F_PartSystemExists, 1},
    {"part_system_clear", F_PartSystemClear, 1},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2},
    {"part_system_depth", F_PartSystemDepth, 2},
    {"part_system_color", F_PartSystemColour, 3},
    {"part_system_colour", F_PartSystemColour, 3},
    {"part_system_position", F_PartSystemPosition, 3},
    {"part_system_angle", F_PartSystemAngle, 2},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2},
    {"part_system_update", F_PartSystemUpdate, 1},
    {"part_system_drawit", F_PartSystemDrawit, 1},
    {"part_system_create_layer", F_PartSystemCreateLayer, -1},
    {"part_system_get_layer", F_PartSystemGetLayer, 1},
    {"part_system_layer", F_PartSystemLayer, 2},
    {"part_system_global_space", F_PartSystemGlobalSpace, 2},
    {"part_system_get_info", F_PartSystemGetInfo, 1},
    {"part_particles_create", F_PartParticlesCreate, 5},
    {"part_particles_create_color", F_PartParticlesCreateColour, 6},
    {"part_particles_create_colour", F_PartParticlesCreateColour, 6},
    {"part_particles_burst", F_PartParticlesBurst, 4},
    {"part_particles_clear", F_PartParticlesClear, 1},
    {"part_particles_count", F_PartParticlesCount, 1},
    {"part_emitter_create", F_PartEmitterCreate, 1},
    {"part_emitter_destroy", F_PartEmitterDestroy, 2},
    {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1},
    {"part_emitter_enable", F_PartEmitterEnable, 3},
    {"part_emitter_exists", F_PartEmitterExists, 2},
    {"part_emitter_clear", F_PartEmitterClear, 2},
    {"part_emitter_region", F_PartEmitterRegion, 8},
    {"part_emitter_burst", F_PartEmitterBurst, 4},
    {"part_emitter_stream", F_PartEmitterStream, 4},
    {"part_emitter_delay", F_PartEmitterDelay, 5},
    {"part_emitter_interval", F_PartEmitterInterval, 5},
    {"part_emitter_relative", F_PartEmitterRelative, 3},
    {"effect_create_below", F_EffectCreateBelow, 5},
    {"effect_create_above", F_EffectCreateAbove, 5},
    {"effect_create_layer", F_EffectCreateLayer, 6},
    {"effect_create_depth", F_EffectCreateDepth, 6},
    {"effect_clear", F_EffectClear, 0},
};

// Kept apart from the particle table because these rows are registered with a different last
// argument.
const Entry kDelayedCallFunctions[] = {
    {"call_later", F_CallLater, -1},
    {"call_cancel", F_CallCancel, 1},
    {"time_bpm_to_seconds", F_TimeBpmToSeconds, 1},
    {"time_seconds_to_bpm", F_TimeSecondsToBpm, 1},
};

}  // namespace

// Seconds per beat: 120 gives 0.5. Zero, negative and NaN input fail the comparison and give
// infinity, which avoids a division by zero.
double Time_BpmToSeconds(double bpm) { return bpm > 0 ? 60 / bpm : std::numeric_limits<double>::infinity(); }
// The same formula in reverse: 0.5 gives 120. An infinite length gives 0, so a tempo of 0 survives
// the trip through both functions.
double Time_SecondsToBpm(double seconds) {
    return seconds > 0 ? 60 / seconds : std::numeric_limits<double>::infinity();
}

// Registers both tables. The names are string literals, so the pointers handed to Function_Add
// stay valid for the whole run.
void InitFunctions_Particle() {
    for (const Entry& e : kParticleFunctions) Function_Add(e.name, e.fn, e.argc, true);
    for (const Entry& e : kDelayedCallFunctions) Function_Add(e.name, e.fn, e.argc, false);
}
