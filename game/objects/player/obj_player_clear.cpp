// The player past the goal: it walks slowly on to the right while the level falls silent, turns
// what is on screen into score coins, counts the time left into the score and the goal bonus down,
// stands in its victory pose through the fireworks the time's last digit earns, and walks off
// while the goal curtain closes on it. Its parent's physics moves and lands it.
#include "Scripted_Players.h"

namespace sp = scripted;

namespace {
constexpr double kWalk = 0.324, kWalkOffGain = 0.0324, kWalkOffTop = 1.75;
constexpr int kTallyStart = 1015, kTallyLoop = 1014, kTallyEnd = 1013, kFireworkSound = 1005, kClearEnd = 1003;
// The HUD layout that counts no time.
constexpr int kNoTimeLayout = 4;
// Each unit of time left is worth this much, counted in fives while more than four are left.
constexpr int kPerUnit = 50, kBigTick = 5;
constexpr int kFireworkPoints = 500;
// Steps between tally ticks, bonus ticks, fireworks and closing checks.
constexpr int kTallyEvery = 2, kBonusEvery = 4, kFireworkEvery = 30, kCloseEvery = 60;
constexpr int kViewX = 0, kViewY = 1, kViewW = 2;
constexpr int kFadePosing = 2;

// An actor on screen, its own sprite's width the margin.
bool OnScreen(txl::Instance self) { return !scr::outside_view(bi::sprite_get_width(self.sprite_index)).Truthy(); }

// The actor becomes a score coin where it stood, in a puff.
void ToCoin(txl::Instance self) {
    L(1); scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2 - 8, self.y, obj::obj_enemy_score});
    L(2); const Value puff = scr::instance_create(
              {bi::round(self.bbox_left + self.bbox_right) / 2, bi::round(self.bbox_top + self.bbox_bottom) / 2, obj::obj_smoke});
          txl::Of(puff).sprite_index = sp::kPuff;
    L(3); bi::instance_destroy();
}

bool Carried(const Value& object, int parent) { return bi::object_is_ancestor({object, parent}).Truthy(); }

void AddScore(double points) { txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + points); }
}  // namespace

TXL_EVENT(obj_player_clear, Create_0) {
    L(1); TXL_WITH(Value(obj::obj_cape_fly)) bi::instance_destroy();
    L(2); if (bi::instance_exists(obj::obj_camera).Truthy()) TXL_WITH(Value(obj::obj_camera)) self[v::follow] = other.id;
    L(3); bi::audio_stop_sound(sp::kSwitchMusic);
          bi::audio_stop_sound(sp::kStarMusic);
          bi::audio_stop_sound(sp::kFloatSound);
    L(4); TXL_WITH(Value(obj::obj_levelcontrol)) {
              self.alarm[1] = 1;
              self.alarm[2] = -1;
              self.alarm[3] = -1;
              self.alarm[4] = -1;
          }
    // A level always has its gate; a room without one counts as the normal exit.
    L(5); G[v::clear] = bi::instance_exists(obj::obj_goal_gate).Truthy()
                            ? txl::Of(Value(obj::obj_goal_gate))[v::secret] + 1 : Value(1);
    L(6); self[v::anim] = 0;
          self[v::isflashing] = 0;
          self.hspeed = kWalk;
    L(7); G[v::checkpoint] = sp::kNoone;
          G[v::checkpointroom] = sp::kNoone;
          G[v::tavrostart] = 0;
          G[v::rank] = 1;
    L(8); ext::FMODTXS_Chan_StopChannel(G[v::achannel]);
    L(9); self[v::fireworks] = 0;
          self[sp::kChar] = 0;
          self[v::ready2] = 0;
          self[v::ready3] = 0;
          self[v::ready4] = 0;
    L(10); self.alarm[0] = 70;
           self.alarm[2] = 460;
           self.alarm[3] = 300;
           self.alarm[4] = 300;
           self.alarm[5] = 200;
    L(11); self[v::swimming] = false;
           self[v::slope] = false;
    L(12); TXL_WITH(Value(obj::obj_removeme)) {
               if (Value(self.visible).Truthy() && OnScreen(self)) ToCoin(self);
           }
    L(13); TXL_WITH(Value(obj::obj_physicsparent)) {
               if (OnScreen(self) && (Carried(self.object_index, obj::obj_holdparent) ||
                                      Carried(self.object_index, obj::obj_enemyparent) ||
                                      Carried(self.object_index, obj::obj_powerupparent)))
                   ToCoin(self);
           }
}

