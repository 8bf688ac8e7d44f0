// Saving RGBA images as PNG files.
#pragma once

// Writes width x height RGBA pixels (rows top to bottom, no gaps; not taken over) as an 8-bit
// RGBA PNG. The folder of the file is created. True when the whole file was written; on failure
// the file on disk stays as it was (LoadSave_Write.h).
bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height);

// Where save paths are resolved (the save area of the file built-ins once they exist; until
// then names are used as given). Writes at most outSize bytes; false refuses the name.
using PngSavePathResolver = bool (*)(char* out, int outSize, const char* fileName);
void PNG_SetSavePathResolver(PngSavePathResolver resolver);
