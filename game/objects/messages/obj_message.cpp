// The plain message block's box: the game frozen behind it, the box grows, shows one paragraph
// from the message file, and shrinks away on Jump or Spin. A switch message waits out the palace
// jingle instead and then leaves for the map, still frozen.
#include "Messages_Shared.h"

using namespace messages;

namespace {
constexpr double kScaleStep = 0.05;
constexpr int kLeaveAfter = 120;
constexpr int kOpening = 0, kOpen = 1, kClosing = 2, kLeaving = 3;
constexpr int kTextLeft = 72, kTextTop = 46, kBoxTop = 78;
constexpr int kBeforeLeft = 41, kAfterRight = 24;
constexpr const char* kMessageFile = "QRVMessage.ini";
constexpr int kStandardHud = 6;

// The switch-block pictures of a switch palace's message, by its section; -1 for any other.
int SwitchBlockOf(const Value& section) {
    const struct {
        const char* section;
        int sprite;
    } palaces[] = {{"MSG_SWY", 9200}, {"MSG_SWG", 7001}, {"MSG_SWR", 7002}, {"MSG_SWB", 7000}};
    for (const auto& p : palaces)
        if (section == p.section) return p.sprite;
    return -1;
}
}  // namespace

TXL_EVENT(obj_message, Create_0) {
    L(1); self[v::gw] = G[v::gw];
          self[v::gh] = G[v::gh];
    L(2); self[v::inisection] = "NO_MSG";
          self[v::message] = "";
          self[v::ready] = kOpening;
          self[v::scale] = 0;
          self[v::switchmsg] = false;
    L(3); Freeze(self);
}

// The departure of a switch message; the room change ends the freeze.
TXL_EVENT(obj_message, Alarm_0) { L(1); scr::wmap_return(); }

TXL_EVENT(obj_message, Step_0) {
    const Value ready = self[v::ready];
    L(1); if (ready == kOpening) {
              self[v::scale] += kScaleStep;
              if (self[v::scale] > 1) {
                  self[v::scale] = 1;
                  self[v::ready] = kOpen;
                  bi::ini_open(kMessageFile);
                  self[v::message] = bi::ini_read_string({self[v::inisection], "text", 0});
                  bi::ini_close();
              }
    L(2); } else if (ready == kOpen) {
              if (!self[v::switchmsg].Get().Truthy() && ClosePressed()) {
                  self[v::ready] = kClosing;
              } else if (self[v::switchmsg].Get().Truthy() && !bi::audio_is_playing(kPalaceJingle).Truthy()) {
                  self[v::ready] = kLeaving;
                  self.alarm[0] = kLeaveAfter;
              }
    L(3); } else if (ready == kClosing) {
              self[v::scale] -= kScaleStep;
              if (self[v::scale] < 0) {
                  Unfreeze(self);
                  bi::instance_destroy();
              }
          }
}

TXL_EVENT(obj_message, Draw_0) {
    const Value vx = scr::__view_get({0, 0}), vy = scr::__view_get({1, 0}), vw = scr::__view_get({2, 0});
    const Value cx = vx + vw / 2;
    // The controller's HUD style; without a controller the style it starts with.
    const Value hud = bi::instance_exists(obj::obj_controller).Truthy() ? Value(txl::Of(obj::obj_controller)[v::hud_type])
                                                                        : Value(kStandardHud);
    L(1); DrawFrozen(self, vx, vy);
    L(2); bi::draw_sprite_ext({kMessageBox, hud, cx, vy + kBoxTop, self[v::scale], self[v::scale], 0, kWhite, 1});
    L(3); bi::draw_set_font(hud == kAltFontHud ? G[v::fontmsg_alt] : G[v::fontmsg]);
          bi::draw_set_colour(kWhite);
    L(4); if (self[v::scale] == 1) {
              scr::draw_text_colour_shadowed(
                  {cx - kTextLeft, vy + kTextTop, bi::string(self[v::message]), kBlack, kWhite, 1, 1, 1, 1});
    L(5);     const int block = SwitchBlockOf(self[v::inisection]);
              if (block >= 0) {
                  bi::draw_sprite({block, 1, cx - kBeforeLeft, vy + kBoxTop});
                  bi::draw_sprite({block, 0, cx + kAfterRight, vy + kBoxTop});
              }
          }
}
