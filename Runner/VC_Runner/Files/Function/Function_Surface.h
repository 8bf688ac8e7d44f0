// The surface built-ins (creating, targeting, copying, reading back and saving surfaces, saving
// the screen) and the built-ins that draw surfaces.
#pragma once

// Registers the surface family and the draw_surface* built-ins.
void InitFunctions_Surface();

// The draw alpha the drawing built-ins use when a call gives none; the draw state installs its
// reader (without one it is 1).
extern float (*g_SurfaceDrawAlpha)();
