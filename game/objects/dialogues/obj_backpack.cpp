// The backpack of the world map: the world frozen behind a panel with two pages, the stocks
// (a fire flower or a star goes into an empty reserve, the papers open the notebook) and the
// reserve slot (a reserve fire flower is used at once). Every action is taken on release, and
// the screen is left only through "Close".
#include "Dialogue_Box.h"

using namespace dialogues;

namespace {
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
constexpr int kSelectSound = 49, kReserveSound = 98, kPowerupSound = 97;
constexpr int kBackdropShader = 17, kSideLeft = 391, kSideRight = 393, kReserveBox = 591, kReserveIcons = 590;
constexpr int kRows = 6, kCloseRow = 5, kFlowerRow = 1, kStarRow = 2, kPapersRow = 3;
// kFlower and kStar are values of reserveitem, where 0 is an empty slot; kFireForm is a value of
// powerup. That two of them are 2 links nothing.
constexpr int kFlower = 2, kStar = 4, kFireForm = 2;
constexpr int kCloseAfter = 32;
constexpr int kPanelTop = 128, kTitleTop = 68, kRowsTop = 86, kRowHeight = 18, kRowsLeft = 60, kSideOffset = 68;
constexpr int kBarHeight = 20, kGrey = 0x404040;
constexpr double kShade = 0.35, kAnimStep = 0.25;

void Cue(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }

// "_y" and "alph" name the fields Draw_0 reads: an offset that puts the panel lower as it grows,
// and its opacity from 0 to 1.
void Slide(txl::Instance self, const txl::VariableName& ease, const Value& yFrom, const Value& yTo, const Value& aFrom,
           const Value& aTo) {
    Tween(self, ease, "_y", yFrom, yTo);
    Tween(self, ease, "alph", aFrom, aTo);
}

// Rows 0 to 4 from the stocks; row 5 is "Close" throughout.
void Rows(txl::Instance self) {
    // Choose acts by row number, so the order here is tied to kFlowerRow, kStarRow and kPapersRow:
    // a row moved here has to move there too.
    self[v::menu][0] = Value("[spr_mushroom,0]x") + bi::string(G[v::mushrooms]);
    self[v::menu][1] = Value("[spr_fireflower,0,0.15]x") + bi::string(G[v::flowers]);
    self[v::menu][2] = Value("[spr_star,0,0.15]x") + bi::string(G[v::stars]);
    self[v::menu][3] = Value("[spr_hud_papers]x") + bi::string(G[v::papers]);
    self[v::menu][4] = Value("[spr_hud_pcredits]x") + bi::string(G[v::pcredits]);
}

// A stock item into the reserve, only while the reserve is empty.
void ToReserve(const txl::VariableName& stock, int item) {
    // With 3 flowers and an empty reserve, the reserve becomes 2 and the stock 2; a second release
    // finds the slot taken and changes nothing, without a sound.
    if (G[stock] > 0 && G[v::reserveitem] == 0) {
        G[v::reserveitem] = item;
        G[stock] -= 1;
        Cue(kReserveSound);
    }
}

void Choose(txl::Instance self) {
    // Returns before the row is looked at, since current keeps its value while the reserve page is
    // up: with "Close" last chosen, a confirm there must not close the screen.
    if (!(self[v::page] == 0)) {
        if (G[v::reserveitem] == kFlower) {
            Cue(kPowerupSound);
            G[v::powerup] = kFireForm;
            G[v::reserveitem] = 0;
        }
        return;
    }
    const Value current = self[v::current];
    if (current == kCloseRow) {
        Cue(kSelectSound);
        Slide(self, v::EaseInQuint, 0, G[v::gh] / 2, 1, 0);
        // Alarm_0 ends the screen 32 steps on, not now, so that the panel can be seen dropping and
        // fading.
        self.alarm[0] = kCloseAfter;
    } else if (current == kPapersRow) {
        if (G[v::papers] > 0) {
            // A depth one lower draws the notebook in front of the panel. Created after the
            // deactivation in Create_0, it is active without being woken.
            const Value notebook = bi::instance_create_depth({0, 0, self.depth - 1, obj::obj_notepad});
            txl::Of(notebook)[v::parent] = self.id;
            Cue(kSelectSound);
        }
    } else if (current == kFlowerRow) {
        ToReserve(v::flowers, kFlower);
    } else if (current == kStarRow) {
        ToReserve(v::stars, kStar);
    }
}

Value Key(int action) { return scr::controls_to_string({action, 0}); }
Value MoveKeys() {
    return Value("[fa_right][fnt_uimain]") + Key(kLeft) + "," + Key(kRight) + "," + Key(kUp) + "," + Key(kDown) +
           " Move";
}
}  // namespace

