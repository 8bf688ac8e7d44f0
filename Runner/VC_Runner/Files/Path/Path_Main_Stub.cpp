// Until paths land: the table is empty, and an instance steps along its path by its own rule.
#include "Object_Class.h"
#include "Path_Main.h"

void Path_Init() {}
void Path_FreeAll() {}
bool CInstance_StepPath(CInstance* instance) { return instance->StepPath(); }
