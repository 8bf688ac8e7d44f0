// The game of the collision tests: a hitter with a collision event against the target, and a
// solid wall the hitter runs into.
#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "CollisionGame.h"

#include "Code_Error.h"
#include "Object_Class.h"
#include "Run_State.h"

CollisionLog& Collisions() {
    static CollisionLog log;
    return log;
}

TXL_EVENT(obj_hitter, Collision_1) {
    CollisionLog& log = Collisions();
    ++log.hits;
    log.lastOther = other.AsInstance() ? other.AsInstance()->m_id : -1;
    log.seenType = g_CurrentEventType;
    log.seenObject = g_CurrentEventObject;
    log.seenNumber = g_CurrentEventNumber;
    if (log.roomAtFirstHit >= 0 && log.hits == 1) Command_SetPendingRoom(log.roomAtFirstHit);
    if (log.changeInto < 0 || log.hits > 1) return;
    CInstance* changed = log.changeSelf ? self.AsInstance() : other.AsInstance();
    changed->ChangeObject(log.changeInto);
    changed->SetSpriteIndex(log.changedSprite);
}
TXL_EVENT(obj_hitter, Collision_2) { ++Collisions().wallHits; }
TXL_EVENT(obj_bystander0, Collision_4) { ++Collisions().bystanderHits; }
TXL_EVENT(obj_bystander1, Collision_5) { ++Collisions().bystanderHits; }
TXL_EVENT(obj_bystander2, Collision_6) { ++Collisions().bystanderHits; }
TXL_EVENT(obj_bystander3, Collision_7) { ++Collisions().bystanderHits; }
TXL_EVENT(obj_bystander4, Collision_8) { ++Collisions().bystanderHits; }
TXL_EVENT(obj_bystander5, Collision_9) { ++Collisions().bystanderHits; }
TXL_EVENT(obj_bystander6, Collision_3) { ++Collisions().bystanderHits; }
// Moves by the asked push during its step, after the frame saved the previous position.
TXL_EVENT(obj_hitter, Step_0) {
    CInstance* i = self.AsInstance();
    i->SetPosition(i->m_x + Collisions().push, i->m_y);
    Collisions().push = 0;
}
TXL_EVENT(obj_target, Step_0) {}
TXL_EVENT(obj_wall, Step_0) {}

TXL_EVENT(obj_hitter, Other_10) {
    CollisionLog& log = Collisions();
    log.placeMeeting = bi::place_meeting({log.qx, log.qy, int(kTarget)}).Real();
    log.placeFree = bi::place_free({log.qx, log.qy}).Real();
    log.positionMeeting = bi::position_meeting({log.qx, log.qy, -3}).Real();
    log.distanceToObject = bi::distance_to_object(int(kTarget)).Real();
    log.distanceToPoint = bi::distance_to_point({log.qx, log.qy}).Real();
}
