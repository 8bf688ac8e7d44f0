/*
 * Script-visible effect values and the fx_* built-ins that create, read and change them.
 * EffectInstance_Create looks up a type, builds a host object for it and copies the declared
 * defaults into host members; those members are the only place where parameter values live. The
 * built-ins change them by name, and a filter's layer_end reads them again at drawing time, so a
 * new value needs no further notification. Layers reach an effect through the two callbacks set by
 * Effect_InstallLayerServices, which call methods on the host by name. Drawing state stays in the
 * FilterHost and is touched only through its methods.
 */
#include "Effect_Instance.h"

#include <cstring>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Effect_Types.h"
#include "EffectsManager.h"
#include "Room_Layers.h"
#include "Shader_Assets.h"
#include "Sprite_Main.h"
#include "Timing.h"

namespace {

// The methods below are ordinary method values, so self need not be a filter host. The kind test
// comes before the static_cast; with any other self, or a null one, the callers do nothing and
// hand back the result untouched.
FilterHost* HostOf(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_FILTER_HOST ? static_cast<FilterHost*>(self) : nullptr;
}

// The filter's methods act inside the Draw event only.
bool InDrawEvent() { return g_CurrentEventType == 8 && g_CurrentEventNumber == 0; }

// The member of that name, null when the object lacks it.
const RValue* PresentMember(QBObjectBase* object, const char* name) {
    const RValue* member = QBObjectBase_FindMemberByName(object, name);
    // A member slot can exist and still hold KIND_UNSET; that counts as lacking too.
    return member && RValue_Kind(member) != KIND_UNSET ? member : nullptr;
}

// The flag is an ordinary host member, so it may hold an int, a real or a bool; the 0.5 threshold
// takes them all. A missing flag means whole-target mode.
bool SingleLayer(QBObjectBase* host) {
    const RValue* member = PresentMember(host, "txAffectsSingleLayerOnly");
    return member && RValue_ToReal(member) > 0.5;
}

RValue* Done(RValue* result) { return result; }

RValue* FH_Cleanup(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (FilterHost* h = HostOf(self)) h->filter.capture = -1;
    return Done(result);
}
RValue* FH_Step(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (FilterHost* h = HostOf(self)) Filter_Step(h->filter, Timing_Time());
    return Done(result);
}
// The flag is read anew at each call, so a change made by fx_set_single_layer takes effect at the
// next layer_begin.
RValue* FH_LayerBegin(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (FilterHost* h = HostOf(self); h && InDrawEvent()) Filter_LayerBegin(h->filter, SingleLayer(h));
    return Done(result);
}
RValue* FH_LayerEnd(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    FilterHost* h = HostOf(self);
    if (!h || !InDrawEvent()) return Done(result);
    // Parameters are handed over as a lookup, not as a snapshot: the draw sees whatever the host
    // members hold at this moment. The lambda keeps a plain pointer to the host, valid because it
    // is used during this call.
    Filter_LayerEnd(h->filter, [h](const char* name) { return PresentMember(h, name); },
                    0, 0);
    return Done(result);
}
// Gives room_start a method to find, though a filter has no work to do then.
RValue* FH_Nothing(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) { return Done(result); }
RValue* FH_RoomEnd(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (FilterHost* h = HostOf(self)) Filter_RoomEnd(h->filter);
    return Done(result);
}

// Binds a native function as a member. The local method value is released once the object has
// taken it, so the member is what keeps the method alive.
void AddMethod(QBObjectBase* object, const char* name, ScriptFunction function) {
    RValue method{};
    Method_Create(&method, function, nullptr);
    object->AddValue(name, &method);
    RValue_Free(&method);
}

// Replaces a member's value as it is, with no conversion to the parameter's declared type. The old
// value is released before the cell is overwritten, and the host is the owner on the GC stack
// while the new one is copied in; push and pop must stay paired.
void SetValueMember(QBObjectBase* host, const char* name, const RValue* value) {
    RValue* cell = QBObjectBase_GetMemberByName(host, name);
    if (!cell) return;
    GC_PushOwnerStack(host);
    RValue_Free(cell);
    RValue_Copy(cell, value);
    GC_PopOwnerStack(1);
}

// A typed value as the host holds it.
void TypedValue(RValue* out, int32_t type, double value) {
    if (type == EFFECT_PARAM_FLOAT) {
        RValue_SetReal(out, value);
    } else {
        // The whole 64-bit payload is cleared before its lower half is written, so no stale upper
        // bits remain. Bools are stored as int32 0 or 1, and an int loses its fraction: 2.9
        // becomes 2.
        out->kind = KIND_INT32;
        out->i64 = 0;
        out->i32 = type == EFFECT_PARAM_BOOL ? (value != 0 ? 1 : 0) : int32_t(value);
    }
}

}  // namespace

