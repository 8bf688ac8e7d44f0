// Until the room draw and the texture table land: nothing is drawn and no texture is loaded.
#include "Graphics_Support.h"
#include "Graphics_Texture.h"

void DrawRoom(CRoom*) {}

void TextureLoadManager_Create() {}
void TextureLoadManager_Update() {}
void EmbeddedImage_FreeAll() {}
