// The player reading a paper: two still poses, then the level frozen under a page of the paper's
// text that slides up over the blurred screen, opened at its top, scrolled with up and down as
// far as the text goes and closed with the run
// control; 31 steps after the last close the level goes on with a new player where the old one
// stood. The frozen screen's sprite is freed with the reader.
#include "Scripted_Players.h"
#include "../messages/Paper_Page.h"
#include "scripts/richtext/Richtext_Support.h"

namespace sp = scripted;

namespace {
constexpr int kUp = player::kUp, kDown = player::kDown, kClose = player::kRun;
constexpr int kPageDepth = -12;
constexpr int kSecondPose = 20, kPageAfterPoses = 60, kCloseSteps = 31;
constexpr double kScrollStep = 2;
constexpr int kBlurShader = 7, kBlack = 0;
// The first poses by character: character 1 reads in character 0's.
constexpr int kFirstPoses[] = {9303, 9303, 9304, 9305, 9306};
// The text's greatest height.
constexpr int kWrapHeight = 360;
constexpr int kFaMiddle = 1, kFaTop = 0, kFaLeft = 0;
constexpr int kPhysicsVertical = 14;
constexpr const char* kSampleText =
    "Sample Text/nSample Text/nSampleText/nSample Text/Sample Text/nLorem ipsum dolor sit amet blah blah blah blah "
    "blah... You will not know what rubbish I wrote....";

// The character number 0 to 4 the value equals, or -1.
int CharacterOf(const Value& c) {
    if (!bi::is_numeric(c).Truthy()) return -1;
    for (int n = 0; n < 5; ++n)
        if (c == n) return n;
    return -1;
}

// One tween of self's variable, played once over steps.
void Tween(txl::Instance self, const txl::VariableName& ease, int steps, const char* variable, const Value& from,
           const Value& to) {
    scr::TweenFire({self, G[ease], 0, 0, 0, steps, variable, from, to});
}

// The room's blow effect layer, off while the page is up and on again after; none in most rooms.
void BlowEffect(bool on) {
    const Value layer = bi::layer_get_id("Ef_Blow");
    if (bi::layer_exists(layer).Truthy()) bi::layer_enable_fx({layer, on});
}

// The page's text element, as the library caches it for the string.
Value PageText(txl::Instance self) {
    const Value element = scr::zuduraze({Value("[#756134]") + self[v::text] + "[/]", Value()});
    rt::Call(bi::variable_struct_get({element, "wrap"}), rt::Obj(element), {paper::kWrapWidth, kWrapHeight});
    rt::Call(bi::variable_struct_get({element, "starting_format"}), rt::Obj(element), {"fnt_uimain", "c_white"});
    return element;
}
}  // namespace

TXL_EVENT(obj_player_read, Create_0) {
    L(1); self[v::state] = 0;
          self[sp::kChar] = 0;
          self.image_speed = 0;
          self[v::text] = kSampleText;
          self.alarm[3] = 1;
          self.alarm[0] = kSecondPose;
          self[v::back] = -1;
          self[v::h] = G[v::gh] / 2;
          self[v::scroll_y] = 0;
          self[v::r] = 0;
          self[v::alpha] = 0;
          self[v::length] = 0;
          self[v::_y2] = 0;
          self[v::swimming] = 0;
          self[v::slope] = 0;
          self[v::_x] = 0;
          self[v::_y] = 0;
}

TXL_EVENT(obj_player_read, Destroy_0) {
    L(1); if (bi::sprite_exists(self[v::back]).Truthy()) bi::sprite_delete(self[v::back]);
}

// The second pose: the idle figure's, the character's small still pose.
TXL_EVENT(obj_player_read, Alarm_0) {
    L(1); if (CharacterOf(self[sp::kChar]) >= 0) sp::ShowSmallIdle(self);
    L(2); self.alarm[1] = kPageAfterPoses;
}

// The page: the screen frozen into a sprite, the level stopped but for the controller, the
// display, the camera and the touch keys, and the page sliding up.
TXL_EVENT(obj_player_read, Alarm_1) {
    L(1); self.depth = kPageDepth;
    L(2); self[v::back] = bi::sprite_create_from_surface(
              {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], false, false, 0, 0});
    L(3); bi::instance_deactivate_all(true);
    L(4); BlowEffect(false);
    L(5); for (int object : {obj::obj_controller, obj::obj_hud, obj::obj_camera, obj::obj_touchparent})
              bi::instance_activate_object(object);
    L(6); self[v::state] = 1;
    L(7); Tween(self, v::EaseInOutQuad, 30, "h", G[v::gh] / 2, 0);
          Tween(self, v::EaseInOutQuad, 30, "r", 0, 6);
          Tween(self, v::EaseInOutQuad, 30, "alpha", 0, 1);
          Tween(self, v::EaseOutCirc, 15, "_y2", 0, 20);
}

