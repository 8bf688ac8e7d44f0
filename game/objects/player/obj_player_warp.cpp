// The player travelling through a pipe. Going in, it slides into the pipe until its alarm 0 hands
// the player over to the exit; coming out (made by the exit node, still and ready), it waits 32
// steps, slides out and gives the player back once its four corners are clear of solid terrain.
#include "Scripted_Players.h"

namespace sp = scripted;

namespace {
constexpr int kPipeUp = 90, kPipeDown = 270;
// Pixels a step along a vertical pipe and along a horizontal one.
constexpr double kVerticalSpeed = 1, kHorizontalSpeed = 0.5;
constexpr double kWalkSpeed = 0.15;
// A character that comes out of a pipe a form smaller.
constexpr int kShrinkingCharacter = 2, kFireForm = 2, kBigForm = 1;

// The four corner points, in order, the test stopping at the first that meets solid terrain.
bool Clear(txl::Instance self) {
    const Value left = self.x - 8, right = self.x + 7, top = self.bbox_top, bottom = self.bbox_bottom;
    const Value* corners[][2] = {{&left, &top}, {&right, &top}, {&left, &bottom}, {&right, &bottom}};
    for (const auto& corner : corners)
        if (bi::collision_point({*corner[0], *corner[1], obj::obj_solid, false, false}).Truthy()) return false;
    return true;
}
}  // namespace

TXL_EVENT(obj_player_warp, Create_0) {
    L(1); self[v::destination] = sp::kNoone;
    L(2); self[v::exit_dir] = 0;
    L(3); self[v::exit_id] = -1;
    L(4); self[v::ready] = 0;
    L(5); self[v::canmove] = 1;
    L(6); sp::StartCarrying(self);
    L(7); self.alarm[2] = 1;
}

// The hand-over going in: the exit globals, then the destination room, or this room's exit node.
TXL_EVENT(obj_player_warp, Alarm_0) {
    L(1); G[v::player] = self[sp::kChar];
    L(2); G[v::postchange] = 1;
    L(3); G[v::exit_dir] = self[v::exit_dir];
    L(4); G[v::exit_id] = self[v::exit_id];
    L(5); if (!(self[v::destination] == sp::kNoone)) bi::room_goto(self[v::destination]);
          else sp::ExitHere(self);
}

// Coming out: the wait is over.
TXL_EVENT(obj_player_warp, Alarm_1) {
    L(1); scr::audio_stop_play_sound({sp::kPipeSound, 0, false});
    L(2); self[v::canmove] = 1;
}

TXL_EVENT(obj_player_warp, Alarm_2) { L(1); self.alarm[2] = player::StarFlash(self); }

TXL_EVENT(obj_player_warp, Step_0) {
    L(1); if (self[v::ready] == 1 && Clear(self)) {
              L(2); const Value made = sp::CreatePlayer(self.x, self.y);
                    TXL_WITH(made) {
                        self[v::xscale] = other.image_xscale;
                        self[v::isflashing] = other[v::isflashing];
                    }
              L(3); if (self[sp::kChar] == kShrinkingCharacter && G[v::powerup] == kFireForm) G[v::powerup] = kBigForm;
              L(4); bi::instance_destroy();
          }
    L(5); if (self[v::canmove] == 1)
              self.speed = self.direction == kPipeUp || self.direction == kPipeDown ? kVerticalSpeed : kHorizontalSpeed;
    L(6); if (self.hspeed > 0) self.image_xscale = 1;
          else if (self.hspeed < 0) self.image_xscale = -1;
}

// Up or down the pipe the front-facing spin frame, held; along it the walk (or carry), stepping.
TXL_EVENT(obj_player_warp, Step_2) {
    L(1); if (self.vspeed != 0) {
              self.sprite_index = scr::player_spin();
              self.image_speed = 0;
              self.image_index = 1;
          } else {
              L(2); self.image_speed = kWalkSpeed;
                    self.sprite_index = self[v::holding] != 0 ? scr::player_hold2() : scr::player_walk();
          }
}

// On the position (not below it): the item behind the pose along the pipe, in front of it up or
// down; the cape only while moving, behind the spin frame or over the walk.
TXL_EVENT(obj_player_warp, Draw_0) {
    const bool vertical = self.vspeed != 0;
    const bool cape = self[v::canmove] == 1 && G[v::powerup] >= sp::kCapeForm;
    const auto at = [&](const Value& sprite, const Value& frame) {
        bi::draw_sprite_ext({sprite, frame, bi::round(self.x), bi::round(self.y), self.image_xscale, 1, 0, sp::kWhite, 1});
    };
    L(1); if (self[v::holding] == 1 && !vertical) sp::DrawCarried(self, 10, 2, 4);
    L(2); scr::player_set_palette(self.id);
    L(3); if (vertical && cape) at(sp::kCapeSpin, 1);
    L(4); at(self.sprite_index, -1);
    L(5); if (!vertical && cape) at(sp::kCapeWalk, -1);
    L(6); scr::pal_swap_reset();
    L(7); if (self[v::holding] == 1 && vertical) sp::DrawCarried(self, 0, 2, 4);
}
