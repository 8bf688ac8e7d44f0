// Whether a script shader's stages draw what the built-in textured shaders draw: the quad placed
// by the engine's matrices and each pixel the base texture's texel times the vertex colour. A
// draw through such a program computes the pixels a draw without it would, so it may take the
// same shortcuts (a pixel-for-pixel copy of a texture done as a copy).
#pragma once

#include <string_view>

// The vertex stage puts in_POSITION0 through tx_Matrices[4] (the world-view-projection matrix of
// a row-major block at binding 0) and hands in_COLOR0 and in_TEXCOORD0 on as v_colour (location 0)
// and v_uv (location 1), and does nothing else.
bool ShaderText_PlacesAsBuiltin(std::string_view vertexCode);

// The pixel stage writes v_colour * texture(tx_BaseTexture, v_uv) to o_colour and nothing else:
// as its whole main, or as main's first statements, the texel read and then an early return of
// that product under a comparison of two whole numbers that holds (a selector's value written in).
bool ShaderText_DrawsTintedTexel(std::string_view pixelCode);
