// The star coin: one of the few a level hides, known by its index within the level. Taken, it
// stays taken for the visit (and for good once the level is cleared, when it shows its
// collected-earlier look); taking it throws it up to burst in sparkles and slides the star-coin row
// of the heads-up display in and out.
#include "Coins_Shared.h"
#include "Star_Shared.h"
#include "Names.h"
#include "Facade.h"

#include <string>

using namespace items;

namespace {
inline constexpr const char* kStarCoinEarlier = "spr_starcoin_earlier";
constexpr int kNoone = -4;
constexpr int kConfirmed = 3, kTakenNow = 1;
constexpr int kSparkleEvery = 8, kFirstSparkle = 7, kHudShow = 240, kSlide = 60, kSlideOutDelay = 180;
constexpr int kTutorialRowWidth = 56, kCoinWidth = 16, kRowMargin = 8;
constexpr int kLightColour = 0x00D8F8;  // (248, 216, 0) as the engine packs it

// An index into the records (a coin's, a level's) is checked as the runtime checks an array's: one
// beyond them is reported, never followed.
void CheckIndex(const Value& records, const Value& index) {
    const Value size = bi::array_length(records);
    if (index < 0 || index >= size) {
        const std::string text = "index out of bounds request " + std::to_string(index.Int()) + " maximum size is " +
                                 std::to_string(size.Int());
        bi::show_error({text.c_str(), true});
    }
}

// The coin's record: `sc`'s map of its index, under the current level.
Value State(txl::Instance self) {
    CheckIndex(G[v::sc], self[v::type]);
    return bi::ds_map_find_value({G[v::sc][self[v::type]], G[v::level]});
}

Value RingSparkle(const Value& x, const Value& y, const Value& speed, const Value& direction) {
    const Value puff = scr::instance_create({x, y, obj::obj_smoke});
    txl::Of(puff).sprite_index = AssetNamed(kSparkleSprite);
    txl::Of(puff).image_speed = 0.1;
    txl::Instance self{nullptr};
    TXL_WITH(puff) bi::motion_set({direction, speed});
    return puff;
}

// The throw and the row of the heads-up display, `width` wide, sliding in and, 180 steps on, out.
void Throw(txl::Instance self, const Value& width) {
    self.depth = -2;
    self.vspeed = -4;
    self.gravity = 0.2;
    self.image_speed = 0.8;
    TXL_WITH(Value(obj::obj_hud)) {
        self[v::starcoin_show] = true;
        scr::TweenFire({self, G[v::EaseOutQuint], 0, 0, 0, kSlide, "starcoin_x", -width, 0});
        scr::TweenFire({self, G[v::EaseInQuint], 0, 0, kSlideOutDelay, kSlide, "starcoin_x", 0, -width});
        self.alarm[4] = kHudShow;
    }
}

// Taken: the sound always; a coin taken before goes at once, any other is recorded and thrown.
void Collect(txl::Instance self) {
    L(1); if (self[v::ready] != 0) return;
    L(2); bi::event_user(0);
    L(3); if (G[v::tutorial] == false) {
              L(4); const Value state = State(self);
                    if (state == kConfirmed) {
                        bi::instance_destroy();
                    } else {
                        if (state == 0) bi::ds_map_replace({G[v::sc][self[v::type]], G[v::level], kTakenNow});
                        CheckIndex(G[v::maxscoin], G[v::level]);
                        Throw(self, Value(G[v::maxscoin][G[v::level]]) * kCoinWidth + kRowMargin);
                    }
          } else {
              L(5); CheckIndex(G[v::tcoin], self[v::type]);
                    const Value state = G[v::tcoin][self[v::type]];
                    if (state == 1) {
                        bi::instance_destroy();
                    } else {
                        if (state == 0) G[v::tcoin][self[v::type]] = 1;
                        Throw(self, kTutorialRowWidth);
                    }
          }
    L(6); self[v::ready] = 1;
}
}  // namespace

TXL_EVENT(obj_starcoin, Create_0) {
    L(1); self[v::type] = 0;
          self.image_speed = 0.3;
          self[v::ready] = 0;
          self.alarm[0] = 2;
    L(2); if (bi::instance_exists(obj::obj_lightcontrol).Truthy()) {
              self[v::mylight] = scr::instance_create({0, 0, obj::obj_light_npc});
              txl::Instance light = txl::Of(self[v::mylight]);
              light[v::target] = self.id;
              light[v::radius] = 32;
              light[v::xoffset] = 16;
              light[v::yoffset] = 16;
              light.image_blend = kLightColour;
          } else {
              self[v::mylight] = kNoone;
          }
}

TXL_EVENT(obj_starcoin, Destroy_0) {
    L(1); if (!(self[v::mylight] == kNoone)) TXL_WITH(self[v::mylight]) bi::instance_destroy();
}

// Two steps in, once the room has set its index: taken this visit, gone; taken for good, the
// collected-earlier look; else it sparkles.
TXL_EVENT(obj_starcoin, Alarm_0) {
    L(1); const Value state = State(self);
    L(2); if (state > 0 && state < kConfirmed) bi::instance_destroy();
          else if (state >= kConfirmed) self.sprite_index = AssetNamed(kStarCoinEarlier);
          else self.alarm[1] = kFirstSparkle;
}

TXL_EVENT(obj_starcoin, Alarm_1) {
    L(1); self.alarm[1] = kSparkleEvery;
    L(2); const Value puff = bi::instance_create_depth({self.x + bi::random(32), self.y + bi::random(32), self.depth - 1,
                                                        obj::obj_smoke});
          txl::Of(puff).sprite_index = AssetNamed(kSparkleSprite);
          txl::Of(puff).image_speed = 0.1;
}

// The thrown coin bursts in two rings of sparkles once it falls back below its start.
TXL_EVENT(obj_starcoin, Step_0) {
    L(1); const Value far = bi::instance_furthest({self.x, self.y, obj::obj_playerparent});
          if (far != kNoone) bi::audio_listener_position({txl::Of(far).x, txl::Of(far).y, 0});
    L(2); if (self.vspeed > 0 && self.y > self.ystart) {
              for (int k = 0; k < 8; ++k) RingSparkle(self.x + 16, self.y + 16, 0.5, 45 * k);
              for (int k = 0; k < 8; ++k) RingSparkle(self.x + 16, self.y + 16, 1, 22.5 + 45 * k);
              bi::instance_destroy();
          }
}

TXL_COLLISION(obj_starcoin, obj_brick_throw_th) {
    L(1); if (txl::Of(other)[v::held] == 0 && txl::Of(other)[v::ready] == 1) Collect(self);
}

TXL_COLLISION(obj_starcoin, obj_playerparent) { Collect(self); }

TXL_COLLISION(obj_starcoin, obj_shell_kicked) { L(1); Collect(self); }

TXL_COLLISION(obj_starcoin, obj_worker_hat) {
    L(1); Collect(self);
    L(2); scr::instance_create({txl::Of(other).x, txl::Of(other).y, obj::obj_smoke});
    L(3); TXL_WITH(other) bi::instance_destroy();
}

TXL_COLLISION(obj_starcoin, obj_pavik_boomerang) { L(1); Collect(self); }

// The big coins' sound, heard about the coin.
TXL_EVENT(obj_starcoin, Other_10) {
    L(1); scr::audio_stop_play_sound_at({AssetNamed(kBigCoinSound), self.x, self.y, 96, 48, 2, 0, false});
}
