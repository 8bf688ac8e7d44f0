#include "TexturesM.h"

#include "RenderStateManager.h"

void GR_Texture_Set(int stage, GRTexture* texture) { g_RenderStateManager.SetTexture(stage, texture); }
