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
// The clear screen's result plate: the HUD panels' navy, translucent; its words' font (fnt_uimain,
// as large as the rank's fnt_tavro).
constexpr int kPanelFill = 0x48241C, kResultFont = 0;
constexpr double kPanelAlpha = 0.85, kPanelMargin = 8, kPanelRadius = 6;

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

// The dark plate the clear screen's results stand on, round the lines centred on `cx` from `top`
// to `bottom` (their middles) and as wide as the widest, never over the coin row above `floor`:
// the white words read at 6 to 1 or more on the levels' bright skies and sand, their colour grades
// over them.
void ResultPanel(const Value& cx, const Value& top, const Value& bottom, const Value& floor,
                 std::initializer_list<Value> lines) {
    const Value font = bi::draw_get_font();
    bi::draw_set_font(kResultFont);
    Value width = 0, height = 0;
    for (const Value& line : lines) {
        width = bi::max({width, bi::string_width(line)});
        height = bi::max({height, bi::string_height(line)});
    }
    const Value halfW = width / 2 + kPanelMargin, halfH = height / 2 + kPanelMargin / 4;
    bi::draw_set_alpha(kPanelAlpha);
    bi::draw_roundrect_colour_ext({cx - halfW, bi::max({top - halfH, floor}), cx + halfW, bottom + halfH, kPanelRadius,
                                   kPanelRadius, kPanelFill, kPanelFill, false});
    bi::draw_set_alpha(1);
    bi::draw_set_font(font);
}

// The rank's word; drawn with a space after it.
const char* RankWord(const Value& rank) {
    if (rank <= 1) return "PERFECT!!";
    if (rank > 1 && rank <= 4) return "GOOD!";
    if (rank >= 4 && rank < 8) return "AVERAGE!";
    return "AWFUL!";
}

bool AnyExists(std::initializer_list<int> objects) {
    for (int o : objects)
        if (bi::instance_exists(o).Truthy()) return true;
    return false;
}
// ---- The six further layouts (user events 0 to 5) ----------------------------------------------

constexpr int kLowTimeRed = 255;
constexpr int kMapType = 1;  // ds_type_map
constexpr double kTranslucent = 0.7;

// What a layout reads once: view 0's corner and the GUI size.
struct Frame {
    Value vx, vy, uw, uh;
};
Frame LayoutFrame() {
    return {scr::__view_get({kViewX, 0}), scr::__view_get({kViewY, 0}), bi::display_get_gui_width(),
            bi::display_get_gui_height()};
}

// A sprite of a layout: scale 1 (unless given), no rotation, white, at the layout's alpha.
void Icon(int sprite, const Value& frame, const Value& x, const Value& y, double alpha = 1, double xscale = 1,
          double yscale = 1) {
    bi::draw_sprite_ext({sprite, frame, x, y, xscale, yscale, 0, kWhite, alpha});
}
// A number right-aligned in `width` characters: spaces, or zeros where the layout pads with them.
Value Field(const Value& value, int width, bool zeros = false) {
    return zeros ? scr::string_add_zeros({value, width}) : bi::string_format({value, width, 0});
}
void Text(const Value& x, const Value& y, const Value& text) {
    bi::draw_text({x, y, bi::string_hash_to_newline(text)});
}
void Coloured(const Value& x, const Value& y, const Value& text, int colour, const Value& alpha) {
    bi::draw_text_colour({x, y, bi::string_hash_to_newline(text), colour, colour, colour, colour, alpha});
}

// The time digits every layout shows, in one of four forms: the HUD's own time once it has cleared
// the level, an empty timer, the shaking red pulse of low time, or plain. A timer that is no number
// counts as empty. The label beside them is the layout's, always shaken.
void TimeDigits(txl::Instance self, const Value& x, const Value& y, bool zeros, double alpha) {
    const Value time = G[v::time];
    if (self[v::clear] != 0) {
        Coloured(x, y, Field(txl::Of(obj::obj_hud)[v::time], 3, zeros), kWhite, alpha);
    } else if (!bi::is_numeric(time).Truthy() || !(time > -1)) {
        Coloured(x, y, zeros ? "000" : "  0", kWhite, alpha);
    } else if (G[v::clear] == 0 && time <= kLowTime) {
        const Value digits = Field(self[v::displaytime], 3, zeros);
        const Value sx = x + self[v::shakex], sy = y + self[v::shakey];
        Coloured(sx, sy, digits, kWhite, alpha);
        Coloured(sx, sy, digits, kLowTimeRed, self[v::fade] * alpha);
    } else {
        Coloured(x, y, Field(self[v::displaytime], 3, zeros), kWhite, alpha);
    }
}

