// The surface built-ins (creating, targeting, copying, reading back and saving surfaces, saving
// the screen) and the built-ins that draw surfaces.
#pragma once

// Registers the surface family and the draw_surface* built-ins.
void InitFunctions_Surface();
// What the buffer built-ins read and write surfaces through.
void Surface_InstallBufferHooks();

// Registers the GIF recording built-ins (the modern runtime's misc family places them).
void InitFunctions_Gif();