// The kind has to be set for HostOf to accept this object. The methods share one set of names with
// the parameters, which are added later as members of the same object.
FilterHost::FilterHost(ShaderAsset* shader, const EffectType* type) {
    m_kind = OBJECT_KIND_FILTER_HOST;
    m_className = "FilterHost";
    Register();
    AddMethod(this, "cleanup", FH_Cleanup);
    AddMethod(this, "step", FH_Step);
    AddMethod(this, "layer_begin", FH_LayerBegin);
    AddMethod(this, "layer_end", FH_LayerEnd);
    AddMethod(this, "room_start", FH_Nothing);
    AddMethod(this, "room_end", FH_RoomEnd);
    AddMethod(this, "@@Dispose@@", FH_Cleanup);
    Filter_Init(filter, shader, type);
}

// The host is held as an object value and reported to the collector through the write barrier.
// From then on Mark keeps it alive for as long as the instance is reachable.
EffectInstance::EffectInstance(QBObjectBase* hostObject, const EffectType* effectType) : type(effectType) {
    m_kind = OBJECT_KIND_EFFECT_INSTANCE;
    Register();
    host.kind = KIND_OBJECT;
    host.obj = hostObject;
    GC_WriteBarrier(this, hostObject);
}

EffectInstance::~EffectInstance() = default;

bool EffectInstance::Mark(uint32_t* bitmap, int32_t bitCount) {
    // A false from the base ends the walk here, and the host is not visited again through this
    // instance.
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    RValue_GCMark(&host);
    return true;
}

// The reference is dropped by overwriting it; the host itself is not freed here, since it is a
// collected object of its own.
void EffectInstance::FreeResources() {
    host = RValue{};
    QBObjectBase::FreeResources();
}

// The shape stored depends on the count alone. One value is stored plain, even for a parameter
// declared as an array of one; the defaults 1, 0.5, 0 become a three-element array. Bad arguments
// or an instance whose host is gone are ignored silently.
void EffectInstance_SetMember(EffectInstance* instance, const char* name, int32_t type, int32_t count,
                              const double* values) {
    if (!instance || !name || !values || count < 1 || RValue_Kind(&instance->host) != KIND_OBJECT) return;
    QBObjectBase* host = instance->host.obj;
    RValue value{};
    if (count == 1) {
        TypedValue(&value, type, values[0]);
    } else {
        // The elements are plain numbers that own nothing, so they need no release after being
        // stored.
        for (int32_t i = 0; i < count; ++i) {
            RValue element{};
            TypedValue(&element, type, values[i]);
            RValue_ArrayStore(&value, i, &element);
        }
    }
    SetValueMember(host, name, &value);
    RValue_Free(&value);
}

