// The menus paid in coins (the shop, the hotel): the entries over a drifting backdrop, the
// highlighted one's description and price in a box that holds the longest, the coin counter, the
// key hint and the fade-in.
// Leave is the last entry and has no description.
#pragma once

#include "Front_End_Shared.h"
#include "scripts/richtext/Richtext_Support.h"

namespace front_end {
namespace coin_menu {
inline const txl::VariableName kWrap{"wrap"}, kStartingFormat{"starting_format"}, kBlend{"blend"}, kDraw{"draw"},
    kGetWidth{"get_width"};
constexpr int kBackdropSprite = 86, kListPanel = 583, kDescriptionPanel = 582, kCoinPanel = 581;
constexpr int kDarkGrey = 0x404040;
constexpr int kCursor = 9456;  // the pointer beside the chosen line, as the map's menu has
constexpr double kListX = 24, kListTop = 24, kRowStep = 18, kCursorGap = 10, kCursorDrop = 3;
// The description box, from 106 to 24 pixels above the view's bottom: between the list panel and
// the prompt bar, as tall as the longest description with its price (the Star's, five lines). Its
// text starts 3 pixels into it.
constexpr double kBoxTop = 106, kBoxBottom = 24, kTextInset = 3;

// A panel sprite drawn taller, its top-left corner at (x, y): its upper and lower halves as they
// are (the rim and its light band stay one pixel a line), the row between stretched over the rest.
inline void TallPanel(int sprite, const Value& x, const Value& y, const Value& height) {
    const Value w = bi::sprite_get_width(sprite), half = bi::floor(bi::sprite_get_height(sprite) / 2);
    bi::draw_sprite_part_ext({sprite, 0, 0, 0, w, half, x, y, 1, 1, kWhite, 1});
    bi::draw_sprite_part_ext({sprite, 0, 0, half - 1, w, 1, x, y + half, 1, height - 2 * half, kWhite, 1});
    bi::draw_sprite_part_ext({sprite, 0, 0, half, w, half, x, y + height - half, 1, 1, kWhite, 1});
}

inline Value Method(const Value& element, const txl::VariableName& name, const txl::Arguments& args) {
    const rt::Instance it = rt::Obj(element);
    return rt::Call(Value(it[name]), it, args);
}
}  // namespace coin_menu

inline Value EntryCost(txl::Instance self) { return self[v::cost][self[v::current]]; }

// The rest of a menu's Create once its entries are in: the cursor on the first, the backdrop
// at rest, the key hint, and the fade-in over 30 steps.
inline void OpenCoinMenu(txl::Instance self) {
    L(2); self[v::current] = 0;
          self[v::_x] = 0;
          self[v::_y] = 0;
          self[v::fde] = 1;
    L(3); self[v::info] = Cts(kUp) + "/" + Cts(kDown) + " Move " + Cts(kJump) + " Select";
    L(4); scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, 30, "fde", 1, 0});
}

inline void DrawCoinMenu(txl::Instance self) {
    using namespace coin_menu;
    const Value camera = bi::view_get_camera(0);
    const Value vx = bi::camera_get_view_x(camera), vy = bi::camera_get_view_y(camera);
    const Value gw = G[v::gw], gh = G[v::gh];
    L(1); bi::draw_sprite_tiled({kBackdropSprite, 0, self[v::_x], self[v::_y]});
    L(2); bi::draw_sprite({kListPanel, 0, vx + 84, vy + 68});
    L(3); scr::draw_text_zuduraze_shadowed(
              {vx + 24, vy + 6, "[fnt_uimain][fa_left]What do you want?[/]", kBlack, kWhite, 1, 1, 0.5, 1});
    L(4); for (int i = 0; bi::array_length_1d(self[v::menu]) > i; ++i) {
              const Value label = self[v::menu][i];
              const bool selected = self[v::current] == i;
              const Value text = selected ? "[fnt_uimain][fa_left][wheel]" + label + "[/wheel][/]"
                                          : "[fnt_uimain][fa_left]" + label + "[/]";
              const Value rowY = vy + kListTop + kRowStep * i;
              scr::draw_text_zuduraze_shadowed({vx + kListX, rowY, text, selected ? kDarkGrey : kBlack, kWhite, 1, 1, 0.5, 1});
              if (selected) bi::draw_sprite({kCursor, 0, vx + kListX - kCursorGap, rowY + kCursorDrop});
          }
    L(5); const Value boxTop = vy + gh - kBoxTop;
          TallPanel(kDescriptionPanel, vx + gw / 2 - bi::sprite_get_xoffset(kDescriptionPanel), boxTop,
                    kBoxTop - kBoxBottom);
    L(6); if (!(self[v::current] == LastEntry(self))) {
              const Value description =
                  scr::zuduraze("[fnt_uimain][fa_left]" + bi::string(self[v::descs][self[v::current]]) + "\nCost: " +
                                bi::string(EntryCost(self)) + "[/]");
              Method(description, kWrap, {272, 112});
              Method(description, kStartingFormat, {"fnt_uimain", "c_white"});
              Method(description, kBlend, {"c_black", 0.5});
              Method(description, kDraw, {vx + 24, boxTop + kTextInset + 1});
              Method(description, kBlend, {"c_white", 1});
              Method(description, kDraw, {vx + 23, boxTop + kTextInset});
          }
    L(7); const Value coins = scr::zuduraze("[fnt_uimain][fa_right][spr_coin,0,0.15]x" + bi::string(G[v::coins]) + "[/]");
          Method(coins, kStartingFormat, {"fnt_uimain", "c_white"});
          const Value w = rt::CallMember(rt::Obj(coins), kGetWidth);
          bi::draw_sprite_stretched({kCoinPanel, 0, vx + (gw - 21) - w + 5, vy + 6, w, 20});
          Method(coins, kBlend, {"c_black", 0.5});
          Method(coins, kDraw, {vx + gw - 18, vy + 9});
          Method(coins, kBlend, {"c_white", 1});
          Method(coins, kDraw, {vx + gw - 19, vy + 8});
    L(8); bi::draw_rectangle_color({vx, vy + gh - 20, vx + gw, vy + gh, kBlack, kBlack, kBlack, kBlack, false});
    L(9); scr::draw_text_zuduraze({vx + gw - 2, vy + gh - 18, "[fnt_uimain][fa_right]" + self[v::info] + "[/]", Value()});
    L(10); bi::draw_set_alpha(self[v::fde]);
           bi::draw_rectangle_color({vx, vy, vx + gw, vy + gh, kBlack, kBlack, kBlack, kBlack, false});
           bi::draw_set_alpha(1);
}
}  // namespace front_end