TXL_EVENT(obj_backpack, Create_0) {
    L(1); TakeSnapshot(self);
    L(2); self[v::menu] = bi::array_create({kRows, ""});
          Rows(self);
          self[v::menu][kCloseRow] = "Close";
    L(3); self[v::current] = 0;
          self[v::anim] = 0;
          self[v::page] = 0;
          self[v::_y] = 0;
          self[v::alph] = 0;
    // The argument true spares this instance alone. The tweener stops with the rest, so the loop
    // below has to wake it before Alarm_1 starts the slide.
    L(4); bi::instance_deactivate_all(true);
    L(5); for (int object : {obj::obj_controller, obj::obj_camera, obj::obj_touchparent, obj::obj_SharedTweener})
              bi::instance_activate_object(object);
    L(6); self.alarm[1] = 1;
}

TXL_EVENT(obj_backpack, Alarm_0) {
    // Instances put to sleep in Create_0 stay so until something activates them, so this has to
    // run before the screen destroys itself.
    L(1); bi::instance_activate_all();
    L(2); FreeSnapshot(self);
    L(3); bi::instance_destroy();
}

TXL_EVENT(obj_backpack, Alarm_1) { L(1); Slide(self, v::EaseOutQuint, G[v::gh] / 2, 0, 0, 1); }

TXL_EVENT(obj_backpack, Step_0) {
    const Value last = bi::array_length_1d(self[v::menu]) - 1;
    // One chain, so at most one action a step, up first and confirm last. On the reserve page an
    // up or down release does nothing, yet still keeps the later branches from running.
    L(1); if (scr::input_check_released(kUp).Truthy()) {
              if (self[v::page] == 0) {
                  Cue(kCursorSound);
                  self[v::current] = self[v::current] == 0 ? last : self[v::current] - 1;
              }
    L(2); } else if (scr::input_check_released(kDown).Truthy()) {
              if (self[v::page] == 0) {
                  Cue(kCursorSound);
                  self[v::current] = self[v::current] == last ? Value(0) : self[v::current] + 1;
              }
    L(3); } else if (scr::input_check_released(kLeft).Truthy()) {
              Cue(kCursorSound);
              self[v::page] = (self[v::page] + 1) % Value(2);
    L(4); } else if (scr::input_check_released(kRight).Truthy()) {
              Cue(kCursorSound);
              // From page 0 this gives -1, the remainder keeping the sign, and the next move
              // either way gives 0 again. The reserve page is thus 1 or -1, which is why the tests
              // ask for "not 0".
              self[v::page] = (self[v::page] - 1) % Value(2);
    L(5); } else if (scr::input_check_released(kConfirm).Truthy()) {
              Choose(self);
          }
    // Rebuilt after Choose, so that a stock just spent shows its new count in this step's drawing.
    L(6); Rows(self);
          self[v::anim] += kAnimStep;
}

