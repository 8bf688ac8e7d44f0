// The video player's step update, which the step runs once after the scroll; its built-ins take
// their places in the platform family by themselves.
#include "Runner_Wiring.h"

#include "Run_Step.h"
#include "Video_Player.h"

void Runner_InstallVideoServices() { Run_StepServices().videoUpdate = Video_Update; }
