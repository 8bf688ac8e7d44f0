// Until the room draw and the texture table land: nothing is drawn and no texture is loaded.
#include "Graphics_Support.h"
#include "Graphics_Texture.h"

// Runs once per frame: the view cache's frame count moves on even before the room draw lands.
void DrawRoom(CRoom*) {
    static int64_t frame = 0;
    Camera_SetFrameCount(++frame);
}

void TextureLoadManager_Create() {}
void TextureLoadManager_Update() {}
void EmbeddedImage_FreeAll() {}
