// The in-level HUD: the timers every layout reads (timer shake, low-time pulse, flash, blink, the
// status block's visibility), the copies of the time and of the collect-once coins it draws, the
// smart pause on focus loss, the level-clear screen (Draw) and the layout the game shows during
// levels (user event 6, performed by the controller's Draw).
#include <initializer_list>

#include "Hud_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace hud;

namespace {
constexpr int kWarningSound = 64;  // the level controller plays it when the time reaches 100
constexpr int kSelectAction = 8;
constexpr int kHideAfter = 240;
constexpr double kPulseStep = 0.05, kDisplayStep = 0.025, kShakeDecay = 0.05;
constexpr int kLowTime = 100;
constexpr int kDisplayHudA = 2, kDisplayHudB = 5;
constexpr int kDialogueBox = obj::obj_dialog_text;

// Sprites of the game data file (game/assets/sprites.txt).
constexpr int kBannerSprite4 = 565, kBannerSprite = 570, kEmptySlot = 1385, kStarCoin = 601, kTutorialRow = 602;
constexpr int kBadge = 557, kTutorialBadge = 554, kReserveBox = 591, kReserveItems = 590, kTimeIcon = 587;
constexpr int kSlotSpacing = 17;

void Sprite(int sprite, const Value& frame, const Value& x, const Value& y, int colour = kWhite) {
    bi::draw_sprite_ext({sprite, frame, x, y, 1, 1, 0, colour, 1});
}

// One star-coin row from (x, y): the level's slots, or the tutorial's three, each with its coin over it.
void StarCoinRow(const Value& x, const Value& y) {
    if (G[v::level] != -1 && G[v::tutorial] == false) {
        for (int i = 0; Value(i) < StarCoinCount(); ++i) {
            Sprite(kEmptySlot, -1, x + kSlotSpacing * i, y);
            if (IsCollected(StarCoinRecord(i))) Sprite(kStarCoin, -1, x + kSlotSpacing * i, y);
        }
    } else if (G[v::tutorial] == true) {
        for (int i = 0; i < 3; ++i) {
            Sprite(kEmptySlot, -1, x + kSlotSpacing * i, y);
            if (IsCollected(G[v::tcoin][i])) Sprite(kStarCoin, -1, x + kSlotSpacing * i, y);
        }
    }
}

void Shadowed(const Value& x, const Value& y, const Value& text) {
    scr::draw_text_zuduraze_shadowed({x, y, text, kBlack, kWhite, 1, 1, 0.5, 1});
}

const char* RankWord(const Value& rank) {
    if (rank <= 1) return "[fnt_tavro][fa_center][fa_middle]PERFECT!! [/]";
    if (rank > 1 && rank <= 4) return "[fnt_tavro][fa_center][fa_middle]GOOD! [/]";
    if (rank >= 4 && rank < 8) return "[fnt_tavro][fa_center][fa_middle]AVERAGE! [/]";
    return "[fnt_tavro][fa_center][fa_middle]AWFUL! [/]";
}

bool AnyExists(std::initializer_list<int> objects) {
    for (int o : objects)
        if (bi::instance_exists(o).Truthy()) return true;
    return false;
}
}  // namespace

TXL_EVENT(obj_hud, Create_0) {
    L(1); self[v::clear] = 0;
          self[v::show_clear] = false;
          self[v::time] = 0;
          self[v::multiplier] = 50;
          self[v::shakex] = 0;
          self[v::shakey] = 0;
          self[v::fade] = 0;
          self[v::fadetype] = 1;
          self[v::display] = 2;
    L(2); self.alarm[0] = 1;
          self[v::flash] = 0;
          self.alarm[1] = 7;
          self[v::displaytime] = 0;
          self[v::displaydragoncoins] = 0;
          self[v::show] = true;
          self.alarm[2] = kHideAfter;
          self[v::bm] = 0;
    L(3); bi::instance_create_depth({0, 0, self.depth - 1, obj::obj_vignette});
    L(4); self[v::blink] = true;
          self[v::starcoin_show] = false;
          self[v::starcoin_x] = -56;
          self[v::shake] = 0;
          self[v::collect] = 0;
    L(5); self.alarm[3] = txl::BuiltinGlobal(v::room_speed) / 3;
}

// The timer read-out trembles while the low-time warning plays.
TXL_EVENT(obj_hud, Alarm_0) {
    L(1); self.alarm[0] = 2;
    L(2); if (bi::audio_is_playing(kWarningSound).Truthy()) {
              self[v::shakex] = bi::random_range({-1, 1});
              self[v::shakey] = bi::random_range({-1, 1});
          } else {
              self[v::shakex] = 0;
              self[v::shakey] = 0;
          }
}