// The victory music, once; a time left ending in 6, 3 or 1 earns that many fireworks.
TXL_EVENT(obj_player_clear, Alarm_0) {
    L(1); scr::music_play({G[v::sound_victory], 0});
    L(2); const Value digit = G[v::time] - bi::floor(G[v::time] / 10) * 10;
          if (digit == 6 || digit == 3 || digit == 1) self[v::fireworks] = digit;
}

// The closing check: fireworks and time used up, the closing jingle and the walk-off may start.
TXL_EVENT(obj_player_clear, Alarm_1) {
    L(1); if (self[v::fireworks] == 0 && G[v::time] == 0) {
              scr::audio_stop_play_sound({kClearEnd, 0, false});
              self[v::ready2] = 0;
              self[v::ready3] = 1;
          } else {
              self.alarm[1] = kCloseEvery;
          }
}

// The stop: the victory pose, and the fireworks half a second later.
TXL_EVENT(obj_player_clear, Alarm_2) {
    L(1); self.hspeed = 0;
    L(2); self[v::ready2] = 1;
    L(3); self.alarm[1] = 100;
    L(4); if (self[v::fireworks] > 0) self.alarm[6] = kFireworkEvery;
}

// The time tally: fives while more than four are left, then ones; layout 4 drops the time unpaid.
TXL_EVENT(obj_player_clear, Alarm_3) {
    L(1); if (!(txl::Of(Value(obj::obj_controller))[v::hud_type] == kNoTimeLayout)) {
              if (G[v::time] > kBigTick - 1) {
                  self.alarm[3] = kTallyEvery;
                  AddScore(kBigTick * kPerUnit);
                  G[v::time] -= kBigTick;
              } else if (G[v::time] < kBigTick && G[v::time] > 0) {
                  self.alarm[3] = kTallyEvery;
                  AddScore(kPerUnit);
                  G[v::time] -= 1;
              }
              if (self[v::ready4] == 0) self[v::ready4] = 1;
          } else {
        L(2); G[v::time] = 0;
              self[v::ready4] = G[v::bonusadd] > 0 ? 1 : 3;
          }
}

// The goal bonus counts down one a tick.
TXL_EVENT(obj_player_clear, Alarm_4) {
    L(1); if (G[v::bonusadd] > 0) {
              G[v::bonusadd] -= 1;
              self.alarm[4] = kBonusEvery;
          }
    L(2); if (self[v::ready4] == 0) self[v::ready4] = 1;
}

// The HUD opens its result panel, with a bonus line when there is a bonus.
TXL_EVENT(obj_player_clear, Alarm_5) {
    L(1); TXL_WITH(Value(obj::obj_hud)) {
              self[v::time] = G[v::time];
              self[v::show_clear] = true;
              self[v::clear] = G[v::bonusadd] == 0 ? 1 : 2;
          }
}

// One firework over the middle of the view, near its top.
TXL_EVENT(obj_player_clear, Alarm_6) {
    L(1); if (!(self[v::fireworks] > 0)) return;
    L(2); bi::audio_play_sound({kFireworkSound, 0, false});
    L(3); const Value view = txl::BuiltinGlobal(v::view_current);
          const Value x = scr::__view_get({kViewX, view}) + scr::__view_get({kViewW, view}) / 2 + bi::random_range({-80, 80});
          const Value y = scr::__view_get({kViewY, 0}) + bi::random_range({32, 64});
          txl::Instance burst = txl::Of(scr::instance_create({x, y, obj::obj_smoke}));
    L(4); burst.sprite_index = sp::kFirework;
          burst.image_speed = 0.3;
          AddScore(kFireworkPoints);
    L(5); self[v::fireworks] -= 1;
          self.alarm[6] = kFireworkEvery;
}

