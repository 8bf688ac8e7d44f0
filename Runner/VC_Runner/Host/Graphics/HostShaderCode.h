// What the device back ends need to read from shader byte code (GLSL source): the vertex
// inputs, named "in_" + semantic name + semantic index.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "HostGraphics.h"

struct HostVertexInput {
    std::string name;      // the GLSL name, "in_TEXCOORD1"
    std::string semantic;  // "TEXCOORD"
    uint32_t index;        // 1
};

// The vertex inputs the source declares, sorted by GLSL name; their position in this list is the
// attribute location both back ends give them. False when a declared "in_" input has no
// semantic index (a trailing number).
bool HostShader_VertexInputs(const void* code, size_t size, std::vector<HostVertexInput>& inputs);

// The layout element each input reads (-1 when none). E_INVALIDARG when an input is missing.
HRESULT HostShader_MatchLayout(const std::vector<HostVertexInput>& inputs, const HostInputElementDesc* elements,
                               uint32_t count, std::vector<int>& elementOfInput);

// A texture unit a pixel shader reads only as texture(NAME, UV), UV an input vec2 at `location`
// taken as interpolated: where each pixel's coordinates fall on a texel's centre, a linear
// filter there reads what a point filter does.
struct HostPlainSample {
    uint32_t unit;
    uint32_t location;
};

// The units of the source read so; none for a source with a directive other than its version.
std::vector<HostPlainSample> HostShader_PlainSamples(const void* code, size_t size);

// Whether every pixel the pixel shader draws gets a whole alpha at its first output: that output
// is written once, as main's last statement at its own level, a product of four-vectors each
// built with 1.0 last; nothing discards, and no directive but the version can change a word.
bool HostShader_WholeAlpha(const void* code, size_t size);

// A pixel shader whose one output is a texel as it is read, alone or times a colour input: its
// main is the one statement O = E, E being texture(T, U), C * texture(T, U) or texture(T, U) * C
// (maybe passed through functions that return their one four-vector argument as it is), T the
// sampler at `unit`, U the input vec2 at `uvLocation`, C the input vec4 at `colourLocation`; or
// main begins vec4 X = texture(T, U); if (a != b) { O = C * X; return; } (or X alone, or X * C),
// a and b whole numbers for which the comparison (!= or ==) holds, so the rest is never run.
struct HostTintedTexel {
    uint32_t unit;
    uint32_t uvLocation;
    int32_t colourLocation;  // -1: no colour
};

// False for any other shader (and one with a directive other than its version).
bool HostShader_TintedTexel(const void* code, size_t size, HostTintedTexel* texel);