TXL_EVENT(obj_backpack, Draw_0) {
    const Value vx = G[v::gx], vy = G[v::gy], w = G[v::gw], h = G[v::gh];
    const Value cx = vx + w / 2, y = self[v::_y], alph = self[v::alph];
    const Value viewX = scr::__view_get({0, 0}), viewY = scr::__view_get({1, 0});
    L(1); if (scr::background_exists(self[v::back]).Truthy()) {
              scr::draw_enable_alphablend(false);
              bi::shader_set(kBackdropShader);
              scr::draw_background({self[v::back], viewX, viewY});
              bi::shader_reset();
              scr::draw_enable_alphablend(true);
          }
    // The plain picture lies over the shaded one and fades as the panel comes in: at alph 0 it is
    // opaque, at 0.25 it is drawn at 0.75, and at 1 only the shaded copy is left. Closing runs
    // this backwards.
    L(2); bi::draw_set_alpha(1 - alph);
          scr::draw_background({self[v::back], viewX, viewY});
          bi::draw_set_alpha(1);
    L(3); bi::draw_set_alpha(alph * kShade);
          bi::draw_rectangle_color({vx, vy, vx + w, vy + h, kBlack, kBlack, kBlack, kBlack, false});
          bi::draw_set_alpha(1);
    // draw_sprite has no alpha argument and takes the draw alpha, which lasts until it is set
    // again. Both branches below put it back to 1, or the hint bar would fade too.
    L(4); bi::draw_set_alpha(alph);
          bi::draw_sprite({self.sprite_index, 0, cx, vy + kPanelTop + y});
          bi::draw_sprite({kSideLeft, self[v::anim], cx - kSideOffset, vy + kPanelTop + y});
          bi::draw_sprite({kSideRight, self[v::anim], cx + kSideOffset, vy + kPanelTop + y});
          scr::draw_text_zuduraze_shadowed({cx, vy + kTitleTop + y, "[fa_center][fnt_uimain]Your Backpack[/]", kBlack,
                                            kWhite, 1, 1, alph * 0.5, alph});
    Value hint;
    L(5); if (!(self[v::page] == 0)) {
              bi::draw_set_alpha(alph);
              scr::draw_text_zuduraze_shadowed({cx - kRowsLeft, vy + kRowsTop + y, "[fnt_uimain][fa_left]Your reserve:[/]",
                                                kBlack, kWhite, 1, 1, alph * 0.5, alph});
              // The box and its item keep their own full alpha: they rise with the panel but never fade.
              bi::draw_sprite_ext({kReserveBox, -1, cx, vy + h / 2 - 14 + y, 1, 1, 0, kWhite, 1});
              // The item number is also the frame: 0 for the empty slot, 2 for the flower, 4 for
              // the star.
              bi::draw_sprite_ext({kReserveIcons, G[v::reserveitem], cx, vy + h / 2 - 8 + y, 1, 1, 0, kWhite, 1});
              bi::draw_set_alpha(1);
              hint = MoveKeys() + " " + Key(kConfirm) + " Use[/]";
          } else {
              const int rows = bi::array_length_1d(self[v::menu]).Int();
              for (int i = 0; i < rows; ++i) {
                  const bool chosen = self[v::current] == i;
                  const Value text = chosen ? Value("[fnt_uimain][fa_left][wheel]") + self[v::menu][i] + "[/wheel][/]"
                                            : Value("[fnt_uimain][fa_left]") + self[v::menu][i] + "[/]";
                  // Row 3 stands at 86 + 18 * 3 = 140 below the view's top, plus the slide's
                  // offset.
                  scr::draw_text_zuduraze_shadowed({cx - kRowsLeft, vy + kRowsTop + kRowHeight * i + y, text,
                                                    chosen ? kGrey : kBlack, kWhite, 1, 1, alph * 0.5, alph});
              }
              bi::draw_set_alpha(1);
              const Value current = self[v::current];
              const bool offers = (current == kFlowerRow || current == kStarRow || current == kCloseRow) &&
                                  G[v::reserveitem] == 0;
              hint = offers ? MoveKeys() + " " + Key(kConfirm) + " Select[/]" : MoveKeys();
          }
    // Neither y nor alph enters here, so the bar and its hint stand still at full strength while
    // the panel slides. MoveKeys opens the hint with fa_right, which makes x its right end.
    L(6); bi::draw_rectangle_color({vx, vy + h - kBarHeight, vx + w, vy + h, kBlack, kBlack, kBlack, kBlack, false});
          scr::draw_text_zuduraze_shadowed({vx + w - 2, vy + h - 18, hint, kBlack, kWhite, 1, 1, 0.5, 1});
}

// A room change that takes the screen before its end takes the snapshot with it.
TXL_EVENT(obj_backpack, CleanUp_0) { FreeSnapshot(self); }
