// The plain bullet a blaster fires: it flies straight at the speed its launcher gives it, trails
// smoke, is drawn behind the launcher until it has left the launcher's block, and goes once it is
// 16 pixels out of view. A boss of the arrow flyer's kind that it touches dies; the bullet flies on.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kCorpseSprite = 284, kTrailSprite = 1318, kTrailSpriteRare = 1312;
constexpr int kBossHitSound = 116;
constexpr int kBossKilled = 0;
constexpr double kMargin = 16;
}  // namespace

TXL_EVENT(obj_bulletshot, Create_0) {
    L(1); bi::event_inherited();
    L(2); ProjectileFlags(self, 1, 0, kCorpseSprite);
    L(3); self.alarm[1] = bi::random_range({2, 35});
    L(4); self.image_speed = 0;
}

// The trail keeps its rhythm at every graphics level; only the puffs need the higher ones.
TXL_EVENT(obj_bulletshot, Alarm_1) {
    L(1); if (G[v::graphiclevel] >= 2) {
              const Value puff =
                  bi::instance_create_depth({self.x, self.y + txl::BuiltinGlobal(v::sprite_height) / 2, self.depth + 1, obj::obj_smoke});
              txl::Instance smoke = txl::Of(puff);
              smoke.image_blend = enemies::kGrey;
              smoke.sprite_index = scr::choose_weighted({kTrailSprite, 3, kTrailSpriteRare, 1});
          }
    L(2); self.alarm[1] = bi::random_range({2, 35});
}

// Not the parent's Step: no gravity, no terrain; the motion is its own speed alone.
TXL_EVENT(obj_bulletshot, Step_0) {
    L(1); LeaveLauncher(self);
    L(2); RemoveOutsideView(self, kMargin);
}

TXL_COLLISION(obj_bulletshot, obj_bunbun) {
    L(1); scr::audio_stop_play_sound({kBossHitSound, 0, false});
    L(2); TXL_WITH(other.id) bi::event_user(kBossKilled);
}

TXL_EVENT(obj_bulletshot, Other_11) { L(1); walkers::StompRemoval(self); }

TXL_EVENT(obj_bulletshot, Draw_0) { L(1); FacingDraw(self); }
