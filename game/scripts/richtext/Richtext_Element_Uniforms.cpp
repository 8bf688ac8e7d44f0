// The text element's two uniform steps, run by `draw` before the model submits its pages: one for
// the bitmap glyph shader, one for the MSDF glyph shader. A program keeps its uniforms between
// selections, so the effects and the curve are sent only when an element uses them or when what
// an earlier element left must be cleared; the handles are looked up once per run.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Element.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <array>
#include <cstdint>
#include <string>

using rt::Instance;

namespace element_uniforms {

// The shader built-ins take these numbers as the shader. kMsdfShader is also the test that turns
// on the MSDF-only steps in Lookup, TypewriterHandle and SetUniforms.
constexpr int kMsdfShader = 4;
constexpr int kStandardShader = 5;

// The uniforms both shaders declare, in lookup order; each handle's static is the uniform's name
// with "_" (bitmap) or "_msdf_" (MSDF) in front.
constexpr const char* kCommon[] = {"u_fTime",        "u_vColourBlend",  "u_fBlinkState", "u_vGradient",
                                   "u_vSkew",        "u_vFlash",        "u_vRegionActive", "u_vRegionColour",
                                   "u_aDataFields",  "u_aBezier"};
// SetUniforms addresses these by position through TypewriterHandle, so the order is fixed: 1 is
// the method, 3 the window array, 8 the alpha duration. Inserting a name in the middle would send
// values to the wrong uniforms.
constexpr const char* kTypewriter[] = {"u_iTypewriterUseLines",      "u_iTypewriterMethod",
                                       "u_iTypewriterCharMax",       "u_fTypewriterWindowArray",
                                       "u_fTypewriterSmoothness",    "u_vTypewriterStartPos",
                                       "u_vTypewriterStartScale",    "u_fTypewriterStartRotation",
                                       "u_fTypewriterAlphaDuration"};
constexpr const char* kMsdfOnly[] = {"u_vShadowOffsetAndSoftness", "u_vShadowColour", "u_vBorderColour",
                                     "u_fBorderThickness", "u_vOutputSize"};
// The enumerators index ShaderKind::common, whose entries follow kCommon, so the three orders must
// change together. DATA_FIELDS, for instance, is 8 in all of them.
enum Common { TIME, COLOUR_BLEND, BLINK, GRADIENT, SKEW, FLASH, REGION_ACTIVE, REGION_COLOUR, DATA_FIELDS, BEZIER };

// What tells the two steps apart.
struct ShaderKind {
    // The handles and the "needs clearing" flags live in this script's statics, which keeps the
    // two shaders' bookkeeping apart.
    ScriptFunction step;
    int shader;
    const char* prefix;                               // of the handle statics
    // Lookup writes these statics by text and SetUniforms reads them by name, so an entry must
    // spell exactly prefix plus the kCommon name.
    const txl::VariableName* common[std::size(kCommon)];  // the handle statics read on every call
    // These name fields of the shared state, not statics. They are separate per shader, so one
    // step's upload does not use up the other's request.
    const txl::VariableName *desync, *desyncToDefault, *animDefault;
    const char* typistUniforms;                       // the typist's method that uploads its own
    const txl::VariableName* typewriterMethod;        // the handle every draw without a typist sends
};

const ShaderKind kStandard{&txl_Script___zuduraze_element_set_standard_uniforms,
                           kStandardShader,
                           "_",
                           {&v::_u_fTime, &v::_u_vColourBlend, &v::_u_fBlinkState, &v::_u_vGradient, &v::_u_vSkew,
                            &v::_u_vFlash, &v::_u_vRegionActive, &v::_u_vRegionColour, &v::_u_aDataFields, &v::_u_aBezier},
                           &v::__standard_anim_desync,
                           &v::__standard_anim_desync_to_default,
                           &v::__standard_anim_default,
                           "__set_shader_uniforms",
                           &v::_u_iTypewriterMethod};
const ShaderKind kMsdf{&txl_Script___zuduraze_element_set_msdf_uniforms,
                       kMsdfShader,
                       "_msdf_",
                       {&v::_msdf_u_fTime, &v::_msdf_u_vColourBlend, &v::_msdf_u_fBlinkState, &v::_msdf_u_vGradient,
                        &v::_msdf_u_vSkew, &v::_msdf_u_vFlash, &v::_msdf_u_vRegionActive, &v::_msdf_u_vRegionColour,
                        &v::_msdf_u_aDataFields, &v::_msdf_u_aBezier},
                       &v::__msdf_anim_desync,
                       &v::__msdf_anim_desync_to_default,
                       &v::__msdf_anim_default,
                       "__set_msdf_shader_uniforms",
                       &v::_msdf_u_iTypewriterMethod};

Value Handle(const ShaderKind& kind, const char* uniform) {
    return bi::shader_get_uniform({kind.shader, uniform});
}

// Stores the handles under names built from the prefix: "_msdf_" and "u_fTime" give _msdf_u_fTime,
// the static that kMsdf.common reads. It must run before any handle is read.
void Lookup(Instance statics, const ShaderKind& kind) {
    for (const char* uniform : kCommon) rt::StaticSet(statics, (std::string(kind.prefix) + uniform).c_str(), Handle(kind, uniform));
    for (const char* uniform : kTypewriter)
        rt::StaticSet(statics, (std::string(kind.prefix) + uniform).c_str(), Handle(kind, uniform));
    if (kind.shader == kMsdfShader)
        for (const char* uniform : kMsdfOnly) rt::StaticSet(statics, (std::string(kind.prefix) + uniform).c_str(), Handle(kind, uniform));
}

// A typewriter handle: these statics are read by text, as the typist keeps handles of the same
// names; the texts are made once.
Value TypewriterHandle(Instance statics, const ShaderKind& kind, int uniform) {
    // Row 0 holds the bitmap names and row 1 the MSDF names, shared by both kinds.
    static const auto names = [] {
        std::array<std::array<std::string, std::size(kTypewriter)>, 2> n;
        for (size_t i = 0; i < std::size(kTypewriter); ++i) {
            n[0][i] = std::string("_") + kTypewriter[i];
            n[1][i] = std::string("_msdf_") + kTypewriter[i];
        }
        return n;
    }();
    // The comparison picks the row as 0 or 1: for kMsdf and uniform 1 the text is
    // "_msdf_u_iTypewriterMethod".
    return bi::variable_struct_get({rt::ValueOf(statics), names[kind.shader == kMsdfShader][size_t(uniform)].c_str()});
}

// Red, green and blue of a 0xBBGGRR colour read as an integer, each in 0 to 1: the bytes that
// colour_get_red, _green and _blue give, taken here without three calls per colour.
struct Channels {
    double r, g, b;
};
Channels ChannelsOf(const Value& colour) {
    // Red is the lowest byte. 0x0080FF gives r = 255/255 = 1, g = 128/255, about 0.5, and b = 0;
    // bits above the third byte are ignored.
    const int64_t c = bi::int64(colour).Int64();
    return {double(c & 0xFF) / 255, double((c >> 8) & 0xFF) / 255, double((c >> 16) & 0xFF) / 255};
}

// The alpha is sent as given, without the division by 255 that the channels get.
void UploadColour(const Value& handle, const Value& colour, const Value& alpha) {
    const Channels c = ChannelsOf(colour);
    bi::shader_set_uniform_f({handle, c.r, c.g, c.b, alpha});
}

void SetUniforms(Instance self, Instance statics, const ShaderKind& kind, const Value& typist, const Value& scope) {
    // An undefined flag marks the first run for this shader. It then becomes true, so that a first
    // element without effects still sends the zeros once instead of relying on what the program
    // holds.
    L(1); if (statics[v::_shader_uniforms_dirty].Get().IsUndefined()) {
        Lookup(statics, kind);
        statics[v::_zuduraze_state] = scr::__zuduraze_get_state();
        statics[v::_anim_properties_array] = scr::__zuduraze_get_anim_properties();
        statics[v::_shader_uniforms_dirty] = true;
        // Starting at false means the zero curve is sent only after some element has used a curve.
        statics[v::_shader_set_to_use_bezier] = false;
        statics[v::_null_array] = bi::array_create({6, 0});
    }
    auto handle = [&](Common which) { return Value(statics[*kind.common[which]]); };
    // Uniform calls write to the selected shader, so this comes before all the uploads, including
    // those the typist makes.
    L(2); bi::shader_set(kind.shader);
    L(3); bi::shader_set_uniform_f({handle(TIME), self[v::__animation_time]});
    UploadColour(handle(COLOUR_BLEND), self[v::__blend_colour], self[v::__blend_alpha]);
    bi::shader_set_uniform_f({handle(BLINK), self[v::__animation_blink_state]});
    // One nonzero amount is enough to send all five groups, so a group this element leaves at zero
    // also overwrites what an earlier element put there.
    L(4); const bool effects = self[v::__gradient_alpha] != 0 || self[v::__skew_x] != 0 || self[v::__skew_y] != 0 ||
                               self[v::__flash_alpha] != 0 || self[v::__region_blend] != 0;
    if (effects) {
        statics[v::_shader_uniforms_dirty] = true;
        UploadColour(handle(GRADIENT), self[v::__gradient_colour], self[v::__gradient_alpha]);
        bi::shader_set_uniform_f({handle(SKEW), self[v::__skew_x], self[v::__skew_y]});
        UploadColour(handle(FLASH), self[v::__flash_colour], self[v::__flash_alpha]);
        bi::shader_set_uniform_f({handle(REGION_ACTIVE), self[v::__region_glyph_start], self[v::__region_glyph_end]});
        UploadColour(handle(REGION_COLOUR), self[v::__region_colour], self[v::__region_blend]);
    } else if (Value(statics[v::_shader_uniforms_dirty]).Truthy()) {
        // The zeros go out once. If element A has a skew and B and C have no effects, A sends its
        // values and raises the flag, B sends zeros and drops it, and C sends nothing.
        statics[v::_shader_uniforms_dirty] = false;
        bi::shader_set_uniform_f({handle(GRADIENT), 0, 0, 0, 0});
        bi::shader_set_uniform_f({handle(SKEW), 0, 0});
        bi::shader_set_uniform_f({handle(FLASH), 0, 0, 0, 0});
        bi::shader_set_uniform_f({handle(REGION_ACTIVE), 0, 0});
        bi::shader_set_uniform_f({handle(REGION_COLOUR), 0, 0, 0, 0});
    }
    L(5); Instance state = rt::Obj(statics[v::_zuduraze_state]);
    if (Value(state[*kind.desync]).Truthy()) {
        // The request is used up here: the flag drops, the "default" mark takes the value that was
        // asked for along with it, and the property array is sent once. Later draws skip the array
        // until the flag is raised again.
        state[*kind.desync] = false;
        state[*kind.animDefault] = Value(state[*kind.desyncToDefault]);
        bi::shader_set_uniform_f_array({handle(DATA_FIELDS), statics[v::_anim_properties_array]});
    }
    // The curve follows the same pattern as the effects: send and mark while in use, then send six
    // zeros once for the next element without one.
    L(6); if (Value(self[v::__bezier_using]).Truthy()) {
        statics[v::_shader_set_to_use_bezier] = true;
        bi::shader_set_uniform_f_array({handle(BEZIER), self[v::__bezier_array]});
    } else if (Value(statics[v::_shader_set_to_use_bezier]).Truthy()) {
        statics[v::_shader_set_to_use_bezier] = false;
        bi::shader_set_uniform_f_array({handle(BEZIER), statics[v::_null_array]});
    }
    // A typist takes precedence: the element's own reveal is looked at only when none was passed,
    // and a draw with neither sends just the method.
    L(7); if (!typist.IsUndefined()) {
        // Inside the block self is the typist and other is the element, hence the element is
        // passed as other.
        TXL_WITH(typist) {
            // The tick comes before the typist's upload, so what is uploaded is its state after
            // this draw's tick. The shader must still be selected at that point.
            rt::Call(bi::variable_struct_get({rt::ValueOf(self), "__tick"}), self, {rt::ValueOf(other), scope});
            rt::Call(bi::variable_struct_get({rt::ValueOf(self), kind.typistUniforms}), self);
        }
    } else if (!Value(self[v::__tw_reveal]).IsUndefined()) {
        auto tw = [&](int i) { return TypewriterHandle(statics, kind, i); };
        // For a reveal only the window array comes from the element. The rest are constants that
        // overwrite what a typist may have left in the program: no offset, scale 1, no rotation.
        bi::shader_set_uniform_i({tw(0), 0});
        bi::shader_set_uniform_i({tw(1), 1});
        bi::shader_set_uniform_i({tw(2), 0});
        bi::shader_set_uniform_f({tw(4), 0});
        bi::shader_set_uniform_f({tw(5), 0, 0});
        bi::shader_set_uniform_f({tw(6), 1, 1});
        bi::shader_set_uniform_f({tw(7), 0});
        bi::shader_set_uniform_f({tw(8), 1});
        bi::shader_set_uniform_f_array({tw(3), self[v::__tw_reveal_window_array]});
    } else {
        // Sent on each such draw because the program may still hold the method of an earlier
        // typist or reveal. The other typewriter uniforms keep their old values.
        bi::shader_set_uniform_i({statics[*kind.typewriterMethod], 0});
    }
    if (kind.shader == kMsdfShader) {
        L(8); bi::shader_set_uniform_f({statics[v::_msdf_u_vShadowOffsetAndSoftness], self[v::__msdf_shadow_xoffset],
                                        self[v::__msdf_shadow_yoffset], self[v::__msdf_shadow_softness]});
        UploadColour(statics[v::_msdf_u_vShadowColour], self[v::__msdf_shadow_colour], self[v::__msdf_shadow_alpha]);
        // This uniform takes three components, so it cannot go through UploadColour, which adds an
        // alpha.
        const Channels border = ChannelsOf(self[v::__msdf_border_colour]);
        bi::shader_set_uniform_f({statics[v::_msdf_u_vBorderColour], border.r, border.g, border.b});
        bi::shader_set_uniform_f({statics[v::_msdf_u_fBorderThickness], self[v::__msdf_border_thickness]});
        // With no surface as target the built-in gives a negative number, and the window's size
        // stands in as the output size.
        const Value target = bi::surface_get_target();
        if (target >= 0)
            bi::shader_set_uniform_f({statics[v::_msdf_u_vOutputSize], bi::surface_get_width(target), bi::surface_get_height(target)});
        else
            bi::shader_set_uniform_f({statics[v::_msdf_u_vOutputSize], bi::window_get_width(), bi::window_get_height()});
    }
    // Deselecting the shader does not lose the values: the program holds them for the page
    // submission that follows.
    L(9); bi::shader_reset();
}

}  // namespace element_uniforms

using element_uniforms::kMsdf;
using element_uniforms::kStandard;

TXL_SCRIPT(__zuduraze_element_set_standard_uniforms) {
    // The first argument is the typist, or undefined for none; the second is handed on to the
    // typist's tick untouched.
    element_uniforms::SetUniforms(self, rt::Statics(kStandard.step), kStandard, argument[0], argument[1]);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_element_set_standard_uniforms, __zuduraze_element_set_standard_uniforms)

TXL_SCRIPT(__zuduraze_element_set_msdf_uniforms) {
    // These statics are not the bitmap step's, so effects drawn with one shader never cause a
    // clear in the other.
    element_uniforms::SetUniforms(self, rt::Statics(kMsdf.step), kMsdf, argument[0], argument[1]);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_element_set_msdf_uniforms, __zuduraze_element_set_msdf_uniforms)