// The end: the level back, and the player again where it touched the paper.
TXL_EVENT(obj_player_read, Alarm_2) {
    L(1); bi::instance_activate_all();
    L(2); BlowEffect(true);
    L(3); const Value made = scr::player_create_ext({self[v::_x], self[v::_y], self[sp::kChar]});
          TXL_WITH(made) {
              self.visible = true;
              self[v::control_enable] = true;
          }
    L(4); bi::instance_destroy();
}

TXL_EVENT(obj_player_read, Alarm_3) {
    L(1); const int n = CharacterOf(self[sp::kChar]);
          if (n >= 0) self.sprite_index = kFirstPoses[n];
}

TXL_EVENT(obj_player_read, Step_0) {
    L(1); if (self[v::state] == 1) {
              if (scr::input_check_pressed(kClose).Truthy()) bi::event_user(0);
              const double up = scr::input_check(kUp).Truthy() ? 1 : 0, down = scr::input_check(kDown).Truthy() ? 1 : 0;
              self[v::scroll_y] += (up - down) * kScrollStep;
              self[v::scroll_y] = paper::ClampScroll(self[v::scroll_y], self[v::length], G[v::gh]);
          }
    L(2); bi::event_user(1);
}

// Closing: the page slides down and fades as the screen sharpens (from 8, two more than it
// opened to); each press starts the closing again and puts the end 31 steps after it.
TXL_EVENT(obj_player_read, Other_10) {
    L(1); Tween(self, v::EaseInOutQuad, 30, "h", 0, G[v::gh] / 2);
          Tween(self, v::EaseInOutQuad, 30, "r", 8, 0);
          Tween(self, v::EaseInOutQuad, 30, "alpha", 1, 0);
          Tween(self, v::EaseOutCirc, 15, "_y2", 20, 0);
    L(2); self.alarm[2] = kCloseSteps;
}

// The body falls and lands as the actors do.
TXL_EVENT(obj_player_read, Other_11) { L(1); bi::event_perform_object({obj::obj_physicsparent, 7, kPhysicsVertical}); }

// The pose in the character's palette (no palette for a character outside 0 to 4); then the page over the blurred screen, the bar at the
// bottom and the controls' hint in it.
TXL_EVENT(obj_player_read, Draw_0) {
    if (self[v::state] == 0) {
        // Before its first pose (made within a step) it has no body to draw; a character outside 0
        // to 4 has no palette, and its body is drawn as it is.
        if (!bi::sprite_exists(self.sprite_index).Truthy()) return;
        const bool known = CharacterOf(self[sp::kChar]) >= 0;
        L(1); if (known) scr::player_set_palette(self.id);
        L(2); bi::draw_self();
        L(3); if (known) scr::pal_swap_reset();
        return;
    }
    if (self[v::state] != 1) return;
    const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
    L(4); if (bi::sprite_exists(self[v::back]).Truthy()) {
              bi::shader_set(kBlurShader);
              bi::shader_set_uniform_f({bi::shader_get_uniform({kBlurShader, "size"}), gw, gh, self[v::r]});
              bi::draw_sprite({self[v::back], 0, gx, gy});
              bi::shader_reset();
          }
    L(5); const Value element = PageText(self);
    L(6); bi::draw_set_valign(kFaMiddle);
    L(7); self[v::length] = rt::Call(bi::variable_struct_get({element, "get_height"}), rt::Obj(element));
          const Value top = paper::TextTop(gy, self[v::h], self[v::scroll_y]);
    L(8); paper::DrawPaper(gx, gw, top, self[v::length], self[v::alpha]);
    L(9); rt::Call(bi::variable_struct_get({element, "blend"}), rt::Obj(element), {sp::kWhite, self[v::alpha]});
    L(10); rt::Call(bi::variable_struct_get({element, "draw"}), rt::Obj(element), {paper::TextLeft(gx, gw), top});
    L(11); bi::draw_rectangle_color({gx, gy + gh - self[v::_y2], gx + gw, gy + gh, kBlack, kBlack, kBlack, kBlack, false});
    L(12); bi::draw_set_valign(kFaTop);
           bi::draw_set_halign(kFaLeft);
    L(13); const Value hint = Value("[fa_right][fa_bottom][fnt_uimain]") + scr::controls_to_string({kUp, 0}) + "/" +
                              scr::controls_to_string({kDown, 0}) + " Scroll " + scr::controls_to_string({kClose, 0}) +
                              " Back[/]";
           scr::draw_text_zuduraze_shadowed({gx + gw - 2, gy + gh - (self[v::_y2] - 18), hint, "c_black", "c_white", 1, 1, 0.5, 1});
}
