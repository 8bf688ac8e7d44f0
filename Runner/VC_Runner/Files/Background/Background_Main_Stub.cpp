// Until backgrounds land: the table is empty.
#include "Background_Main.h"

void Background_InitTextures() {}
void Background_FreeAll() {}
