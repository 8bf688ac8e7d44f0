// Until cameras, the room draw and the texture table land: no camera exists, nothing is drawn
// and no texture is loaded.
#include "Graphics_Support.h"
#include "Graphics_Texture.h"

void CameraManager_Create() {}
void CameraManager_KeepCamera(int32_t, bool) {}
void CameraManager_DropUnkept() {}
void CameraManager_RoomStart(CRoom*) {}
void DrawRoom(CRoom*) {}

void TextureLoadManager_Create() {}
void TextureLoadManager_Update() {}
void EmbeddedImage_FreeAll() {}
