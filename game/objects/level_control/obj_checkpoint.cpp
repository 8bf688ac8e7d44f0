// One 16-pixel piece of a checkpoint post. It works out once whether it is the top, a middle or
// the bottom piece (on a one-way platform always a middle one), animates that piece's four frames
// and drives the front post it makes two steps in.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace level_control;

namespace {
constexpr int kTopPiece = 0, kMiddlePiece = 4, kBottomPiece = 8;
constexpr int kFrames = 4;
constexpr double kAnimSpeed = 0.15;

void Piece(txl::Instance self, int first) {
    self[v::anim] = first;
    self[v::anim_st] = first;
}
}  // namespace

TXL_EVENT(obj_checkpoint, Create_0) {
    L(1); self.image_speed = 0;
          self[v::pole] = kNoone;
          self.alarm[0] = 2;
    L(2); if (bi::position_meeting({self.x, self.y + 16, obj::obj_semisolid}).Truthy())
              Piece(self, kMiddlePiece);
          else if (bi::position_meeting({self.x, self.y + 16, obj::obj_checkpoint}).Truthy())
              Piece(self, bi::position_meeting({self.x, self.y - 1, obj::obj_checkpoint}).Truthy() ? kMiddlePiece : kTopPiece);
          else
              Piece(self, kBottomPiece);
}

TXL_EVENT(obj_checkpoint, Alarm_0) {
    L(1); self[v::pole] = scr::instance_create({self.x + 16, self.y, obj::obj_checkpoint_front});
    L(2); txl::Of(self[v::pole]).image_index = self[v::anim_st];
}

// The post shows the frame from before this step's advance; a set wraps back to its first frame.
TXL_EVENT(obj_checkpoint, Step_2) {
    L(1); if (!(self[v::pole] == kNoone)) txl::Of(self[v::pole])[v::anim] = self[v::anim];
    L(2); self[v::anim] = self[v::anim] + kAnimSpeed;
    L(3); if (self[v::anim] > self[v::anim_st] + kFrames) self[v::anim] = self[v::anim_st];
}

TXL_EVENT(obj_checkpoint, Draw_0) { L(1); bi::draw_sprite({self.sprite_index, self[v::anim], self.x, self.y}); }
