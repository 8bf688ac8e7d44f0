// The path table and instances following paths.
#pragma once

struct CInstance;

void Path_Init();
void Path_FreeAll();
bool CInstance_StepPath(CInstance* instance);  // true at the path's end
