// The display's draw shortcuts, each a batch done as something cheaper with the same pixels, told
// from the batch's own vertices and the display's state alone. The batcher submits a batch through
// GR_D3D_SubmitShortcut, which asks them in turn. Shortcuts that hang on what a texture holds
// (opaque, white) are the device's own: it knows its textures' pixels, and the batch reaches it
// as a draw.
#pragma once

#include <cstdint>

struct GRTexture;

// A batch the device can do without drawing it, the same pixels at less cost: done so, and true;
// false, having done nothing, for any other batch. `prim` is the batch's own: a fan is always drawn.
bool GR_D3D_SubmitShortcut(int32_t prim, int32_t format, const GRTexture* texture, const void* vertices,
                           int32_t count);

// A batch that fills all of the only target with one opaque colour (a colour layer over the
// view) is done as a clear of it: the same pixels without a pass over them. False, having done
// nothing, for any other batch.
bool GR_D3D_FillAsClear(int32_t prim, int32_t format, const void* vertices, int32_t count);
// A batch that draws a texture of the only target's size and format pixel for pixel over all of
// it, sampled nearest, untinted and written as it is (unblended, or blended so as to keep all of
// the source and none of the target), is done as a copy of the texture: the same pixels without a
// pass through the shader; on a device that rasterises only (the recording device takes a draw
// for less than a copy). False, having done nothing, for any other batch.
bool GR_D3D_DrawAsCopy(int32_t prim, int32_t format, const GRTexture* texture, const void* vertices, int32_t count);
