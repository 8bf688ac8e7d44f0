// Nine-slice drawing: corners keep their size, edges and the centre stretch or repeat.
#pragma once

#include <cstdint>
#include <vector>

#include "Sprite_Class.h"

// Where the frame's trimmed image lies inside the frame and how frame pixels map to the page.
struct NineSliceSource {
    float width = 0, height = 0;  // the whole frame
    float cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
    // u = u0 + (frame x - cropLeft) * du; v alike.
    float u0 = 0, v0 = 0, du = 0, dv = 0;

    float U(float b) const { return u0 + (b - cropLeft) * du; }
    float V(float b) const { return v0 + (b - cropTop) * dv; }
};
NineSliceSource NineSlice_SourceOf(const TexturePageEntry& entry, float frameWidth, float frameHeight,
                                   float textureWidth, float textureHeight);

// One axis of the fitted borders: source boundaries b in frame pixels and target boundaries t
// (before mirroring) of the near border, the centre and the far border.
struct NineSliceAxis {
    float b[4] = {}, t[4] = {};
    float Map(float source) const;  // a source position inside [b0, b3] to its target position
};
// Borders are clamped to the frame first, so borders wider than the frame never give the centre
// a negative width.
NineSliceAxis NineSlice_Fit(float target, int32_t nearBorder, int32_t farBorder, float size);

// A tiled slice never makes more tiles than this; beyond it the slice is stretched instead, so a
// huge target over a one-pixel slice cannot exhaust memory.
constexpr int64_t kNineSliceMaxTiles = 4096;

// The all-stretch geometry: nine quads, 54 vertices, cropped to the trimmed image.
void NineSlice_BuildDirect(const NineSliceSettings& nine, const NineSliceSource& src, float targetWidth,
                           float targetHeight, NineSliceVertex out[54]);
// Fills the settings' cache for this target, frame and sprite, and clears its changed flag.
void NineSlice_BuildCache(NineSliceSettings& nine, const NineSliceSource& src, float targetWidth, float targetHeight,
                          int32_t frame, int32_t sprite, float originX, float originY);
// True when the cache holds the geometry of exactly this draw.
bool NineSlice_CacheMatches(const NineSliceSettings& nine, float targetWidth, float targetHeight, int32_t frame,
                            int32_t sprite);

// Draws one frame (angle in degrees). ignoreOrigin: the frame's top-left goes at (x, y).
void NineSlice_Draw(NineSliceSettings& nine, const CSprite* sprite, float x, float y, float targetWidth,
                    float targetHeight, float angle, uint32_t colour, float alpha, int32_t frame, bool ignoreOrigin);

// ---- The tilemode property of a settings object ----
struct RValue;
// Without an index: takes the first five values of an array (a value that is not an array is
// ignored); modes outside 0 to 4 warn and become stretch. Raises the runtime errors of a bad array.
void NineSlice_SetTileModes(NineSliceSettings& nine, const RValue* value);
// With an index (a negative one counts as too large): raises the index error outside 0 to 4.
bool NineSlice_GetTileMode(const NineSliceSettings& nine, int64_t index, int32_t* mode);
// Stored without a range check of the mode.
void NineSlice_SetTileMode(NineSliceSettings& nine, int64_t index, int32_t mode);
