// Rooms with a physics world and instances with a physics body.
#pragma once

#include <cstdint>

struct CInstance;
struct CRoom;
class CPhysicsWorld;

void Physics_InstallAssertHandler();
void PhysicsWorld_Step(CRoom* room, double rate, bool pathsFollowed);
void CPhysicsObject_Destroy(CInstance* instance);
void InitFunctions_Physics();
// The collision partners and events of the world, and the release of an instance's body.
void Physics_InstallServices();
// The room's world (made on first use for a room read with physics), or null.
CPhysicsWorld* PhysicsWorld_Of(CRoom* room);
// The current room's world, or null.
CPhysicsWorld* PhysicsWorld_Current();
// The particle built-ins (registered with the others).
void InitFunctions_PhysicsParticles();
// Frames per second of the current room's world: the game-speed clock's on the global clock,
// else the room speed.
int32_t Physics_FrameRate();
// The phy_* instance variables onto the instances' bodies.
void Physics_BindVariables();
// The room is going away: its world with it.
void PhysicsWorld_Forget(CRoom* room);
