// The older message box: one plain text typed out page by page ("#" breaks a line), an optional
// talking portrait at its left, over a frozen picture of the screen.
#include "Dialogue_Box.h"

using namespace dialogues;

namespace {
constexpr int kEndSprite = 395;
constexpr double kWrapWidth = 173, kPageHeight = 40;
constexpr double kPortraitStep = 0.125, kIndicatorStep = 0.1;

Value Length(const Value& text) { return bi::string_length(text); }
}  // namespace

TXL_EVENT(obj_dialog, Create_0) {
    L(1); self[v::varmsg] = kNoMessage;
          self[v::mugshot] = kNone;
          self[v::font] = G[v::fontdialog];
          self[v::showing] = false;
          self[v::anim] = 0;
          self[v::anim2] = 0;
    L(2); TakeSnapshot(self);
    L(3); bi::instance_deactivate_all(true);
          bi::instance_activate_object(obj::obj_controller);
          bi::instance_activate_object(obj::obj_hud);
          bi::instance_activate_object(obj::obj_touchparent);
          bi::instance_activate_object(obj::obj_audio_loop_sound);
    L(4); self.alarm[0] = 1;
}

// The first page, measured in the box's font.
TXL_EVENT(obj_dialog, Alarm_0) {
    L(1); bi::draw_set_font(self[v::font]);
    L(2); self[v::text] = bi::string(scr::string_make_width({self[v::varmsg], kWrapWidth}));
    L(3); self[v::newtext] = "";
    L(4); bi::event_user(0);
    L(5); self[v::showing] = true;
}

// Confirm: the rest of the page, else the next page, else the thaw.
TXL_EVENT(obj_dialog, Step_0) {
    L(1); if (!(scr::input_check_pressed(kConfirm).Truthy() && Value(self[v::showing]).Truthy())) return;
    L(2); if (self[v::a] < Length(self[v::text])) {
              self[v::a] = Length(self[v::text]) + 1;
    L(3); } else if (!(self[v::newtext] == "")) {
              self[v::text] = self[v::newtext];
              self[v::newtext] = "";
              bi::event_user(0);
          } else {
    L(4);     FreeSnapshot(self);
              bi::instance_activate_all();
              ClearConfirmKey();
              bi::instance_destroy();
          }
}

TXL_EVENT(obj_dialog, Other_5) { FreeSnapshot(self); }

// User event 0, the pager: the page ends before the character that would make it taller than 40
// pixels; the rest waits in `newtext`.
TXL_EVENT(obj_dialog, Other_10) {
    L(1); for (self[v::i] = 1; self[v::i] < Length(self[v::text]); self[v::i] += 1) {
              const Value text = self[v::text], i = self[v::i], length = Length(text);
              const Value page = bi::string_copy({text, 1, bi::min({i + 1, length})});
              if (bi::string_height(bi::string_hash_to_newline(page)) > kPageHeight) {
                  self[v::newtext] = bi::string_copy({text, i + 1, length - i});
                  self[v::text] = bi::string_copy({text, 1, i});
                  break;
              }
          }
    L(2); self[v::a] = 0;
}

TXL_EVENT(obj_dialog, Draw_0) {
    const Value x = self.x, y = self.y;
    L(1); self[v::anim2] += kIndicatorStep;
    L(2); DrawSnapshot(self);
    L(3); Value frame = txl::Of(obj::obj_controller)[v::hud_type];
          if (!frame.IsNumber()) frame = 0;
          bi::draw_sprite({kFrameSprite, frame, x, y});
    L(4); if (Value(self[v::showing]).Truthy()) {
              const Value text = self[v::text];
              if (self[v::a] < Length(text)) self[v::a] += 1;
              bi::draw_set_font(self[v::font]);
              bi::draw_text_colour({x + 49, y + 5, bi::string_hash_to_newline(bi::string_copy({text, 1, self[v::a]})),
                                    kWhite, kWhite, kWhite, kWhite, 1});
              if (!(self[v::mugshot] == kNone)) {
                  bi::draw_sprite({self[v::mugshot], self[v::anim], x + 8, y + 7});
                  if (self[v::a] < Length(text)) self[v::anim] += kPortraitStep;
                  else self[v::anim] = 0;
              }
              if (self[v::a] >= Length(text))
                  bi::draw_sprite({self[v::newtext] == "" ? kEndSprite : kIndicatorSprite, self[v::anim2], x + 218, y + 32});
          }
}

TXL_EVENT(obj_dialog, CleanUp_0) { FreeSnapshot(self); }