namespace {

// An effect struct's disposal runs its own "cleanup".
RValue* DisposeEffect(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    FX_CallStructMethod(self, "cleanup", 0, nullptr);
    return result;
}

// A new struct built by the type's constructor script; null without that script.
QBObjectBase* ConstructEffect(const EffectType* type) {
    const int32_t index = Script_FindIndex(type->targetName.c_str());
    RValue constructor{};
    // The index is tested first, because a negative one added to SCRIPT_ID_BASE would name some
    // other id.
    if (index < 0 || !Method_FromFunctionIndex(&constructor, SCRIPT_ID_BASE + index, nullptr)) return nullptr;
    RValue host{};
    JS_NewObject(&host);
    QBObjectBase* object = host.obj;
    // The new object is the owner while its constructor runs. The guard below undoes this on a
    // normal return and on an exception alike, so do not add a pop by hand.
    GC_PushOwnerStack(object);
    // A script error inside the constructor unwinds through here.
    struct Unwind {
        RValue* constructor;
        ~Unwind() {
            GC_PopOwnerStack(1);
            RValue_Free(constructor);
        }
    } unwind{&constructor};
    // What the constructor returns is discarded; its effect is the members it sets on the object.
    RValue ignored{};
    Method_Call(object, EffectsManager_DummySelf(), &ignored, 0, &constructor, nullptr);
    RValue_Free(&ignored);
    // Added after the constructor has returned, so an object whose constructor threw never gets a
    // disposal method.
    AddMethod(object, "@@Dispose@@", DisposeEffect);
    return object;
}

}  // namespace

// The type lookup does not fail: an unknown name yields a guessed type. For "blur" without any
// description that is a filter with the target "blur_shader", and creation then succeeds only if
// such a shader exists. On failure out keeps its old value, which fx_create uses to return -1. On
// success out is released first, so it must be initialised by the caller.
bool EffectInstance_Create(const char* name, RValue* out) {
    const EffectType* type = EffectsManager_GetType(name);
    QBObjectBase* host = nullptr;
    if (type->kind == EFFECT_KIND_FILTER) {
        if (ShaderAsset* shader = Shader_Get(Shader_FindByName(type->targetName.c_str())))
            host = new FilterHost(shader, type);
    } else if (type->kind == EFFECT_KIND_EFFECT) {
        host = ConstructEffect(type);
    }
    if (!host) return false;
    auto* instance = new EffectInstance(host, type);
    // Defaults are written after an effect's constructor has run, so they replace values the
    // constructor gave to members of the same name.
    for (const EffectParameter& p : type->parameters) {
        if (p.name.empty() || !p.defaults.present || p.Count() == 0) continue;
        std::vector<double> values = p.defaults.values;
        // A sampler's defaults are sprite names and its numeric values are mere zeros, so the
        // names are turned into sprite indices here, once per created effect.
        if (p.type == EFFECT_PARAM_SAMPLER) {
            values.clear();
            for (const std::string& sprite : p.defaults.names) values.push_back(Sprite_FindByName(sprite.c_str()));
        }
        EffectInstance_SetMember(instance, p.name.c_str(), p.type, int32_t(values.size()), values.data());
    }
    // Written last, so each new effect starts in whole-target mode, even if its type declares a
    // default under this name.
    const double zero = 0;
    EffectInstance_SetMember(instance, "txAffectsSingleLayerOnly", EFFECT_PARAM_INT, 1, &zero);
    RValue_Free(out);
    out->kind = KIND_OBJECT;
    out->obj = instance;
    return true;
}

bool FX_IsEffectInstance(const RValue* value) {
    return value && RValue_Kind(value) == KIND_OBJECT && value->obj && value->obj->m_kind == OBJECT_KIND_EFFECT_INSTANCE;
}

EffectInstance* FX_GetInstance(const RValue* value) {
    return FX_IsEffectInstance(value) ? static_cast<EffectInstance*>(value->obj) : nullptr;
}

// Null for anything but an effect with a live host, so callers can pass an unchecked value and
// test just the result.
QBObjectBase* FX_GetEffectHost(const RValue* value) {
    EffectInstance* instance = FX_GetInstance(value);
    return instance && RValue_Kind(&instance->host) == KIND_OBJECT ? instance->host.obj : nullptr;
}

// ---- Built-ins ---------------------------------------------------------------------------------

