// Rooms with a physics world and instances with a physics body.
#pragma once

struct CInstance;
struct CRoom;

void Physics_InstallAssertHandler();
void PhysicsWorld_Step(CRoom* room, double rate, bool pathsFollowed);
void CPhysicsObject_Destroy(CInstance* instance);
void InitFunctions_Physics();
