/*
 * Gives room layers their effect instances, records the ids of those layers on the room, and calls
 * script methods on the effects' hosts. Start-up walks the rooms and hands each layer to one
 * creation routine, which works from effect data or, failing that, from the layer's name. The
 * recorded ids are what stepping, named method calls and clearing walk, so a layer whose id was
 * not noted is passed over by them. Reset undoes start-up and lets it run again.
 */
#include "EffectsManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Code_GC.h"
#include "Code_Method.h"
#include "Effect_Filter.h"
#include "Effect_Instance.h"
#include "Effect_Types.h"
#include "Object_Class.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Sprite_Main.h"

namespace {

// Set at the end of EffectsManager_Init and cleared by EffectsManager_Reset, so a second Init
// without a Reset between them does nothing.
bool s_started = false;
CInstance* s_dummySelf = nullptr;

// The collector root goes first. With the collector on, the instance is then released to it,
// otherwise it is deleted here. Nulling the pointer lets EffectsManager_DummySelf make a new one
// later.
void ReleaseDummySelf() {
    if (!s_dummySelf) return;
    GCRoots_Remove(s_dummySelf);
    if (GC_IsEnabled()) Instance_Release(s_dummySelf);
    else Instance_Delete(s_dummySelf);
    s_dummySelf = nullptr;
}

// Keeps an id once however often the layer is given an effect. A duplicate would make
// FX_CallLayerEffectMethods call the same host twice in one pass.
void NoteEffectLayer(CRoom* room, const CLayer* layer) {
    auto& ids = room->effectLayerIds;
    if (std::find(ids.begin(), ids.end(), layer->id) == ids.end()) ids.push_back(layer->id);
}

void SetFlag(EffectInstance* instance, bool singleLayer) {
    const double flag = singleLayer ? 1 : 0;
    EffectInstance_SetMember(instance, "txAffectsSingleLayerOnly", EFFECT_PARAM_INT, 1, &flag);
}

// The room data's values of one parameter as the instance's setter takes them.
std::vector<double> ParamValues(const LayerEffectParam& p) {
    // Everything widens to double, whatever the stored width: 4-byte floats and integers,
    // single-byte bools.
    std::vector<double> out;
    if (p.valueCount <= 0 || !p.values) return out;
    for (int32_t i = 0; i < p.valueCount; ++i) {
        switch (p.valueType) {
            case EFFECT_PARAM_FLOAT: out.push_back(static_cast<const float*>(p.values)[i]); break;
            case EFFECT_PARAM_INT: out.push_back(static_cast<const int32_t*>(p.values)[i]); break;
            case EFFECT_PARAM_BOOL: out.push_back(static_cast<const uint8_t*>(p.values)[i]); break;
            case EFFECT_PARAM_SAMPLER: {
                const char* name = static_cast<char* const*>(p.values)[i];
                // A sampler arrives as a sprite name but is set as a sprite index, with -1 for a
                // null name.
                out.push_back(name ? Sprite_FindByName(name) : -1);
                break;
            }
            // An unknown type drops the whole parameter, so the setter is called with a count of
            // 0.
            default: return {};
        }
    }
    return out;
}

// The rooms whose layers may carry effects: those with layer records, and those whose plain
// layers are named for an effect. A pattern still to be built from records that give no layer
// an effect has none to make.
CRoom* EffectRoom(int32_t index) {
    if (Room_PatternIsPlain(index)) return nullptr;
    if (Room_FindPattern(index)) return Room_Pattern(index);
    const RoomData* data = Room_Get(index);
    if (!data) return nullptr;
    // Only names are compared here, so the room's pattern is asked for just when one of them
    // matches. Otherwise the null result makes EffectsManager_Init skip the room.
    for (const std::string& name : data->layers)
        if (Layer_NamedForEffect(name.c_str())) return Room_Pattern(index);
    return nullptr;
}

// Ids are looked up again because a layer may be gone by now; those that no longer resolve are
// skipped. Setting undefined is how a layer lets go of its effect.
void ClearRoomEffects(CRoom* room) {
    RValue none{};
    RValue_InitUndefined(&none);
    for (int32_t id : room->effectLayerIds)
        if (CLayer* layer = Layer_FindById(room, id)) Layer_SetFX(layer, &none);
    room->effectLayerIds.clear();
}

}  // namespace

