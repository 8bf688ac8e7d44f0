// The wind-up walker: it walks slowly, turns back at walls but walks off ledges, and on the ground
// turns toward the player every 60 steps. Fireballs do not hurt it. Stomped it winds down into its
// carried form; killed it bursts into five pieces.
#include "Walkers_Shared.h"
#include "Windup_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kWalk = 0.5;
constexpr int kFirstLook = 2, kLookEvery = 60;
constexpr int kShotsPassOff = 1, kStompable = 0, kTongueTooBig = 2;
constexpr int kHorizontalMove = 3, kVerticalMove = 4;

// Toward the first player, to the right when level with it; left when there is none.
void FacePlayer(txl::Instance self) { self.hspeed = walkers::PlayerRightOf(self) ? kWalk : -kWalk; }
}  // namespace

TXL_EVENT(obj_mechaturtek, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = kShotsPassOff;
          self[v::stomp] = kStompable;
          self[v::edible] = kTongueTooBig;
    L(3); self.image_speed = 0.3;
    L(4); self.alarm[10] = kFirstLook;
}

// The first look; a walker its creator already set moving keeps its way.
TXL_EVENT(obj_mechaturtek, Alarm_10) {
    L(1); if (self.hspeed == 0) FacePlayer(self);
    L(2); self.alarm[11] = kLookEvery;
}

// Only a walker on the ground turns; the period runs on regardless.
TXL_EVENT(obj_mechaturtek, Alarm_11) {
    L(1); if (self.hspeed != 0 && self.gravity == 0) FacePlayer(self);
    L(2); self.alarm[11] = kLookEvery;
}

// The actor's moves alone: no turning at other enemies or ledges, no slopes, no water test.
TXL_EVENT(obj_mechaturtek, Step_0) {
    L(1); bi::event_user(kHorizontalMove);
    L(2); bi::event_user(kVerticalMove);
    L(3); walkers::FaceBySpeed(self);
}

TXL_EVENT(obj_mechaturtek, Draw_0) { walkers::CommonDraw(self); }

// User event 0: killed, five pieces of the debris' own picture.
TXL_EVENT(obj_mechaturtek, Other_10) { windup::BurstIntoPieces(self, nullptr); }

// User event 1: stomped, wound down where it stood, facing its way.
TXL_EVENT(obj_mechaturtek, Other_11) {
    L(1); Value held = scr::instance_create({self.x, self.y, obj::obj_mechaturtek_held});
    L(2); TXL_WITH(held) self[v::dir] = other[v::xscale];
    L(3); bi::instance_destroy();
}