namespace {

using Args = RValue*;

// The instance of argument 0 after the count and kind checks, else null after the message.
EffectInstance* CheckedEffect(int argc, Args args, bool countOk, const char* name, const char* kindMessage) {
    if (!countOk) {
        Error_Report("%s() - wrong number of arguments", name);
        return nullptr;
    }
    EffectInstance* instance = FX_GetInstance(&args[0]);
    if (!instance) Error_Report("%s() - %s", name, kindMessage);
    (void)argc;
    return instance;
}

// The gate for access by name: a host member that the type does not declare, such as the "step"
// method, cannot be read or replaced through the parameter built-ins. The comparison is exact,
// including case.
const EffectParameter* DeclaredParameter(const EffectInstance* instance, const char* name) {
    if (!instance->type || !name) return nullptr;
    for (const EffectParameter& p : instance->type->parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// The host when the effect's type declares parameters; parameter operations need both.
QBObjectBase* ParameterHost(const EffectInstance* fx, const RValue* value) {
    return fx && fx->type && !fx->type->parameters.empty() ? FX_GetEffectHost(value) : nullptr;
}

// A copy of the host member, undefined when the host lacks it.
void CopyMember(RValue* out, QBObjectBase* host, const char* name) {
    RValue_Free(out);
    RValue_InitUndefined(out);
    if (const RValue* member = PresentMember(host, name)) RValue_Copy(out, member);
}

void F_FxCreate(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, -1);
    if (argc != 1) return Error_Report("fx_create() - wrong number of arguments");
    EffectInstance_Create(Arg_GetString(args, 0), &r);
}

void F_FxGetName(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, -1);
    if (EffectInstance* fx = CheckedEffect(argc, args, argc == 1, "fx_get_name", "parameter should be an FX object"))
        RValue_SetString(&r, fx->type ? fx->type->name.c_str() : "");
}

// Two kinds of absence differ: an undeclared name leaves -1, a declared one that the host lacks
// gives undefined.
void F_FxGetParameter(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, -1);
    EffectInstance* fx = CheckedEffect(argc, args, argc == 2, "fx_get_parameter", "first parameter should be an FX object");
    QBObjectBase* host = fx ? FX_GetEffectHost(&args[0]) : nullptr;
    const char* name = host ? Arg_GetString(args, 1) : nullptr;
    if (!host || !DeclaredParameter(fx, name)) return;
    CopyMember(&r, host, name);
}

// With three arguments the value is stored as given, arrays included. More are gathered into an
// array: in a call with five, arguments 2, 3 and 4 become elements 0, 1 and 2. The result is -1 on
// success as well.
void F_FxSetParameter(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, -1);
    EffectInstance* fx =
        CheckedEffect(argc, args, argc >= 3, "fx_set_parameter", "first parameter should be an FX object");
    QBObjectBase* host = fx ? FX_GetEffectHost(&args[0]) : nullptr;
    const char* name = host ? Arg_GetString(args, 1) : nullptr;
    if (!host || !DeclaredParameter(fx, name)) return;
    if (argc == 3) return SetValueMember(host, name, &args[2]);
    RValue array{};
    for (int i = 2; i < argc; ++i) RValue_ArrayStore(&array, i - 2, &args[i]);
    SetValueMember(host, name, &array);
    RValue_Free(&array);
}

void F_FxGetParameterNames(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, -1);
    EffectInstance* fx =
        CheckedEffect(argc, args, argc == 1, "fx_get_parameter_names", "parameter should be an FX object");
    if (!ParameterHost(fx, &args[0])) return;
    RValue names{};
    int32_t i = 0;
    for (const EffectParameter& p : fx->type->parameters) {
        RValue name{};
        RValue_SetString(&name, p.name.c_str());
        RValue_ArrayStore(&names, i++, &name);
        RValue_Free(&name);
    }
    // The array moves into the result by plain assignment, so the local must not be freed
    // afterwards. The names keep their order of declaration.
    RValue_Free(&r);
    r = names;
}