// The level's taken collect-once coins: single icons 8 pixels apart, or one full row from five on;
// the strip of empty slots first where the layout has one. No map, no coins.
void DragonCoins(txl::Instance self, int sprite, const Value& x, const Value& y, bool strip) {
    if (strip) Icon(sprite, 2, x, y);
    const Value map = self[v::displaydragoncoins];
    if (!bi::is_numeric(map).Truthy() || !bi::ds_exists({map, kMapType}).Truthy()) return;
    const Value n = bi::ds_map_size(map);
    if (n >= 5) {
        Icon(sprite, 1, x, y);
        return;
    }
    for (int i = 0; Value(i) < n; ++i) Icon(sprite, 0, x + 8 * i, y);
}

// The run meter's frame: a sixth for every 18 points, the last two flashing once it is full.
Value MeterFrame(txl::Instance self) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return 0;
    const Value p = txl::Of(obj::obj_playerparent)[v::pmeter];
    if (p > 111) return Value(self[v::flash]).Truthy() ? 7 : 6;
    return bi::floor(p / 18);
}

// The bonus-star counter of layouts 2 and 5: near the goal, or right after the clear.
void BonusCounter(txl::Instance self, const Frame& f, double alpha) {
    bi::draw_set_font(G[v::fontnumblarge]);
    if (self[v::display] > 0 || G[v::clear] == 1) {
        Icon(603, -1, f.vx + f.uw - 56, f.vy + f.uh - 16, alpha);
        Text(f.vx + f.uw - 32, f.vy + f.uh - 24, Field(G[v::bonus], 2));
    }
}

// Layouts 0 and 1: the two-row bar (rows at `top` and `low`), told apart by their sprites and offsets.
struct BarLayout {
    int badge, coins, reserveBox, coinIcon;
    double badgeX, badgeY, livesY, coinsX, coinsY, starX, starY, bonusX, bonusY, itemY, timeY, digitsY;
    double coinIconX, coinIconY, coinTextX, scoreX, scoreY;
    bool strip, healthMeter;
};
constexpr BarLayout kBar0 = {578, 564, 591, 571, 16, 15, 23, 64, 15, 72, 23, 96, 15, 14, 15, 23, 56, 15, 32, 72, 23, false, true};
constexpr BarLayout kBar1 = {594, 592, 595, 593, 8, 8, 8, 8, 16, 64, 16, 88, 8, 8, 8, 16, 48, 8, 24, 64, 16, true, false};

void Bar(txl::Instance self, const BarLayout& b) {
    const Frame f = LayoutFrame();
    if (b.healthMeter) {
        bi::draw_set_font(G[v::fontnumb]);
        bi::draw_set_colour(kWhite);
    } else {
        bi::draw_set_colour(kWhite);
        bi::draw_set_font(G[v::fontnumb]);
    }
    Icon(b.badge, G[v::player], f.vx + b.badgeX, f.vy + b.badgeY);
    Text(f.vx + 32, f.vy + b.livesY, Field(txl::BuiltinGlobal(v::lives), 2));
    DragonCoins(self, b.coins, f.vx + b.coinsX, f.vy + b.coinsY, b.strip);
    bi::draw_set_font(G[v::fontnumblarge]);
    Icon(603, -1, f.vx + b.starX, f.vy + b.starY);
    Text(f.vx + b.bonusX, f.vy + b.bonusY, Field(G[v::bonus], 2));
    const Value middle = f.vx + f.uw / 2;
    const Value healthmode = G[v::healthmode];
    if (!b.healthMeter || healthmode == false) {
        Icon(b.reserveBox, -1, middle, f.vy + 8);
        Icon(590, G[v::reserveitem], middle, f.vy + b.itemY);
    } else if (healthmode == true) {
        Icon(573, txl::BuiltinGlobal(v::health), middle, f.vy + 8, 1, 0.5, 0.75);
    }
    bi::draw_set_font(G[v::fontnumbgold]);
    Icon(604, -1, f.vx + f.uw - 104 + self[v::shakex], f.vy + b.timeY + self[v::shakey]);
    TimeDigits(self, f.vx + f.uw - 104, f.vy + b.digitsY, false, 1);
    bi::draw_set_font(G[v::fontnumb]);
    Icon(b.coinIcon, -1, f.vx + f.uw - b.coinIconX, f.vy + b.coinIconY);
    Text(f.vx + f.uw - b.coinTextX, f.vy + b.coinIconY, Field(G[v::coins], 2));
    Text(f.vx + f.uw - b.scoreX, f.vy + b.scoreY, Field(txl::BuiltinGlobal(v::score), 7));
}

