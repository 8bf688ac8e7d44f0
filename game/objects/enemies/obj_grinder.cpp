// The rolling grinder: a saw blade that rolls along the ground at 1.5 towards the player, falls
// where the ground ends, turns back at walls and grinds audibly while it is near the screen.
#include "Enemies_Shared.h"
#include "../actors/Actor_Vertical.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 545, kGrindSound = 44;
constexpr double kRoll = 1.5;
constexpr int kFirstListen = 7, kListenEvery = 4;
constexpr double kNearView = 16;
// The actor physics' vertical stage with the feet fixed 16 below the origin, no ground in a moving
// one-way platform and nothing of a carried object's landing.
constexpr actors::VerticalRules kGrinderVertical{.foot = 16, .movingPlatformsAreGround = false, .carried = false};
}  // namespace

TXL_EVENT(obj_grinder, Create_0) {
    L(1); bi::event_inherited();
          self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self.image_speed = 0.8;
          self[v::deathsprite] = kCorpseSprite;
          self.alarm[0] = kFirstListen;
          self.alarm[10] = 2;
}

// The grinding, started again whenever it has ended while the grinder is near the view; it never
// overlaps itself, whichever grinder started it.
TXL_EVENT(obj_grinder, Alarm_0) {
    L(1); self.alarm[0] = kListenEvery;
    L(2); if (!scr::outside_view({kNearView}).Truthy() && !bi::audio_is_playing(kGrindSound).Truthy())
              scr::audio_stop_play_sound({kGrindSound, 0, false});
}

// Rolls towards the first player (right when level, left with none) unless given a speed already.
TXL_EVENT(obj_grinder, Alarm_10) {
    L(1); if (self.hspeed != 0) return;
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x)
              self.hspeed = -kRoll;
          else
              self.hspeed = kRoll;
}

// The vertical move: the fall capped at 4 (1 in water), a ceiling stopping the rise; a moving
// one-way platform only catches it by the landing snap, never holds it as ground.
TXL_EVENT(obj_grinder, Other_14) { actors::VerticalMove(self, kGrinderVertical); }

// A pixel lower than its place, mirrored by its facing.
TXL_EVENT(obj_grinder, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                               kWhite, 1});
}
