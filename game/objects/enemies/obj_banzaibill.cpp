// The giant bullet: the plain bullet's flight, phases, stomp and drawing, without its trail or its
// effect on the arrow flyer, facing the way it flies and removed only 32 pixels out of view. A
// spinner spares it.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kCorpseSprite = 153;
constexpr double kMargin = 32;
}  // namespace

TXL_EVENT(obj_banzaibill, Create_0) {
    L(1); bi::event_inherited();
    L(2); ProjectileFlags(self, 3, 2, kCorpseSprite);
    L(3); self.image_speed = 0;
}

// Not the parent's Step. A speed of 0 keeps the facing it had.
TXL_EVENT(obj_banzaibill, Step_0) {
    L(1); LeaveLauncher(self);
    L(2); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
    L(3); RemoveOutsideView(self, kMargin);
}

TXL_EVENT(obj_banzaibill, Other_11) { L(1); walkers::StompRemoval(self); }

TXL_EVENT(obj_banzaibill, Draw_0) { L(1); FacingDraw(self); }
