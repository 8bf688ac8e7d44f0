// Shader programs and the current shader. Provisional: no shader is ever current yet.
#pragma once

struct ShaderAsset;

extern ShaderAsset* g_CurrentShader;
extern int g_BaseTextureStage;

// Hands the five-matrix block to the tx_Matrices uniform of the current shader.
void Shader_UpdateMatricesUniform(const float (*block)[16]);
