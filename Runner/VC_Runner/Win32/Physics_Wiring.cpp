#include "Runner_Wiring.h"

#include "PhysicsWorld_Class.h"
#include "Run_Frame.h"
#include "Timing.h"

// The physics world steps by the global game-speed clock.
void Runner_InstallPhysicsServices() { Physics_Services().clockRate = [] { return GameSpeed_GetFPS(g_GameSpeed); }; }
