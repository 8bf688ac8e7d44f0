// Small encoders that make test images in memory with the reference libraries (and a tiny
// encoder of the engine's QOI variant), shared by the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "Console.h"

using Bytes = std::vector<unsigned char>;

// Deterministic RGBA test pattern: gradients with some flat areas and varied alpha.
Bytes TestPattern(int width, int height);

// libpng with any colour type and bit depth; `data` holds the packed rows as libpng expects them.
struct PngParams {
    int width = 1, height = 1, colourType = 6, bitDepth = 8;
    Bytes data;
    std::vector<unsigned char> palette;  // RGB triples
    std::vector<unsigned char> trns;     // palette alphas
    bool interlace = false;
};
Bytes EncodePNG(const PngParams& params);
Bytes EncodePNG_RGBA(const Bytes& rgba, int width, int height);

// giflib: one image of colour indices with a global (or local) palette of RGB triples.
struct GifParams {
    int width = 1, height = 1;
    int left = 0, top = 0, imageWidth = 0, imageHeight = 0;  // 0: the whole screen
    Bytes indices;
    std::vector<unsigned char> palette;
    int transparent = -1;
    bool localPalette = false, interlace = false;
};
Bytes EncodeGIF(const GifParams& params);

// libjpeg: 1 (gray) or 3 (RGB) components.
Bytes EncodeJPEG(const Bytes& samples, int width, int height, int components, int quality = 90, bool progressive = false);

// The engine's QOI variant, using every chunk kind; and its bzip2-wrapped form.
Bytes EncodeQOI(const Bytes& rgba, int width, int height);
Bytes WrapQOI(const Bytes& qoi);

