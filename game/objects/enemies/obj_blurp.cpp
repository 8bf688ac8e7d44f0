// The small fish: straight along at half a pixel a step, bobbing about its creation height; walls
// and floors do not stop it.
#include "Fish_Shared.h"

using namespace fish;

namespace {
constexpr int kBlurpCorpse = 222;
constexpr double kBob = 0.0125, kBobStart = 0.25;
}  // namespace

TXL_EVENT(obj_blurp, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self[v::deathsprite] = kBlurpCorpse;
          self[v::swimming] = 1;
          self.image_speed = kSwimAnimation;
          self.alarm[10] = 2;
}

// After the parent has chosen the swim direction, the bob starts downwards.
TXL_EVENT(obj_blurp, Alarm_10) {
    L(1); bi::event_inherited();
    L(2); self.vspeed = kBobStart;
}

// Not the parents' Step: only facing and bobbing.
TXL_EVENT(obj_blurp, Step_0) {
    L(1); FaceBySpeed(self);
    L(2); if (self.y > self.ystart) self.vspeed = self.vspeed - kBob;
          else if (self.y < self.ystart) self.vspeed = self.vspeed + kBob;
}

// Killed: the corpse goes on animating from the frame the fish showed.
TXL_EVENT(obj_blurp, Other_10) {
    L(1); bi::event_inherited();
    L(2); txl::Instance corpse = txl::Of(self[v::imdead]);
          corpse.image_speed = kSwimAnimation;
          corpse.image_index = self.image_index;
}

TXL_EVENT(obj_blurp, Draw_0) { L(1); walkers::CommonDraw(self); }
