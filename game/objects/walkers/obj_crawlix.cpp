// The crawlix: a caterpillar head walking like other enemies, its segments placed on the path it
// walked. The first stomp knocks its flower off and stuns it; then it chases the player, faster.
// A kill takes the whole chain.
#include "Crawlix_Shared.h"

using namespace walkers;

namespace {
constexpr int kFlowerSprite = 1537;
constexpr int kFirstStompSound = 73, kLateComboSound = 79, kLaterStompSound = 114;
constexpr int kStun = 65, kChaseEvery = 40, kFlashEvery = 2, kLastColour = 8;
constexpr int kOtherEvent = 7, kLedgeTurn = 16;
constexpr double kAngryAnimation = 0.27, kChaseSpeed = 1;

// The history entry the segment stands on.
Value PathX(txl::Instance self) { return self[v::oldx][self[v::i] * self[v::closeness]]; }
Value PathY(txl::Instance self) { return self[v::oldy][self[v::i] * self[v::closeness]]; }

// The pop-up's step past a combo of 6: 9, 10, 11, then 12 for all beyond.
int LateComboStep(const Value& combo) {
    if (combo == 7) return 9;
    if (combo == 8) return 10;
    if (combo == 9) return 11;
    return 12;
}
}  // namespace

TXL_EVENT(obj_crawlix, Create_0) {
    L(1); bi::event_inherited();
    BuildChain(self, {.members = 5, .history = 85});
}

TXL_EVENT(obj_crawlix, Destroy_0) {
    L(1); for (self[v::i] = 1; self[v::i] < self[v::seg]; self[v::i] += 1)
              TXL_WITH(self[v::mybody][self[v::i]]) bi::instance_destroy();
}

// The chase: turned toward the first player when walking away from him, again 40 steps on; with
// no player, again next step. Either way faster and angry, the segments animating with it.
TXL_EVENT(obj_crawlix, Alarm_1) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              txl::Instance player = txl::Of(obj::obj_playerparent);
              L(2); if (player.x < self.x && self.hspeed > 0) {
                        self.hspeed = -kChaseSpeed;
                    } else {
                        L(3); if (player.x > self.x && self.hspeed < 0) self.hspeed = kChaseSpeed;
                    }
              L(4); self.alarm[1] = kChaseEvery;
          } else {
              L(5); self.alarm[1] = 1;
          }
    L(6); self.image_speed = kAngryAnimation;
          self.speed = kChaseSpeed;
          self[v::state] = kCrawlixAngryState;
          for (self[v::i] = 1; self[v::i] < self[v::seg]; self[v::i] += 1) {
              const Value segment = self[v::mybody][self[v::i]];
              if (StillThere(segment)) txl::Of(segment).image_speed = kAngryAnimation;
          }
}

// The flashing: the next palette every 2 steps while stunned, 1 to 8 and round to 0; after, none.
TXL_EVENT(obj_crawlix, Alarm_2) {
    L(1); if (self[v::state] == kCrawlixStunned) {
              L(2); self.alarm[2] = kFlashEvery;
              L(3); self[v::color] += 1;
              L(4); if (self[v::color] > kLastColour) self[v::color] = 0;
          } else {
              L(5); self[v::color] = 0;
          }
}

// Begin step: segments woken; while moving, each stands where the head stood i * closeness moving
// steps ago, and the history moves on by the head's place at the start of this step.
TXL_EVENT(obj_crawlix, Step_1) {
    L(1); for (self[v::i] = 1; self[v::i] < self[v::seg]; self[v::i] += 1) {
              const Value segment = self[v::mybody][self[v::i]];
              if (!bi::instance_exists(segment).Truthy()) bi::instance_activate_object(segment);
          }
    L(2); if (self.speed == 0) return;
    L(3); for (self[v::i] = 1; self[v::i] < self[v::seg]; self[v::i] += 1) {
              const Value segment = self[v::mybody][self[v::i]];
              if (!StillThere(segment)) continue;
              txl::Of(segment).x = PathX(self);
              txl::Of(segment).y = PathY(self);
          }
    L(4); self[v::oldx][0] = self.x;
          self[v::oldy][0] = self.y;
    L(5); for (self[v::i] = self[v::amount_previous]; self[v::i] >= 1; self[v::i] -= 1) {
              self[v::oldx][self[v::i]] = self[v::oldx][self[v::i] - 1];
              self[v::oldy][self[v::i]] = self[v::oldy][self[v::i] - 1];
          }
}