TXL_EVENT(obj_player_clear, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::ready3] == 1 && self[v::fireworks] == 0 && G[v::time] == 0 && G[v::bonusadd] == 0) {
              self[v::ready3] = 2;
              scr::instance_create({0, 0, obj::obj_goal_curtain});
          }
    L(3); if (self[v::ready2] == 1 && bi::instance_exists(obj::obj_goal_fade).Truthy())
              TXL_WITH(Value(obj::obj_goal_fade)) self[v::fade] = kFadePosing;
    L(4); if (self[v::ready3] == 2) {
              self.hspeed += kWalkOffGain;
              if (self.hspeed > kWalkOffTop) self.hspeed = kWalkOffTop;
          }
    // The tally's sounds: its start and loop while anything is left to count, its end after.
    L(5); if (self[v::ready4] == 1) {
              if (G[v::time] > 0 || G[v::bonusadd] > 0) {
                  self[v::ready4] = 2;
                  scr::audio_stop_play_sound({kTallyStart, 0, false});
                  scr::audio_stop_play_sound({kTallyLoop, 0, true});
              } else {
                  self[v::ready4] = 3;
              }
          } else if (G[v::time] < 1 && G[v::bonusadd] == 0 && self[v::ready4] == 2) {
              self[v::ready4] = 3;
              bi::audio_stop_sound(kTallyLoop);
              scr::audio_stop_play_sound({kTallyEnd, 0, false});
          }
}

// The pose: victory once stopped, the walk (still when standing), the jump or swim in the air.
TXL_EVENT(obj_player_clear, Step_2) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity == 0) {
              if (self.hspeed == 0) {
                  self.sprite_index = self[v::ready2] == 1 ? scr::player_clear() : scr::player_walk();
                  self.image_speed = 0;
                  self.image_index = 0;
              } else {
                  self.sprite_index = scr::player_walk();
                  const Value pace = bi::abs(self.hspeed) * 0.13333333333333333 + 0.065;
                  self[v::anim] += pace;
                  self.image_speed = pace;
              }
          } else if (!Value(self[v::swimming]).Truthy()) {
        L(3); self.sprite_index = scr::player_jump();
              self.image_speed = 0;
              self.image_index = self.vspeed < 0 ? 0 : 1;
          } else {
        L(4); self.sprite_index = scr::player_swim();
              if (self.vspeed < 0) {
                  self.image_speed = 0.15;
              } else {
                  self.image_speed = 0;
                  self.image_index = 0;
              }
          }
    L(5); if (!(G[v::powerup] == 0)) self.mask_index = sp::kMaskBig;
}

// User event 15: the closing check next step while time is left, else the stop.
TXL_EVENT(obj_player_clear, Other_25) {
    L(1); if (G[v::time] > 0) self.alarm[1] = 1;
          else self.alarm[2] = 1;
}

// The cape behind the figure, unpaletted; the figure one pixel below its position, in its palette.
TXL_EVENT(obj_player_clear, Draw_0) {
    const auto at = [&](const Value& sprite, const Value& frame) {
        bi::draw_sprite_ext({sprite, frame, bi::round(self.x), bi::round(self.y) + 1, self.image_xscale, 1, 0, sp::kWhite, 1});
    };
    L(1); if (G[v::powerup] >= sp::kCapeForm) {
              if (self.vspeed == 0) {
                  if (self.hspeed == 0) at(sp::kCapeSpin, 1);
                  else at(sp::kCapeWalk, self[v::anim]);
              } else {
                  at(self.vspeed < 0 ? sp::kCapeStand : sp::kCapeFall, self[v::anim]);
              }
          }
    L(2); scr::player_set_palette(self.id);
    L(3); at(self.sprite_index, self.image_index);
    L(4); scr::pal_swap_reset();
}