// Layouts 3 and 4: the letterboxed top row; layout 3 adds the bottom strip's score, puffs and health.
void Letterbox(txl::Instance self, bool bottom) {
    const Frame f = LayoutFrame();
    bi::draw_set_colour(kBlack);
    bi::draw_rectangle({f.vx, f.vy, f.vx + f.uw, f.vy + 8, false});
    if (bottom) bi::draw_rectangle({f.vx, f.vy + f.uh - 8, f.vx + f.uw, f.vy + f.uh, false});
    bi::draw_set_colour(kWhite);
    bi::draw_set_font(G[v::fontnumb]);
    Icon(584, G[v::player], f.vx + 8, f.vy);
    Text(f.vx + 24, f.vy, Field(txl::BuiltinGlobal(v::lives), 2));
    Icon(603, -1, f.vx + 48, f.vy);
    Text(f.vx + 64, f.vy, Field(G[v::bonus], 2));
    DragonCoins(self, 592, f.vx + 88, f.vy, true);
    Icon(586, -1, f.vx + f.uw / 2 + 9, f.vy);
    Icon(585, G[v::reserveitem], f.vx + f.uw / 2 + 17, f.vy);
    Icon(587, -1, f.vx + f.uw - 88 + self[v::shakex], f.vy + self[v::shakey]);
    bi::draw_set_font(G[v::fontnumbgold]);
    TimeDigits(self, f.vx + f.uw - 72, f.vy, false, 1);
    bi::draw_set_font(G[v::fontnumb]);
    Icon(571, -1, f.vx + f.uw - 40, f.vy);
    Text(f.vx + f.uw - 24, f.vy, Field(G[v::coins], 2));
    if (!bottom) return;
    Text(f.vx + f.uw - 64, f.vy + f.uh - 8, Field(txl::BuiltinGlobal(v::score), 7));
    // The puffs are character 2's, read from its instance; without one there is none to count.
    if (G[v::player] == 2 && G[v::powerup] == 2 && bi::instance_exists(obj::zer_adir).Truthy())
        Text(f.vx + 16, f.vy + f.uh - 8, Field(txl::Of(obj::zer_adir)[v::puff], 7));
    Icon(572, txl::BuiltinGlobal(v::health), f.vx + f.uw / 2, f.vy + f.uh - 12, 1, 0.75, 0.75);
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

// User events 0 to 5: the further layouts, for a Draw of the HUD to perform (nothing in the game
// picks them; the controller's HUD type is 6).
TXL_EVENT(obj_hud, Other_10) { L(1); Bar(self, kBar0); }

TXL_EVENT(obj_hud, Other_11) { L(1); Bar(self, kBar1); }

// Layout 2: world, coins row, lives and time along the top; run meter, reserve and bonus below.
TXL_EVENT(obj_hud, Other_12) {
    L(1); const Frame f = LayoutFrame();
    L(2); bi::draw_set_colour(kWhite);
          bi::draw_set_font(G[v::fontnumbgold]);
          Icon(600, -1, f.vx + 16, f.vy + 8);
          Text(f.vx + 48, f.vy + 8, bi::string(G[v::world]));
    L(3); DragonCoins(self, 592, f.vx + 16, f.vy + 16, true);
    L(4); bi::draw_set_font(G[v::fontnumb]);
          Icon(597, G[v::player], f.vx + 64, f.vy + 8);
          Text(f.vx + 88, f.vy + 8, Field(txl::BuiltinGlobal(v::lives), 2));
    L(5); bi::draw_set_font(G[v::fontnumbgold]);
          Icon(599, -1, f.vx + f.uw / 2 - 16 + self[v::shakex], f.vy + 8 + self[v::shakey]);
          TimeDigits(self, f.vx + f.uw / 2 - 8, f.vy + 8, true, 1);
    L(6); Icon(598, MeterFrame(self), f.vx + 16, f.vy + f.uh - 16);
    L(7); if (G[v::reserveitem] > 0) {
              Icon(595, -1, f.vx + f.uw / 2, f.vy + f.uh - 24);
              Icon(590, G[v::reserveitem], f.vx + f.uw / 2, f.vy + f.uh - 24);
          }
    L(8); bi::draw_set_font(G[v::fontnumb]);
          Icon(596, -1, f.vx + f.uw - 104, f.vy + 8);
          Text(f.vx + f.uw - 96, f.vy + 8, Field(G[v::coins], 2, true));
          Text(f.vx + f.uw - 72, f.vy + 8, Field(txl::BuiltinGlobal(v::score), 7, true));
    L(9); BonusCounter(self, f, 1);
}

TXL_EVENT(obj_hud, Other_13) { L(1); Letterbox(self, true); }

TXL_EVENT(obj_hud, Other_14) { L(1); Letterbox(self, false); }

// Layout 5: translucent, clustered round the top middle, the meter and bonus in the lower corners.
TXL_EVENT(obj_hud, Other_15) {
    L(1); const Frame f = LayoutFrame();
          const Value mx = f.vx + f.uw / 2;
    L(2); Icon(574, 0, mx, f.vy + 7, kTranslucent);
          bi::draw_set_colour(kWhite);
          bi::draw_set_alpha(kTranslucent);
          bi::draw_set_font(G[v::fontnumb]);
    L(3); Icon(597, G[v::player], mx - 116, f.vy + 16, kTranslucent);
          Text(mx - 92, f.vy + 16, Field(txl::BuiltinGlobal(v::lives), 2));
    L(4); bi::draw_set_font(G[v::fontnumbgold]);
          Icon(599, -1, mx - 56 + self[v::shakex], f.vy + 16 + self[v::shakey], kTranslucent);
          TimeDigits(self, mx - 48, f.vy + 16, true, kTranslucent);
    L(5); Icon(598, MeterFrame(self), f.vx + 16, f.vy + f.uh - 16, kTranslucent);
    L(6); if (G[v::reserveitem] > 0) Icon(590, G[v::reserveitem], mx, f.vy + 12, kTranslucent);
    L(7); bi::draw_set_font(G[v::fontnumb]);
          Icon(596, -1, mx + 25, f.vy + 16, kTranslucent);
          Text(mx + 33, f.vy + 16, Field(G[v::coins], 2, true));
          Text(mx + 61, f.vy + 16, Field(txl::BuiltinGlobal(v::score), 7, true));
    L(8); BonusCounter(self, f, kTranslucent);
    L(9); bi::draw_set_alpha(1);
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
              // The coins in the large digits the lives and the time have, beside a coin of their
              // height; the star coins' row below them.
              scr::draw_text_zuduraze(
                  {gx + 8, gy + 60, Value("[spr_571][spr_font_numb_large]") + bi::string(G[v::coins]) + "[/]"});
              StarCoinRow(gx + 8, gy + 78);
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
              const Value hits = Value("Hits: ") + bi::string(G[v::hits]),
                          retries = Value("Retries: ") + bi::string(G[v::retries]);
              G[v::rank] = Value(1) + G[v::hits] + G[v::retries] + (Value(3) - self[v::collect]);
              const Value word = RankWord(G[v::rank]);
              const Value rowBottom = y + bi::sprite_get_height(kEmptySlot);
              ResultPanel(cx, gy + gh / 2 - 16, gy + gh / 2 + 8, rowBottom, {hits, retries});
              ResultPanel(cx, gy + gh - 32, gy + gh - 32, rowBottom, {word});
              Shadowed(cx, gy + gh / 2 - 16, Value("[fnt_uimain][fa_center][fa_middle]") + hits + "[/]");
              Shadowed(cx, gy + gh / 2 + 8, Value("[fnt_uimain][fa_center][fa_middle]") + retries + "[/]");
              Shadowed(cx, gy + gh - 32, Value("[fnt_tavro][fa_center][fa_middle]") + word + " [/]");
          }
}
