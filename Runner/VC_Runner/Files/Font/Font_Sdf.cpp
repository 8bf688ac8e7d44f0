/*
 * Puts the right distance field shader in place for drawing a font's text and takes it away again.
 * Font_SetupSdfShaders must have looked up the shaders and uniform handles before Font_BeginSdf
 * can choose one and fill it from the effect parameters. Font_BeginSdf also switches the texture
 * stage to linear filtering and saves the old filters, which Font_EndSdf restores. The shared mode
 * is -1 while nothing is begun, and both calls test it. A drop shadow takes a pass of its own,
 * which Font_NeedsShadowPass reports.
 */
#include "Font_Sdf.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "DirectX11/ShaderM.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "RenderStateManager.h"
#include "Shader_Assets.h"

namespace {

struct SdfState {
    // Indexed by mode: 0 plain, 1 with glow, outline and core, 2 the blurred shadow.
    ShaderAsset* shader[3] = {};
    int32_t drawGlow = -1, glowMinMax = -1, glowColour = -1, drawOutline = -1, outlineThreshold = -1,
            outlineColour = -1, coreThreshold = -1, coreColour = -1;
    int32_t blurMinMax = -1, blurColour = -1;
    int32_t mode = -1;
    int32_t stage = 0;
    uint32_t savedFilter[2] = {};
    int32_t librarySpread = -1;  // -1: what the library started with
} s_sdf;

// Colour channels low byte first, then the alpha.
void SetColour(int32_t handle, uint32_t colour, float alpha) {
    // Colour 0x336699 gives 0.6, 0.4 and 0.2, from the bytes 0x99, 0x66 and 0x33.
    Shader_SetUniformF(handle, 4, float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                       float((colour >> 16) & 0xFF) / 255.0f, alpha);
}

// The spread is a setting of the whole FreeType library, not of one font, so it is changed
// whenever the font in use needs another value. Fonts that do not come from FreeType need none.
void SetLibrarySpread(CFontTX* font) {
    if (!font->IsFreeType()) return;
    const int32_t current = s_sdf.librarySpread < 0 ? Font_DefaultSdfSpread() : s_sdf.librarySpread;
    if (font->sdfSpread == current) return;
    auto* library = static_cast<FT_Library>(Font_FreeTypeLibrary());
    const FT_UInt spread = FT_UInt(font->sdfSpread);
    if (!library || FT_Property_Set(library, "bsdf", "spread", &spread) != 0) {
        Font_Console()->Output("Could not set spread value of %d for SDF rendering of font %s\n", font->sdfSpread,
                               font->name.empty() ? "unknown" : font->name.c_str());
        return;
    }
    // Recorded only on success, so a failed change is tried again at the next call.
    s_sdf.librarySpread = font->sdfSpread;
}

}  // namespace

void Font_SetupSdfShaders() {
    // Carried over the reset because it mirrors the state of the FreeType library, which looking
    // up shaders does not change.
    const int32_t spread = s_sdf.librarySpread;
    s_sdf = SdfState{};
    s_sdf.librarySpread = spread;
    const char* names[3] = {"__qb_sdf_shader", "__qb_sdf_effect_shader", "__qb_sdf_blur_shader"};
    for (int i = 0; i < 3; ++i) s_sdf.shader[i] = Shader_Get(Shader_FindByName(names[i]));
    const ShaderAsset* effect = s_sdf.shader[1];
    s_sdf.drawGlow = Shader_GetUniformIndex(effect, "tx_SDF_DrawGlow");
    s_sdf.glowMinMax = Shader_GetUniformIndex(effect, "tx_SDF_Glow_MinMax");
    s_sdf.glowColour = Shader_GetUniformIndex(effect, "tx_SDF_Glow_Col");
    s_sdf.drawOutline = Shader_GetUniformIndex(effect, "tx_SDF_DrawOutline");
    s_sdf.outlineThreshold = Shader_GetUniformIndex(effect, "tx_SDF_Outline_Thresh");
    s_sdf.outlineColour = Shader_GetUniformIndex(effect, "tx_SDF_Outline_Col");
    s_sdf.coreThreshold = Shader_GetUniformIndex(effect, "tx_SDF_Core_Thresh");
    s_sdf.coreColour = Shader_GetUniformIndex(effect, "tx_SDF_Core_Col");
    s_sdf.blurMinMax = Shader_GetUniformIndex(s_sdf.shader[2], "tx_SDF_Blur_MinMax");
    s_sdf.blurColour = Shader_GetUniformIndex(s_sdf.shader[2], "tx_SDF_Blur_Col");
}

