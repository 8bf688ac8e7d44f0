// The fireballs' shared ends: the burst, the sizzle in a liquid and the view's edges.
#include "Player_Projectiles.h"

#include <string>

namespace player {
namespace {
// Ends fireballs that hit something, touch a liquid or leave the view, and sets the pace of one
// kind. PavikFireballStepEnd tests the liquid, then the view, then clears vertical motion, so
// PavikFireballPace sees a vertical speed only if something set it afterwards. Destroying an
// instance does not leave the running function, so the lines after it still execute.
constexpr int kSplashChocolate = 7703, kSplashPoison = 7704, kSplashLava = 7705, kChocolate = 7706, kPoison = 7707;
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3;
constexpr int kPavikViewMargin = 32;

Value View(int what) { return scr::__view_get({what, 0}); }
}  // namespace

void Burst(txl::Instance self) {
    L(1); PlayOnce(kBurstSound);
    L(2); Effect(self.x, self.y, kFirePuff);
    L(3); bi::instance_destroy();
}

bool SizzleInLiquid(txl::Instance self) {
    L(1); const Value liquid = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                        obj::obj_lava, false, false});
          if (liquid == kNoone) return false;
    L(2); PlayOnce(kSizzleSound);
    L(3); const Value cx = (self.bbox_left + self.bbox_right) / 2, cy = (self.bbox_top + self.bbox_bottom) / 2;
          Effect(cx, cy, kFirePuff);
    // Any liquid whose sprite is neither chocolate nor poison gets the lava splash.
    L(4); const Value kind = txl::Of(liquid).sprite_index;
          Effect(cx, cy - 8, kind == kChocolate ? kSplashChocolate : kind == kPoison ? kSplashPoison : kSplashLava);
    L(5); bi::instance_destroy();
    return true;
}

bool PastView(txl::Instance self, int margin) {
    L(1); const Value left = View(kViewX);
    // With left 200, width 400 and margin 32, x is out below 168 or above 632; exactly 632 is
    // still in.
    return self.x < left - margin || self.x > left + View(kViewW) + margin || self.y > View(kViewY) + View(kViewH) + margin;
}

void PavikFireballPace(txl::Instance self) {
    L(1); const double pace = self.vspeed == 0 ? 3 : 2.5;
          // A speed of -4 becomes -3, or -2.5 while moving vertically; zero stays zero.
          if (self.hspeed > 0) self.hspeed = pace;
          else if (self.hspeed < 0) self.hspeed = -pace;
    L(2); self.image_xscale = bi::sign(self.hspeed);
}

void PavikFireballStepEnd(txl::Instance self) {
    L(1); SizzleInLiquid(self);
    L(2); if (PastView(self, kPavikViewMargin)) bi::instance_destroy();
    // Gravity is cleared too, or the engine would add it to vspeed on the next move.
    L(3); self.gravity = 0;
          self.vspeed = 0;
}

Value PlayerFacing() {
    L(1); if (bi::instance_number(obj::obj_playerparent) == 0) {
              const std::string text = "Unable to find any instance for object index '" +
                                       std::to_string(obj::obj_playerparent) + "' name 'obj_playerparent'";
              bi::show_error({text.c_str(), true});
              return 1;
          }
    L(2); return txl::Of(obj::obj_playerparent)[v::xscale];
}
}  // namespace player