// Effect data wins over the name. Without data, a layer called "effect_rain" asks for the type
// "_effect_rain". When no instance can be made, the function returns before touching the layer or
// the room's id list.
void EffectsManager_CreateLayerEffect(CRoom* room, CLayer* layer) {
    if (!room || !layer) return;
    RValue effect{};
    if (const LayerEffectInfo* info = layer->effectInfo) {
        if (!info->typeName || !EffectInstance_Create(info->typeName, &effect)) return;
        EffectInstance* instance = FX_GetInstance(&effect);
        for (int32_t i = 0; i < info->paramCount; ++i) {
            const LayerEffectParam& p = info->params[i];
            const std::vector<double> values = ParamValues(p);
            EffectInstance_SetMember(instance, p.name, p.valueType, int32_t(values.size()), values.data());
        }
        SetFlag(instance, info->singleLayerOnly);
    } else {
        // An effect already on the layer is kept: the name only counts while the value is still
        // undefined.
        if (!Layer_NamedForEffect(layer->name) || RValue_Kind(&layer->effect) != KIND_UNDEFINED) return;
        if (!EffectInstance_Create(("_" + std::string(layer->name)).c_str(), &effect)) return;
        SetFlag(FX_GetInstance(&effect), false);
    }
    Layer_SetFX(layer, &effect);
    NoteEffectLayer(room, layer);
    RValue_Free(&effect);
}

// Made on first use and then shared until EffectsManager_Reset. The root is needed because
// otherwise only a static pointer holds the instance.
QBObjectBase* EffectsManager_DummySelf() {
    if (!s_dummySelf) {
        // Of no object, so it may outlive the object table at shutdown, when the collector frees it.
        s_dummySelf = new CInstance(0.0f, 0.0f, 0, -1, false);
        GCRoots_Add(s_dummySelf);
    }
    return s_dummySelf;
}

void EffectsManager_Init() {
    if (s_started) return;
    EffectsManager_DummySelf();
    for (int32_t index = 0; index < Room_Count(); ++index) {
        CRoom* room = EffectRoom(index);
        if (!room) continue;
        for (CLayer* layer = room->layersFirst; layer; layer = layer->next) {
            // Registering the type picks up a "_<layer>_info" description.
            if (!layer->effectInfo && Layer_NamedForEffect(layer->name)) {
                std::string type = "_";
                type += layer->name;
                EffectsManager_GetType(type.c_str());
            }
            EffectsManager_CreateLayerEffect(room, layer);
        }
    }
    s_started = true;
}

// Layers drop their effects before the shared instance and the temporary surfaces go, so these
// outlast the layers' hold on the effects.
void EffectsManager_Reset() {
    for (int32_t index = 0; index < Room_Count(); ++index)
        if (Room_FindBuiltPattern(index)) ClearRoomEffects(Room_Pattern(index));  // an unbuilt one made none
    ReleaseDummySelf();
    TempSurface_FreeAll();
    s_started = false;
}

void EffectsManager_StepLayerEffects(CRoom* room) {
    if (room) {
        const int32_t frame = TempSurface_Frame();
        // A step may change the list (layer_clear_fx): walk a copy.
        const std::vector<int32_t> ids = room->effectLayerIds;
        for (int32_t id : ids) {
            // Looked up for each id, since the step of an earlier layer may have removed this one.
            CLayer* layer = Layer_FindById(room, id);
            if (!layer || !layer->visible || !layer->effectActive) continue;
            EffectInstance* instance = FX_GetInstance(&layer->effect);
            // With two layers sharing an instance in frame 10, the first stamps 10 and steps, and
            // the second finds 10 and moves on.
            if (!instance || instance->lastStepFrame == frame) continue;
            instance->lastStepFrame = frame;  // shared by several layers: steps once
            FX_CallStructMethod(FX_GetEffectHost(&layer->effect), "step", 0, nullptr);
        }
    }
    // Outside the room test, so the surface pool ends its step even when there is no room.
    TempSurface_EndStep();
}

// Unlike the step, this neither looks at effectActive nor stamps a frame, so a host shared by two
// layers is called once for each. The ids are copied because a method may change the list.
void FX_CallLayerEffectMethods(CRoom* room, const char* method, bool visibleOnly) {
    if (!room) return;
    const std::vector<int32_t> ids = room->effectLayerIds;
    for (int32_t id : ids) {
        CLayer* layer = Layer_FindById(room, id);
        if (!layer || (visibleOnly && !layer->visible)) continue;
        FX_CallStructMethod(FX_GetEffectHost(&layer->effect), method, 0, nullptr);
    }
}

// A null object, a missing member or one that is not a method is passed over silently, so hosts
// need not define every method. The method's result is discarded.
void FX_CallStructMethod(QBObjectBase* object, const char* method, int argc, RValue** args) {
    const RValue* member = object ? QBObjectBase_FindMemberByName(object, method) : nullptr;
    if (!member || RValue_Kind(member) != KIND_OBJECT || !member->obj || !QBObjectBase_IsMethod(member->obj)) return;
    RValue function{};
    RValue_Copy(&function, member);  // the call may replace the member
    RValue result{};
    Method_Call(object, object, &result, argc, &function, args);
    RValue_Free(&result);
    RValue_Free(&function);
}
