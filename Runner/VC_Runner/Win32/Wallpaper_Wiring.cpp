// The wallpaper link's step update, which the step runs once an update in wallpaper mode.
#include "Runner_Wiring.h"

#include "Run_Step.h"
#include "Runner_Wallpaper.h"

void Runner_InstallWallpaperServices() { Run_StepServices().wallpaperUpdate = Wallpaper_NetworkUpdate; }
