// Shader programs and the current shader, and the engine's built-in shaders.
#pragma once

#include <cstddef>

struct ShaderAsset;

extern ShaderAsset* g_CurrentShader;
extern int g_BaseTextureStage;

// Hands the five-matrix block to the tx_Matrices uniform of the current shader.
void Shader_UpdateMatricesUniform(const float (*block)[16]);

// The built-in shaders, by what they draw.
enum DefaultShader : int {
    DEFAULT_SHADER_UNTEXTURED = 0,  // position + colour (16-byte vertices)
    DEFAULT_SHADER_TEXTURED,        // texture coordinates + colour + position (24-byte vertices)
    DEFAULT_SHADER_LIT,             // position + normal + colour + texture coordinates, lit
    DEFAULT_SHADER_UNLIT,           // the same, unlit
    DEFAULT_SHADER_Count
};
// GLSL source of the built-in vertex and pixel shaders.
const char* Shader_DefaultVertexSource(int shader);
const char* Shader_DefaultPixelSource(int shader);
