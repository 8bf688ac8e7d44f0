// The draw rules: what a draw as the state stands is found to write, checked once its geometry is
// seen again, so that the plain context can do it another way with the same pixels (a clear, a
// copy, a plainer pixel stage or sampler) or know a target's alphas after it.
#pragma once

#include "GLDeviceState.h"

namespace gl_device {

// The one colour target of the off-window framebuffer when there is no depth buffer: a texture
// whose pixels one draw may make; else null.
GLTexName* GL_OnlyTarget(const GLDeviceState& s);

// The one target a draw's texel and point-read checks are made for: the off-window one
// (GL_OnlyTarget), or the window's back buffer while draws go to the window's own framebuffer.
GLTexName* GL_CheckedTarget(const GLDeviceState& s);

// The inputs of a draw of `count` vertices from `start` as the state stands; null when the device
// does not follow them all: vertices per instance or too many, a constant buffer written through
// a map, a binding past those followed.
std::unique_ptr<GLDrawInputs> GL_DrawInputsOf(const GLDeviceState& s, uint32_t count, uint32_t start);

// Draws remembered for the check: one seen before is checked, as a draw repeated frame to frame
// is; one never repeated costs no check.
constexpr size_t kMaxPointChecks = 16;

// The point-filtered sampler for a unit the pixel shader reads plainly through a linear one,
// where this draw's geometry was found to read the same texels either way; else 0. `drawn`: the
// draw's inputs where the caller has them already.
GLuint GL_PointSamplerFor(GLDeviceState& s, const HostPlainSample& p, uint32_t count, uint32_t start,
                          const GLDrawInputs* drawn);

// The unit and input a coverage check is keyed by: it reads none; the check of a white draw that
// empties its target (GL_DrawEmpties) is keyed by that unit and an input of its own.
constexpr uint32_t kCoverageKey = ~0u, kEmptiesKey = kCoverageKey - 1;
// The unit and input the check of a fill (GL_DrawFills) is keyed by; its key keeps the pixel stage.
constexpr uint32_t kFillKey = kCoverageKey - 2;

// Whether the draw as the state stands writes every pixel of the target: drawn with the real
// vertices, vertex stage and rasterising state (culling and scissor among it) through a pixel
// stage that writes white, unblended, into a texture of the target's size cleared to nothing.
bool GL_DrawCovers(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start);

// Whether the draw's blend writes its source as it is, so that unblended it writes the same: the
// pixel stage gives whole alphas, the source takes a factor of one (or of that alpha) and the
// target none (or one minus it), added, on the first target; its channels are fixed-point, so
// they hold no infinity that a factor of none would make a NaN of.
bool GL_BlendKeepsWholeSource(const GLDeviceState& s);

// What a draw's state alone tells of its one target's alphas after it: nothing (not known
// opaque), that they stay as they were (alpha not written), or that they are whole where it draws.
enum class GLAlphasAfter { NotKnown, AsBefore, WholeWhereDrawn };

GLAlphasAfter GL_AlphasAfterDraw(const GLTexName& target, const HostRenderTargetBlend& b, const PixelShaderObj* pixel,
                                 uint32_t sampleMask);

// Whether every alpha of the draw's one target is whole after the draw: the pixel stage gives
// whole alphas and the blend keeps them (or it writes no alpha), over a target opaque already or
// one the draw covers whole.
bool GL_DrawLeavesOpaque(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                         const GLDrawInputs* drawn);

// Whether the draw writes every pixel of its one target whatever the pixels were: its pixel stage
// discards none and either gives whole alphas, unblended or blended so as to keep them, or is a
// texel as read (HostTintedTexel) unblended; through every channel and sample, over the whole target.
bool GL_DrawWritesWhole(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                        const GLDrawInputs* drawn);

// What a pixel stage of the texel as read (maybe tinted) reads as the state stands: the stage's
// form, its unit's texture and sampler; no form for another stage, or a unit not followed.
struct GLTexelRead {
    const HostTintedTexel* texel = nullptr;
    GLTexName* texture = nullptr;
    const GLSamplerObj* sampler = nullptr;
};

// The unit and input a check of a texel copy is keyed by: the unit, and the inputs of the
// coordinates and the colour (one past it; none: 0) with a mark of its own.
constexpr uint32_t kCopyKeyMark = 1u << 24;

// Whether the draw as the state stands puts at every pixel of the target the texel at the same
// place of the unit's texture, untinted: drawn with the real vertices, vertex stage, rasterising
// state and sampler through a pixel stage that gives the texel where the colour input is exactly
// one and nothing elsewhere, over a texture of the texture's size where every texel differs, into
// one of the target's size cleared to nothing. The sampler filters by points: each pixel gets one
// texel whole, whichever it is.
bool GL_DrawPlacesEveryTexel(GLDeviceState& s, const HostTintedTexel& t, const GLTexName& target, uint32_t count,
                             uint32_t start);

// What a draw of texels at their places goes as: a copy of the texture, or a draw through a pixel
// stage of the texel alone (unblended where it stands for a copy into the window, which no copy
// reaches); neither (the draw as it is) when nothing is known.
struct GLTexelDraw {
    GLTexName* copied = nullptr;
    GLuint untinted = 0;
    bool unblended = false;
};

// A draw as the state stands whose pixel stage gives the texel as read, untinted where its colour
// is exactly one, of a texture of the target's size and format read by points, where every pixel
// gets the texel at its own place with a colour of one (GL_DrawPlacesEveryTexel, checked once the
// draw's geometry is seen again, or at its first sighting where it would be a copy under a blend
// that reads no alpha): it writes byte for byte what the texel alone does, and where the blend
// writes the source as it is (unblended, replacing, or keeping a source whose alpha is whole, as
// every texel of an opaque texture has) what a copy of the texture does. Into the window (its back
// buffer as the target) of any eight-bit format: what a copy does is drawn as the texel alone,
// unblended.
GLTexelDraw GL_TexelDrawOf(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                           const GLDrawInputs* drawn);

// The pixel stage that draws the colour input alone (none: white), for a draw through a stage of the
// texel times that colour of a texture white throughout, read with no border: every read of it is
// one whatever the filter and the coordinates, so the colour alone is what each pixel gets, byte for
// byte, without the reads. 0 for any other draw.
GLuint GL_WhiteTexelProgram(GLDeviceState& s);

// Whether a draw through the colour-alone stage `white` (GL_WhiteTexelProgram) leaves nothing in
// its one target: its blend takes none of the source and, of the target, none or one less the
// source, added, through every channel and sample of a target of eight bits a channel (where what
// is left under a white source rounds to nothing), and the colour it draws is white at every pixel
// of the target (drawn aside through `white` once the draw's geometry is seen again). It then
// writes what a clear to nothing does (a surface emptied by subtracting white).
bool GL_DrawEmpties(GLDeviceState& s, GLuint white, const GLTexName& target, uint32_t count, uint32_t start,
                    const GLDrawInputs* drawn);

// What a draw of a texture's texels writes when that texture holds one clear of an opaque colour:
// the texture (null when the draw is not such) and whether the draw writes every pixel of its one
// target.
struct GLClearedTexels {
    const GLTexName* texture = nullptr;
    bool covers = false;
};

// The unit and input the check of a draw of a cleared texture's texels is keyed by: a unit of its
// own, and the colour input (one past it; none: 0).
constexpr uint32_t kClearedTexelsKey = kCoverageKey - 3;

// A draw through a pixel stage of the texel as read (maybe tinted) of a texture whose pixels are
// one clear's, of an opaque colour, read by points with no border, its colour exactly one at every
// pixel it draws (drawn aside at its first sighting: such draws are few), unblended or blended so
// as to keep a source whose alpha is whole, through every channel and sample of a target of eight
// bits a channel and the texture's format: every pixel it draws gets that colour, byte for byte
// what the clear wrote. Over a target that holds the same clear it changes nothing; over all of
// one it is that clear.
GLClearedTexels GL_ClearedTexelsOf(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                                   const GLDrawInputs* drawn);

// The vertices a fill is drawn with at most: a quad's, as a strip or a list.
constexpr uint32_t kMaxFillVertices = 6;

// Whether the draw writes one opaque colour (into `colour`) at every pixel of its one target
// whatever the pixels were: a quad through a pixel stage that reads no texture, unblended or
// blended so as to keep a source whose alpha is whole, through every channel and sample of a
// target of eight bits a channel, and drawn aside as it is (once its geometry is seen again) the
// same colour at every pixel with an alpha of exactly one. It then writes what a clear to that
// colour does (a colour layer over the view, a rectangle over all of it).
bool GL_DrawFills(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start, const GLDrawInputs* drawn,
                  float colour[4]);

}  // namespace gl_device
