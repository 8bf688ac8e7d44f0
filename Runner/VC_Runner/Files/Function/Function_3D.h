// The "3D" family: matrices and the matrix stack, the GPU state built-ins and lights.
#pragma once

#include <cstdint>

#include "DirectX11/StateManagerM.h"  // the light table the light built-ins write

void Light_ResetForTests();

// The matrix stack depth (0: only the bottom entry).
int32_t MatrixStack_Depth();

// modern: the data file's header declares a major version above 1; only then are the stack,
// GPU state and light built-ins registered. InitFunctions_3D passes the device layer's record of
// that version.
void Function_Register3D(bool modern);