TXL_EVENT(obj_hud, Alarm_1) {
    L(1); self[v::flash] = !Value(self[v::flash]).Truthy();
          self.alarm[1] = 7;
}

TXL_EVENT(obj_hud, Alarm_2) {
    L(1); if (txl::BuiltinGlobal(v::health) >= 2) self[v::show] = false;
}

TXL_EVENT(obj_hud, Alarm_3) {
    L(1); if (txl::BuiltinGlobal(v::health) < 2) self[v::blink] = !Value(self[v::blink]).Truthy();
          else self[v::blink] = true;
          self.alarm[3] = txl::BuiltinGlobal(v::room_speed) / 3;
}

TXL_EVENT(obj_hud, Alarm_4) { L(1); self[v::starcoin_show] = false; }

TXL_EVENT(obj_hud, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_levelcontrol).Truthy()) {
              txl::Instance level = txl::Of(obj::obj_levelcontrol);
              if (G[v::time] > -1 && level[v::leveltime] != 0 && G[v::time] <= kLowTime) {
                  if (self[v::fadetype] != -1) {
                      self[v::fade] += kPulseStep;
                      if (self[v::fade] > 1.1) {
                          self[v::fade] = 1;
                          self[v::fadetype] = -1;
                      }
                  } else {
                      self[v::fade] -= kPulseStep;
                      if (self[v::fade] < 0.05) {
                          self[v::fade] = 0;
                          self[v::fadetype] = 1;
                      }
                  }
              }
              const Value hudType = txl::Of(obj::obj_controller)[v::hud_type];
              if ((hudType == kDisplayHudA || hudType == kDisplayHudB) &&
                  bi::instance_exists(obj::obj_goal_gate).Truthy() &&
                  level.x > txl::Of(obj::obj_goal_gate).x - 256)
                  self[v::display] = 2;
              else
                  self[v::display] -= kDisplayStep;
          }
    L(2); if (bi::instance_exists(obj::obj_levelcontrol).Truthy()) {
              self[v::displaytime] = G[v::time];
              self[v::displaydragoncoins] = G[v::dcoins];
          }
    L(3); if (scr::input_check_released(kSelectAction).Truthy() && self[v::show] == false) {
              self[v::show] = true;
              self.alarm[2] = kHideAfter;
          }
    L(4); if (self[v::shake] > 0) self[v::shake] -= kShakeDecay;
    // Smart pause: never over a sequence that owns the screen, never a second menu.
    L(5); if (bi::os_is_paused().Truthy() &&
              !AnyExists({obj::obj_player_dead, obj::obj_player_transform, obj::obj_player_read, obj::obj_message_text,
                          kDialogueBox, obj::obj_pause}) &&
              G[v::smartpause] == true)
              scr::instance_create({0, 0, obj::obj_pause});
}

// User event 6: the layout of the levels, in room coordinates from the view's corner.
TXL_EVENT(obj_hud, Other_16) {
    L(1); const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
    L(2); if (self[v::show] == true) {
              bi::draw_sprite({kBadge, 0, gx + 32, gy + 32});
              if (self[v::blink] == true) bi::draw_sprite({kBadge, txl::BuiltinGlobal(v::health), gx + 32, gy + 32});
              bi::draw_set_font(G[v::fontnumblarge]);
              bi::draw_set_halign(kAlignCentre);
              bi::draw_set_valign(kAlignMiddle);
              // The lives tremble with the HUD's own shake and half of every screen shake.
              Value strength = self[v::shake];
              if (bi::instance_exists(obj::obj_camera).Truthy())
                  strength = self[v::shake] + txl::Of(obj::obj_camera)[v::shakeValue] / 2;
              scr::zuduraze_anim_shake({strength, 0.25});
              scr::draw_text_zuduraze({gx + 32, gy + 36,
                                       Value("[spr_font_numb_large][fa_center][fa_middle][shake]") +
                                           scr::string_add_zeros({txl::BuiltinGlobal(v::lives), 2}) + "[/shake][/]"});
              bi::draw_set_halign(kAlignLeft);
              bi::draw_set_valign(kAlignTop);
              if (G[v::tutorial] == true)
                  bi::draw_sprite({kTutorialBadge, txl::BuiltinGlobal(v::health), gx + 32, gy + 32});
              scr::draw_text_zuduraze(
                  {gx + 16, gy + 60, Value("[spr_hud_coins][spr_font_numb]") + bi::string(G[v::coins]) + "[/]"});
              StarCoinRow(gx + 8, gy + 72);
              if (G[v::reserveitem] != 0) {
                  Sprite(kReserveBox, -1, gx + 20, gy + gh - 40);
                  Sprite(kReserveItems, G[v::reserveitem], gx + 20, gy + gh - 34);
                  const Value w = bi::sprite_get_width(kReserveBox), h = bi::sprite_get_height(kReserveBox);
                  scr::draw_text_zuduraze(
                      {gx + 13 + w - 16, gy + gh - 52 + h, scr::controls_to_string({kSelectAction, 0}) + "[/]"});
              }
          } else if (self[v::starcoin_show] == true) {
              StarCoinRow(gx + 8 + self[v::starcoin_x], gy + 8);
          }
    // The timer, red and pulsing while little time is left.
    L(3); if (self[v::clear] == 0 && G[v::time] > 0) {
              const Value digits = bi::string_hash_to_newline(scr::string_add_zeros({self[v::displaytime], 3}));
              const Value tx = gx + gw - 68 + self[v::shakex], ty = gy + self[v::shakey];
              if (G[v::clear] == 0 && G[v::time] <= kLowTime) {
                  Sprite(kTimeIcon, -1, gx + gw - 88 + self[v::shakex], ty, kRed);
                  bi::draw_text_colour({tx, ty, digits, kWhite, kWhite, kWhite, kWhite, 1});
                  bi::draw_text_colour({tx, ty, digits, kRed, kRed, kRed, kRed, self[v::fade]});
              } else {
                  Sprite(kTimeIcon, -1, gx + gw - 88 + self[v::shakex], ty);
                  bi::draw_text_colour({tx, ty, digits, kWhite, kWhite, kWhite, kWhite, 1});
              }
          }
    L(4); scr::zuduraze_anim_reset();
}

