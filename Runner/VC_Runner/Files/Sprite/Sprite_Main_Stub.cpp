// Until sprites land: the table is empty, so no sprite exists.
#include "Sprite_Main.h"

void Sprite_InitTextures() {}
void Sprite_FreeAll() {}
bool Sprite_GetSpeed(int32_t, double*, int32_t*) { return false; }
