// The global texture scale that `texture_global_scale` sets: a power of two (1 at start) by which
// decoders that are asked to scale halve their images before upload.
#pragma once

int GR_Texture_GetGlobalScale();
// Takes any value; the built-in validates (positive power of two) before calling.
void GR_Texture_SetGlobalScale(int scale);
