// The blue track platform: it rests until a player stands on it, then runs as a track platform;
// each time it finds no marker to go by it warns three times, vanishes in smoke and comes back at
// its start to wait again.
#include "Platforms_Shared.h"
#include "Tracks_Shared.h"

using namespace platforms;

namespace {
constexpr int kWarningSprite = 1144, kPuffSprite = 1314;
constexpr int kWarningSound = 10, kVanishSound = 32;
constexpr int kFirstWarning = 60, kBetweenWarnings = 30;
enum Ready { kWaiting = 0, kRunning = 1, kBreaking = 2 };

void Puff(const Value& x, const Value& y) {
    txl::Instance self{nullptr};
    TXL_WITH(scr::instance_create({x, y, obj::obj_smoke})) self.sprite_index = kPuffSprite;
}
}  // namespace

TXL_EVENT(obj_platform_track_blue, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::loops] = 2;
          self[v::prevspd] = 0;
          self[v::prevmotion] = 0;
          self[v::ready] = kWaiting;
}

// The first warning's start.
TXL_EVENT(obj_platform_track_blue, Alarm_0) {
    L(1); scr::audio_stop_play_sound({kWarningSound, 0, false});
    L(2); self.image_speed = 0.15;
          self.image_index = 0;
}

// Gone in smoke, a fresh one waiting at the start with a puff of its own.
TXL_EVENT(obj_platform_track_blue, Alarm_1) {
    L(1); scr::audio_stop_play_sound({kVanishSound, 0, false});
    L(2); TXL_WITH(scr::instance_create({self.xstart, self.ystart, obj::obj_platform_track_blue}))
              Puff(self.x + 16, self.y + 16);
    L(3); Puff(self.x + 16, self.y + 16);
    L(4); bi::instance_destroy();
}

// No marker to go by: the break-up starts where it stands, its speed as it was.
TXL_EVENT(obj_platform_track_blue, Alarm_10) {
    L(1); if (G[v::onoff_block] != 0) {
              self.alarm[10] = 1;
              return;
          }
    L(2); if (const double d = TrackMarkerDirection(self); d >= 0) {
              self.direction = d;
              self.speed = 1;
              return;
          }
    L(3); self.sprite_index = kWarningSprite;
          self.alarm[0] = kFirstWarning;
          self[v::ready] = kBreaking;
}

// A rider sets it off while the switch lets it; only a running platform answers the switch.
TXL_EVENT(obj_platform_track_blue, Step_2) {
    L(1); bi::event_inherited();
    L(2); if (self[v::ready] == kWaiting) {
              if (G[v::onoff_block] != 0) return;
              const Value found = bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right,
                                                           self.bbox_top + 4, obj::obj_playerparent, false, false});
              if (!found.Truthy()) return;
              txl::Instance player = txl::Of(bi::instance_find({obj::obj_playerparent, 0}));
              if (!(player.bbox_bottom < self.yprevious + 5)) return;
              if (player[v::state] == kCapeFlight) return;
              self[v::ready] = kRunning;
              self.alarm[10] = 2;
              return;
          }
          if (self[v::ready] == kBreaking) return;
    L(3); TrackSwitch(self);
}

// Each warning ends on frame 0; after the third the platform vanishes.
TXL_EVENT(obj_platform_track_blue, Other_7) {
    L(1); if (self.sprite_index != kWarningSprite) return;
          self.image_speed = 0;
          self.image_index = 0;
          if (self[v::loops] == 0) {
              self.alarm[1] = kBetweenWarnings;
          } else {
              self.alarm[0] = kBetweenWarnings;
              self[v::loops] -= 1;
          }
}

TXL_COLLISION(obj_platform_track_blue, obj_endmarker) { L(1); TrackEndMarker(self); }
