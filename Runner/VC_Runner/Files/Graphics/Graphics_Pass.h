// What a pass of the draw asks of the device beneath the drawing: the batch handed on, the target
// cleared, the viewport filled with a colour, room in the batch for textured triangles, and
// whether anything sees the frame.
#pragma once

#include <cstdint>

#include "Graphics_Texture.h"

struct GRTexture;

// Hands what was drawn so far to the device, before a change it must not be drawn with.
void Draw_Flush();
// Clears the current target: flags bit 0 its colour (0xAARRGGBB), bit 1 its depth (to 1) and
// stencil (to 0).
void Draw_ClearTarget(uint32_t colour, uint32_t flags);
// The whole viewport in one colour (0xAABBGGRR), whatever the matrices, which are put back.
void Draw_FillViewport(uint32_t colour);
// Room for count vertices of a list of triangles textured with the texture; null when refused.
TexVertex* Draw_TexturedTriangles(GRTexture* texture, int32_t count);
// Whether anything sees what the frame leaves in the back buffer (a window, a dump, a read-back,
// the recording device's log).
bool Draw_FrameSeen();
