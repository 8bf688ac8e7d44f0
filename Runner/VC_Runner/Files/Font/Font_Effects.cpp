// The effect parameters of SDF fonts as scripts read and write them.
#include <algorithm>
#include <cstddef>
#include <limits>

#include "Code_JS.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_Variable.h"
#include "Font_Class.h"

namespace {

enum class ParamKind { Bool, Float, Colour };

struct EffectParam {
    const char* name;
    const char* otherSpelling;  // colours: the "Color" key, tried after the "Colour" one
    ParamKind kind;
    size_t offset;
    float lo, hi;
};

// An infinite bound makes std::clamp pass the value through, so the shadow offsets have no limit
// in either direction.
constexpr float kAny = std::numeric_limits<float>::infinity();

// The field name becomes both the script's key and the offset, so renaming a member of
// FontEffectParams also renames the key scripts must use.
#define PARAM(field, kind, lo, hi) {#field, nullptr, ParamKind::kind, offsetof(FontEffectParams, field), lo, hi}
#define COLOUR(field, spelling) {#field, spelling, ParamKind::Colour, offsetof(FontEffectParams, field), 0, 0}
// In the order scripts read them; the on/off switch is set by its own argument, not from here.
constexpr EffectParam kParams[] = {
    PARAM(thickness, Float, -32, 32),
    COLOUR(coreColour, "coreColor"),
    PARAM(coreAlpha, Float, 0, 1),
    PARAM(glowEnable, Bool, 0, 0),
    PARAM(glowStart, Float, 0, 64),
    PARAM(glowEnd, Float, 0, 64),
    COLOUR(glowColour, "glowColor"),
    PARAM(glowAlpha, Float, 0, 1),
    PARAM(outlineEnable, Bool, 0, 0),
    PARAM(outlineDistance, Float, 0, 64),
    COLOUR(outlineColour, "outlineColor"),
    PARAM(outlineAlpha, Float, 0, 1),
    PARAM(dropShadowEnable, Bool, 0, 0),
    PARAM(dropShadowSoftness, Float, 0, 64),
    PARAM(dropShadowOffsetX, Float, -kAny, kAny),
    PARAM(dropShadowOffsetY, Float, -kAny, kAny),
    COLOUR(dropShadowColour, "dropShadowColor"),
    PARAM(dropShadowAlpha, Float, 0, 1),
};
#undef PARAM
#undef COLOUR

// T must be the field's real type, as given by the row's kind: bool for Bool, uint32_t for Colour,
// float for Float. The offset is in bytes, hence the step through char*.
template <typename T>
T& Field(FontEffectParams& p, const EffectParam& param) {
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&p) + param.offset);
}
template <typename T>
const T& Field(const FontEffectParams& p, const EffectParam& param) {
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&p) + param.offset);
}

// A member the struct holds itself; looking never adds one.
const RValue* OwnMember(QBObjectBase* s, const char* name) {
    // A negative id means the name is not known, so no member can carry it. A member that is
    // present but unset counts as absent too, which lets the caller go on to the other spelling.
    const int32_t id = Code_Variable_Lookup(name);
    const RValue* v = id < 0 ? nullptr : s->FindMember(id);
    return v && RValue_Kind(v) != KIND_UNSET ? v : nullptr;
}

}  // namespace

// Only the keys present in the struct change anything; the rest keep their current values. A
// struct holding just glowEnd = 100 stores 64, the upper bound, and leaves the other parameters
// alone.
void CFontTX::SetEffectParams(QBObjectBase* params) {
    if (!params) return;
    for (const EffectParam& param : kParams) {
        const RValue* v = OwnMember(params, param.name);
        // When a struct has both spellings, the "Colour" one wins.
        if (!v && param.otherSpelling) v = OwnMember(params, param.otherSpelling);
        if (!v) continue;
        switch (param.kind) {
            case ParamKind::Bool: Field<bool>(effects, param) = RValue_AsBool(v); break;
            case ParamKind::Colour: Field<uint32_t>(effects, param) = uint32_t(RValue_AsInt64(v)); break;
            case ParamKind::Float: {
                const double d = RValue_AsReal(v);
                // NaN keeps the parameter as it was rather than poisoning the shader uniforms.
                if (d == d) Field<float>(effects, param) = std::clamp(float(d), param.lo, param.hi);
                break;
            }
        }
    }
}

// Writes every parameter of the table into a new object, under the "Colour" spelling for colours.
// SetEffectParams accepts the same keys, so a script can read the struct, alter it and hand it
// back.
void CFontTX::GetEffectParams(RValue* out) const {
    RValue_InitUndefined(out);
    out->flags = 0;
    JS_NewObject(out);
    QBObjectBase* s = out->obj;
    for (const EffectParam& param : kParams) {
        switch (param.kind) {
            case ParamKind::Bool: s->AddBool(param.name, Field<bool>(effects, param)); break;
            case ParamKind::Colour: s->AddReal(param.name, Field<uint32_t>(effects, param)); break;
            case ParamKind::Float: s->AddReal(param.name, Field<float>(effects, param)); break;
        }
    }
}