// The parent's step moves it and turns it at enemies; then the ledges; then the facing.
TXL_EVENT(obj_crawlix, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(6);
    L(3); FaceBySpeed(self);
}

// User event 0: killed, with its 4 segments falling after the corpse.
TXL_EVENT(obj_crawlix, Other_10) { CrawlixDeath(self, 4); }

// User event 1: stomped, by the player or through a segment (other is the stomper). The first
// stomp pays the stomper's combo (the pop-up by the first player's), drops the flower and stuns
// it, the segments closing up to half distance; later ones only sound.
TXL_EVENT(obj_crawlix, Other_11) {
    L(1); if (self[v::state] != kCrawlixCalmState) {
              scr::audio_stop_play_sound({kLaterStompSound, 0, false});
              return;
          }
    L(2); const Value combo = other[v::hitcombo];
          const Value popupX = (self.bbox_left + self.bbox_right) / 2 - 8;
    L(3); if (combo <= 6) {
              L(4); if (combo == 0) {
                        scr::audio_stop_play_sound({kFirstStompSound, 0, false});
                    } else {
                        const Value sound = bi::asset_get_index(Value("snd_kick") + bi::string(combo + 2));
                        if (sound > -1) scr::audio_stop_play_sound({sound, 0, false});
                    }
              L(5); Popup(self, popupX, self.bbox_top, txl::Of(obj::obj_playerparent)[v::hitcombo] + 2);
          } else {
              L(6); scr::audio_stop_play_sound({kLateComboSound, 0, false});
                    Popup(self, popupX, self.bbox_top, LateComboStep(combo));
          }
    L(7); other[v::hitcombo] += 1;
    L(8); const Value flower = scr::instance_create({self.x, self.y, obj::obj_enemy_dead});
          TXL_WITH(flower) {
              self.sprite_index = kFlowerSprite;
              self.image_xscale = other[v::xscale];
              self.vspeed = -4;
          }
    L(9); self.speed = 0;
          self[v::state] = kCrawlixStunned;
          self[v::closeness] = 8;
          self.sprite_index = kCrawlixAngry;
          self.image_speed = 0;
    L(10); for (self[v::i] = 1; self[v::i] < self[v::seg]; self[v::i] += 1) {
               const Value segment = self[v::mybody][self[v::i]];
               if (!StillThere(segment)) continue;
               txl::Instance s = txl::Of(segment);
               s.x = PathX(self);
               s.y = PathY(self);
               s.image_speed = 0;
               s.sprite_index = kSegmentAngry;
           }
    // The long crawlix too: its 8 segments at half distance need entries up to 64.
    L(11); self[v::amount_previous] = 85;
           self.alarm[2] = 1;
           self.alarm[1] = kStun;
}

// User event 2: it turns at any enemy ahead, unless a crawlix segment lies there too.
TXL_EVENT(obj_crawlix, Other_12) {
    const auto ahead = [&](const Value& left, const Value& right, int32_t object) {
        return bi::collision_rectangle({left, self.bbox_top, right, self.bbox_bottom, object, false, true}).Truthy();
    };
    const auto turnAt = [&](const Value& left, const Value& right) {
        if (ahead(left, right, obj::obj_enemyparent) && !ahead(left, right, obj::obj_crawlix_body))
            self.hspeed = -Value(self.hspeed);
    };
    L(1); if (self.hspeed > 0) {
              turnAt(self.bbox_right, self.bbox_right + self.hspeed * 2);
          } else {
              // Walking left the band is the 2 * |hspeed| just inside its own left edge.
              L(2); if (self.hspeed < 0) turnAt(self.bbox_left - self.hspeed * 2, self.bbox_left);
          }
}

// User event 6: the enemy parent's turn at ledges; a turn while stunned puts the chase 40 off.
TXL_EVENT(obj_crawlix, Other_16) {
    const Value before = self.hspeed;
    L(1); bi::event_perform_object({obj::obj_enemyparent, kOtherEvent, kLedgeTurn});
    L(2); if (self.hspeed != before && self[v::state] == kCrawlixStunned) self.alarm[1] = kChaseEvery;
}

// Drawn a pixel above its place, flashing while stunned.
TXL_EVENT(obj_crawlix, Draw_0) { CrawlixDraw(self, self.id, 1); }
