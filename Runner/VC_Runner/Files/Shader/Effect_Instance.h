// Effect values: an EffectInstance holds its type and a host object whose members are the
// parameters. A filter's host is a FilterHost, drawn by the engine through the filter's shader.
#pragma once

#include "Code_Object.h"
#include "Effect_Filter.h"

struct EffectType;

constexpr int32_t OBJECT_KIND_FILTER_HOST = 21;
constexpr int32_t OBJECT_KIND_EFFECT_INSTANCE = 22;

struct FilterHost : QBDeletedWhenFreed {
    FilterHost(ShaderAsset* shader, const EffectType* type);
    FilterState filter;
};

struct EffectInstance : QBDeletedWhenFreed {
    EffectInstance(QBObjectBase* host, const EffectType* type);
    ~EffectInstance() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void FreeResources() override;

    RValue host{};  // the host object
    const EffectType* type;
    int32_t lastStepFrame = -1;
};

// A new effect value (an object value of the instance) for the named type: a filter over its
// shader asset, or an effect whose host its constructor script builds; false without either.
bool EffectInstance_Create(const char* name, RValue* out);
bool FX_IsEffectInstance(const RValue* value);
EffectInstance* FX_GetInstance(const RValue* value);
QBObjectBase* FX_GetEffectHost(const RValue* value);
// Sets one host member from typed values (1 float, 2 int, 3 bool, 4 sprite index): one value as
// itself, more as an array.
void EffectInstance_SetMember(EffectInstance* instance, const char* name, int32_t type, int32_t count,
                              const double* values);
// The fx_* built-ins.
void InitFunctions_Effects();
// Layers tell effects from other values and call their layer_begin and layer_end methods.
void Effect_InstallLayerServices();
