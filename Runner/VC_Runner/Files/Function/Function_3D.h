// The "3D" family: matrices and the matrix stack, the GPU state built-ins and lights.
#pragma once

#include <cstdint>

// The script-visible light table; its values also go to script shaders as uniforms.
struct LightTable {
    float enabled[8];
    int32_t kind[8];          // 0 directional, 1 point
    float direction[8][4];    // the normalised direction negated, w 1 (directional lights)
    float point[8][4];        // x, y, z, range (point lights)
    float colour[8][4];       // 0..1
    bool lightingEnabled;
    uint32_t ambientColour;   // as the script gave it
};
const LightTable& Light_Table();
void Light_ResetForTests();

// The matrix stack depth (0: only the bottom entry).
int32_t MatrixStack_Depth();

// modern: the data file's header declares a major version above 1; only then are the stack,
// GPU state and light built-ins registered. InitFunctions_3D passes the device layer's record of
// that version.
void Function_Register3D(bool modern);