// Builds a separate struct with one member per declared parameter, undefined where the host has
// none. Replacing a member of it leaves the effect alone until the struct goes through
// fx_set_parameters.
void F_FxGetParameters(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, -1);
    EffectInstance* fx = CheckedEffect(argc, args, argc == 1, "fx_get_parameters", "parameter should be an FX object");
    QBObjectBase* host = ParameterHost(fx, &args[0]);
    if (!host) return;
    RValue parameters{};
    JS_NewObject(&parameters);
    parameters.obj->m_className = "EffectParameterObject";
    GC_PushOwnerStack(parameters.obj);
    // Prints like any struct.
    parameters.obj->SetPrototype(BuiltinPrototype_Create("[[EffectParameterObject]]", Struct_ToString));
    for (const EffectParameter& p : fx->type->parameters) {
        RValue value{};
        CopyMember(&value, host, p.name.c_str());
        parameters.obj->AddValue(p.name.c_str(), &value);
        RValue_Free(&value);
    }
    GC_PopOwnerStack(1);
    RValue_Free(&r);
    r = parameters;
}

// A partial update: parameters missing from the struct keep their values, and struct members that
// the type does not declare are ignored.
void F_FxSetParameters(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, -1);
    EffectInstance* fx =
        CheckedEffect(argc, args, argc == 2, "fx_set_parameters", "first parameter should be an FX object");
    if (!fx) return;
    if (RValue_Kind(&args[1]) != KIND_OBJECT || !args[1].obj)
        return Error_Report("fx_set_parameters() - second parameter should be a parameter struct");
    QBObjectBase* host = ParameterHost(fx, &args[0]);
    if (!host) return;
    for (const EffectParameter& p : fx->type->parameters)
        if (const RValue* value = PresentMember(args[1].obj, p.name.c_str()))
            SetValueMember(host, p.name.c_str(), value);
}

void F_FxGetSingleLayer(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, 0);
    if (CheckedEffect(argc, args, argc == 1, "fx_get_single_layer", "parameter should be an FX object"))
        RValue_SetReal(&r, SingleLayer(FX_GetEffectHost(&args[0])) ? 1 : 0);
}

// The flag is no declared parameter, so this bypasses the parameter list and works for types that
// declare none.
void F_FxSetSingleLayer(RValue& r, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetReal(&r, -1);
    EffectInstance* fx =
        CheckedEffect(argc, args, argc == 2, "fx_set_single_layer", "first parameter should be an FX object");
    if (!fx) return;
    const double flag = Arg_GetBool(args, 1) ? 1 : 0;
    EffectInstance_SetMember(fx, "txAffectsSingleLayerOnly", EFFECT_PARAM_BOOL, 1, &flag);
}

}  // namespace

void InitFunctions_Effects() {
    Function_Add("fx_create", F_FxCreate, 1, true);
    Function_Add("fx_get_name", F_FxGetName, 1, true);
    Function_Add("fx_get_parameter_names", F_FxGetParameterNames, 1, true);
    Function_Add("fx_get_parameter", F_FxGetParameter, 2, true);
    Function_Add("fx_get_parameters", F_FxGetParameters, 1, true);
    Function_Add("fx_get_single_layer", F_FxGetSingleLayer, 1, true);
    // The -1 goes with a variable argument count; the function itself insists on at least three.
    Function_Add("fx_set_parameter", F_FxSetParameter, -1, true);
    Function_Add("fx_set_parameters", F_FxSetParameters, 2, true);
    Function_Add("fx_set_single_layer", F_FxSetSingleLayer, 2, true);
    Effect_InstallLayerServices();
}

void Effect_InstallLayerServices() {
    Layer_EffectServices().isEffect = FX_IsEffectInstance;
    // The call goes to the host, since that is where layer_begin and layer_end live. The layer id
    // is passed as the one argument, a real; a filter host's methods ignore it, while a
    // script-built effect can use it.
    Layer_EffectServices().callLayerMethod = [](const RValue* effect, const char* method, int32_t layerId) {
        RValue layer{};
        RValue_SetReal(&layer, layerId);
        RValue* args[] = {&layer};
        FX_CallStructMethod(FX_GetEffectHost(effect), method, 1, args);
    };
}
