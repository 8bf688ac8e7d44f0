// The laser mech's laser: from the muzzle it grows 4 pixels a step the way its mech faces until
// its head meets a solid, a slope's exact mask or passes 16 pixels beyond the view; then it stays
// 60 steps and hands the mech its cool-down. Every step it hurts a player in its 8-pixel band. It
// goes at once, touching nothing, when its mech is gone.
#include "Enemies_Shared.h"

namespace {
constexpr double kGrow = 4, kPastView = 16, kBand = 4, kBodyHalf = 8, kFlareDrop = 8;
constexpr int kStaysFor = 60, kCoolDown = 30, kHurt = 0;
constexpr int kBody = 1567, kFlare = 1566;
constexpr int kViewX = 0, kViewW = 2;

// The head is free: no solid box, no exact slope mask at it, and not yet `beyond` the view edge.
bool HeadFree(txl::Instance self) {
    return !bi::collision_point({self.x, self.y, obj::obj_solid, false, false}).Truthy() &&
           !bi::collision_point({self.x, self.y, obj::obj_slopeparent, true, false}).Truthy();
}
Value ViewEdge(bool right) {
    const Value view = txl::BuiltinGlobal(v::view_current);
    const Value left = scr::__view_get({kViewX, view});
    return right ? left + scr::__view_get({kViewW, view}) + kPastView : left - kPastView;
}
}  // namespace

TXL_EVENT(obj_zappaturtek_laser, Create_0) {
    L(1); self.image_speed = 0.3;
          self[v::beam] = 0;
          self[v::length] = 0;
}

// Its time is up: the mech's cool-down, and it goes.
TXL_EVENT(obj_zappaturtek_laser, Alarm_0) {
    L(1); if (bi::instance_exists(self[v::parent]).Truthy()) txl::Of(self[v::parent]).alarm[5] = kCoolDown;
          bi::instance_destroy();
}

TXL_EVENT(obj_zappaturtek_laser, Step_0) {
    L(1); if (!bi::instance_exists(self[v::parent]).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(2); if (self[v::beam] == 0) {
              const Value way = txl::Of(self[v::parent])[v::xscale];
              if (way != 0) {
                  const bool right = way > 0;
                  const bool open = right ? !(self.x > ViewEdge(true)) : !(self.x < ViewEdge(false));
                  if (HeadFree(self) && open) {
                      self.x += right ? kGrow : -kGrow;
                      self[v::length] += right ? kGrow : -kGrow;
                  } else {
                      bi::move_snap({kGrow, 1});
                      self[v::beam] = 1;
                      self.alarm[0] = kStaysFor;
                  }
              }
          }
    L(3); self[v::player] = bi::collision_rectangle({self.xstart, self.y - kBand, self.xstart + self[v::length], self.y + kBand,
                                                     obj::obj_playerparent, false, false});
          if (bi::instance_exists(self[v::player]).Truthy()) TXL_WITH(self[v::player]) bi::event_user(kHurt);
}

// The body tiled over the band from the muzzle to the head, a flare at each end; nothing without
// its mech.
TXL_EVENT(obj_zappaturtek_laser, Draw_0) {
    L(1); if (!bi::instance_exists(self[v::parent]).Truthy()) return;
          const txl::Instance mech = txl::Of(self[v::parent]);
          const Value top = self.ystart - kBodyHalf, bottom = self.ystart + kBodyHalf;
          if (mech[v::xscale] == 1) {
              scr::draw_sprite_tiled_area_ext({kBody, -1, self.xstart, top, self.xstart, top, self.xstart + self[v::length], bottom,
                                               enemies::kWhite, 1});
          } else if (mech[v::xscale] == -1) {
              scr::draw_sprite_tiled_area_ext({kBody, -1, self.xstart, top, self.x, top, self.xstart, bottom, enemies::kWhite, 1});
          } else {
              return;
          }
    L(2); bi::draw_sprite({kFlare, -1, self.xstart, mech.y + kFlareDrop});
          bi::draw_sprite({kFlare, -1, self.x, mech.y + kFlareDrop});
}
