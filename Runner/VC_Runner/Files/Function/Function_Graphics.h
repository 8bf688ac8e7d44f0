// The drawing built-ins, their registration and the drawing state they keep.
#pragma once

#include <cstdint>

#include "Graphics_DrawState.h"

struct CInstance;

void InitFunctions_Graphic();
// The texture and sprite texture queries (part of the graphics family).
void InitFunctions_Texture();
// Binds the tileset built-ins, whose places the layer family holds, to their bodies.
void InitFunctions_Tileset();

// Direct forms for compiled game code; self is the calling instance or null.
void Draw_Sprite(CInstance* self, int32_t sprite, float subimg, float x, float y);
void Draw_SpriteExt(CInstance* self, int32_t sprite, float subimg, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha);
void Draw_SpritePart(CInstance* self, int32_t sprite, int32_t subimg, float left, float top, float width, float height,
                     float x, float y);
void Draw_Self(CInstance* self);
