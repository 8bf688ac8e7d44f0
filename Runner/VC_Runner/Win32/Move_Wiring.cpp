/*
 * Fills the movement services with forwarders: the free and empty tests go to the command layer,
 * the target test to the instance code, which also receives the hit slot.
 */
#include "Runner_Wiring.h"
#include "Function_Collision.h"
#include "Object_Main.h"

#include "Function_Instance.h"
#include "Function_Move.h"
#include "Run_Command.h"
#include "Object_Collision.h"

// The movement built-ins ask the collision queries where self may go.
void Runner_InstallMoveServices() {
    MoveServices& move = Move_Services();
    move.placeFree = [](CInstance* self, float x, float y) { return Command_PlaceFree(self, x, y); };
    // The service carries no target, so TARGET_ALL is fixed here.
    move.placeEmpty = [](CInstance* self, float x, float y) { return Command_PlaceEmpty(self, x, y, TARGET_ALL); };
    move.placeTest = [](CInstance* self, float x, float y, const RValue* target, RValue* hit) {
        return Instance_PlaceTest(self, x, y, target, hit);
    };
}