// The level-clear screen: banner, the level's star coins, then hits, retries and the rank.
TXL_EVENT(obj_hud, Draw_0) {
    L(1); if (self[v::clear] <= 0) return;
    L(2); const Value vx = scr::__view_get({kViewX, 0}), vy = scr::__view_get({kViewY, 0}),
                      vw = scr::__view_get({kViewWidth, 0});
          const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
          const Value hudType = txl::Of(obj::obj_controller)[v::hud_type];
          if (hudType == kHudTypeSpriteOnly)
              Sprite(kBannerSprite4, G[v::player], vx + vw / 2 - 64, vy + 64);
          else if (hudType == 6)
              scr::draw_text_zuduraze_shadowed({gx + gw / 2, gy + gh / 2 - 64,
                                                "[fa_center][fa_middle][wheel][rainbow][fnt_uilarge]Level Clear![/]",
                                                "c_dkgray", "c_white", 1, 1, 0.5, 1});
          else
              Sprite(kBannerSprite, G[v::player], vx + vw / 2 - 64, vy + 64);
    L(3); bi::draw_set_font(G[v::fontnumb]);
          bi::draw_set_colour(kWhite);
    L(4); if (hudType == kHudTypeSpriteOnly) return;
    L(5); const Value cx = gx + gw / 2, y = gy + gh / 2 - 40;
          if (G[v::level] != -1 && G[v::tutorial] == false) {
              const Value n = StarCoinCount();
              for (int i = 0; Value(i) < n; ++i) {
                  const Value x = cx + (Value(i) - bi::floor(n / 2)) * kSlotSpacing;
                  Sprite(kEmptySlot, 0, x, y);
                  if (IsCollected(StarCoinRecord(i))) Sprite(kStarCoin, -1, x, y);
                  self[v::collect] = CountOf(StarCoinRecord(0)) + CountOf(StarCoinRecord(1)) + CountOf(StarCoinRecord(2));
              }
          } else if (G[v::tutorial] == true) {
              Sprite(kTutorialRow, -1, cx - 25, y);
              for (int i = 0; i < 3; ++i)
                  if (IsCollected(G[v::tcoin][i])) Sprite(kStarCoin, -1, cx - 25 + kSlotSpacing * i, y);
              self[v::collect] = CountOf(G[v::tcoin][0]) + CountOf(G[v::tcoin][1]) + CountOf(G[v::tcoin][2]);
          }
    L(6); if (self[v::show_clear] == true) {
              Shadowed(cx, gy + gh / 2 - 16,
                       Value("[fnt_uimain][fa_center][fa_middle]Hits: ") + bi::string(G[v::hits]) + "[/]");
              Shadowed(cx, gy + gh / 2 + 8,
                       Value("[fnt_uimain][fa_center][fa_middle]Retries: ") + bi::string(G[v::retries]) + "[/]");
              G[v::rank] = Value(1) + G[v::hits] + G[v::retries] + (Value(3) - self[v::collect]);
              Shadowed(cx, gy + gh - 32, RankWord(G[v::rank]));
          }
}
