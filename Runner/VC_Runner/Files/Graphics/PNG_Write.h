// Saving RGBA images as PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PngEncode.h"

// Writes width x height RGBA pixels (rows top to bottom, no gaps; not taken over) as an 8-bit
// RGBA PNG. The folder of the file is created. True when the whole file was written; on failure
// the file on disk stays as it was (LoadSave_Write.h).
bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height);

// What write_png_file says on the debug console when a stage of the write fails; "" for None.
const char* PNG_WriteStageMessage(PngStage stage);

// The pixels of the last file write_png_file wrote, taken, when data is that file's bytes: they
// are what its decode would give. A picture the game saves and loads at once (the power change's
// cover) is not inflated again. Empty, with width and height left alone, for any other data, and
// once taken. Main thread only.
std::vector<uint8_t> PNG_TakeWrittenPixels(const uint8_t* data, size_t size, int* width, int* height);

// Where save paths are resolved (the save area of the file built-ins once they exist; until
// then names are used as given). Writes at most outSize bytes; false refuses the name.
using PngSavePathResolver = bool (*)(char* out, int outSize, const char* fileName);
void PNG_SetSavePathResolver(PngSavePathResolver resolver);