// Turns a distance in pixels from the glyph's edge into a field value, lower the further out it
// lies. With a spread of 8, distance 0 gives 0.5, 4 gives 0.25, and 8 gives 0, which is raised to
// 0.001.
float Font_SdfThreshold(float distance, int32_t spread) {
    const float f = 1.0f / (2.0f * float(std::max(spread, 1)));
    return std::clamp(1.0f - (distance * f + 0.5f), 0.001f, 0.9999f);
}

bool Font_NeedsShadowPass(const CFontTX* font, const FontEffectParams* params) {
    if (!font || g_CurrentShader || !font->sdfEnabled) return false;
    const FontEffectParams& p = params ? *params : font->effects;
    return p.effectsEnabled && p.dropShadowEnable;
}

void Font_BeginSdf(CFontTX* font, bool shadowPass, const FontEffectParams* params) {
    if (!font) return;
    // Done before the test for a script's shader, as the font's glyphs need its spread whichever
    // shader draws them.
    SetLibrarySpread(font);
    const FontEffectParams& p = params ? *params : font->effects;
    if (g_CurrentShader) return;  // the script's shader draws the text
    // A shadow pass with the drop shadow switched off falls to mode 1, like an ordinary pass with
    // effects.
    const int32_t mode = !p.effectsEnabled ? 0 : (shadowPass && p.dropShadowEnable) ? 2 : 1;
    ShaderAsset* shader = s_sdf.shader[mode];
    // A second begin without an end changes nothing; otherwise it would save the linear filters
    // over the original ones.
    if (!shader || s_sdf.mode != -1) return;
    Shader_SetPending(shader);
    Shader_CommitPending();
    const int32_t s = font->sdfSpread;
    const float f = 1.0f / (2.0f * float(std::max(s, 1)));
    if (mode == 1) {
        Shader_SetUniformI(s_sdf.drawGlow, 1, p.glowEnable ? 1 : 0, 0, 0, 0);
        // The glow's end lies further out and so has the lower threshold, which is why it comes
        // first. With spread 8, thickness 0, start 0 and end 4, the pair is 0.25 and 0.5.
        Shader_SetUniformF(s_sdf.glowMinMax, 2, Font_SdfThreshold(p.thickness + p.glowEnd, s),
                           Font_SdfThreshold(p.thickness + p.glowStart, s), 0, 0);
        SetColour(s_sdf.glowColour, p.glowColour, p.glowAlpha);
        Shader_SetUniformI(s_sdf.drawOutline, 1, p.outlineEnable ? 1 : 0, 0, 0, 0);
        Shader_SetUniformF(s_sdf.outlineThreshold, 1, Font_SdfThreshold(p.thickness + p.outlineDistance, s), 0, 0, 0);
        SetColour(s_sdf.outlineColour, p.outlineColour, p.outlineAlpha);
        Shader_SetUniformF(s_sdf.coreThreshold, 1, Font_SdfThreshold(p.thickness, s), 0, 0, 0);
        SetColour(s_sdf.coreColour, p.coreColour, p.coreAlpha);
    } else if (mode == 2) {
        // The blur reaches half the softness to each side of the edge: softness 8 with spread 8
        // and thickness 0 runs from 0.25 to 0.75.
        const float h = p.dropShadowSoftness * 0.5f;
        // The upper end is deliberately not clamped: a wide blur reaches past the field's range.
        Shader_SetUniformF(s_sdf.blurMinMax, 2, Font_SdfThreshold(p.thickness + h, s),
                           1.0f - ((p.thickness - h) * f + 0.5f), 0, 0);
        SetColour(s_sdf.blurColour, p.dropShadowColour, p.dropShadowAlpha);
    }
    // Distance fields are read with linear filtering.
    s_sdf.stage = std::clamp(shader->baseTextureSlot, 0, kTextureStages - 1);
    for (int state = 0; state < 2; ++state) {
        s_sdf.savedFilter[state] = g_RenderStateManager.GetSamplerState(s_sdf.stage, state);
        g_RenderStateManager.SetSamplerState(s_sdf.stage, state, 1);
    }
    // Set last, so Font_EndSdf restores filters only when they were saved.
    s_sdf.mode = mode;
}

// Does nothing when Font_BeginSdf returned early, so a caller can pair the two without checking.
void Font_EndSdf() {
    if (s_sdf.mode == -1) return;
    for (int state = 0; state < 2; ++state)
        g_RenderStateManager.SetSamplerState(s_sdf.stage, state, s_sdf.savedFilter[state]);
    Shader_SetPending(nullptr);
    Shader_CommitPending();
    s_sdf.mode = -1;
}

int32_t Font_SdfMode() { return s_sdf.mode; }
