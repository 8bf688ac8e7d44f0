// The display's draw shortcut, a batch done as something cheaper with the same pixels, told from
// the batch's own vertices and the display's state alone. The batcher submits a batch through
// GR_D3D_SubmitShortcut. Shortcuts that hang on what a texture holds or on where a draw puts its
// texels (a copy of a texture drawn pixel for pixel over its target) are the device's own: it
// knows its textures' pixels and checks what its draws write, and the batch reaches it as a draw.
#pragma once

#include <cstdint>

// A batch the device can do without drawing it, the same pixels at less cost: done so, and true;
// false, having done nothing, for any other batch. `prim` is the batch's own: a fan is always drawn.
bool GR_D3D_SubmitShortcut(int32_t prim, int32_t format, const void* vertices, int32_t count);

// A batch that fills all of the only target with one opaque colour (a colour layer over the
// view) is done as a clear of it: the same pixels without a pass over them. False, having done
// nothing, for any other batch.
bool GR_D3D_FillAsClear(int32_t prim, int32_t format, const void* vertices, int32_t count);
