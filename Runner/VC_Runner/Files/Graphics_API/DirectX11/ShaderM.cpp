#include "ShaderM.h"

ShaderAsset* g_CurrentShader = nullptr;
int g_BaseTextureStage = 0;

void Shader_UpdateMatricesUniform(const float (*)[16]) {}
