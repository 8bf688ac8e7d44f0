// Until these families land: they register nothing, and their tables are empty.
#include "Function_Graphics.h"
#include "Function_Library.h"

void Draw_PrepareStatics() {}
void Draw_InitCircleTable(int32_t) {}
void Draw_SetColour(uint32_t) {}
void InitFunctions_Graphic() {}
void InitFunctions_3D() {}

void File_CloseAllBinary() {}
void HighScore_Init() {}
void HighScore_Shutdown() {}

void InitFunctions_HighScore() {}
void InitFunctions_Game() {}
void InitFunctions_Action() {}
void InitFunctions_Resource() {}
void InitFunctions_Interaction(bool) {}
void InitFunctions_Time() {}
