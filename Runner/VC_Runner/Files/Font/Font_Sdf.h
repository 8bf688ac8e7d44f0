// Drawing SDF fonts through the game's three SDF shaders: plain, with effects (core, outline,
// glow) and the blur of a drop shadow, which is drawn as a pass of its own before the text.
#pragma once

#include <cstdint>

class CFontTX;
struct FontEffectParams;

// Looks the three shaders and their uniforms up; once the game data is read.
void Font_SetupSdfShaders();
bool Font_NeedsShadowPass(const CFontTX* font, const FontEffectParams* params);
void Font_BeginSdf(CFontTX* font, bool shadowPass, const FontEffectParams* params);
void Font_EndSdf();
// The mode under way: -1 none, 0 plain, 1 effects, 2 shadow blur.
int32_t Font_SdfMode();
// A distance in distance-field pixels as a threshold of the field (edge 0.5), kept inside
// (0.001, 0.9999).
float Font_SdfThreshold(float distance, int32_t spread);

// Runs draw(dx, dy) once per pass of the text: first the shadow pass moved by the shadow offsets
// when the effects ask for one, then the text itself. Null params: the font's own effects.
template <typename Draw>
void Font_DrawPasses(CFontTX* font, bool sdf, float shadowX, float shadowY, bool shadow, Draw draw,
                     const FontEffectParams* params = nullptr) {
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        if (sdf) Font_BeginSdf(font, pass == 0, params);
        if (pass == 0)
            draw(shadowX, shadowY);
        else
            draw(0.0f, 0.0f);
        if (sdf) Font_EndSdf();
    }
}
