// The drawing built-ins, their registration and the drawing state they keep.
#pragma once

#include <cstdint>

void Draw_PrepareStatics();
void Draw_InitCircleTable(int32_t segments);
void Draw_SetColour(uint32_t colour);
void InitFunctions_Graphic();
void InitFunctions_3D();
