// Until physics lands: no world simulates and no instance has a body.
#include "Physics_Main.h"

void Physics_InstallAssertHandler() {}
void PhysicsWorld_Step(CRoom*, double, bool) {}
void CPhysicsObject_Destroy(CInstance*) {}
void InitFunctions_Physics() {}
