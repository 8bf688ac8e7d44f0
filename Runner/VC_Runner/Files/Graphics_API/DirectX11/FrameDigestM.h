// What a frame wrote into its own target (the screen target, or the window's back buffer where
// frames are drawn straight into it), as a digest: two frames with equal digests wrote the same
// pixels there, and one that wrote what the last wrote can be left as it is.
#pragma once

#include <cstddef>
#include <cstdint>

struct GRTexture;

// A new frame's digest, empty; `follow` false where nothing asks whether frames repeat (nothing
// is then noted, and no frame is the same as the last).
void GR_FrameDigest_Begin(bool follow);
// A batch about to be drawn: noted while it goes to the frame's own target (no surface set). The
// digest can no longer be followed when what it draws is not all known here: a script shader, a
// texture whose pixels the device does not stamp, a multisampled one. A batch that fills all of
// the target with one opaque colour is taken as a clear to it (GR_FrameDigest_NoteClear).
void GR_FrameDigest_NoteBatch(int32_t prim, int32_t format, const GRTexture* texture, const void* vertices,
                              size_t bytes);
// A clear of the whole of the frame's own target to `rgba`: what was written there before is gone.
void GR_FrameDigest_NoteClear(const float rgba[4]);
// The frame's end: whether its pixels are the frame before's, both made by the same writes after a
// whole clear of its target, and followed whole since.
bool GR_FrameDigest_End();
// Forgets the frame before, as after a new back buffer: the next frame is new whatever it draws.
void GR_FrameDigest_Forget();
