// What the front end's screens share: the actions they read, the menu sounds, the window-mode and
// graphics cycles with their labels, and the overlays that freeze the world behind a shaded still
// of the last frame under a sliding panel (statistics, quick settings).
#pragma once

#include "Names.h"
#include "Facade.h"

namespace front_end {
// Actions: the indices of global.key[] and global.button[].
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kJump = 4, kRunShoot = 5, kSpin = 6, kSwitch = 7,
              kReserve = 8, kPause = 9;

constexpr int kCursorSound = 101, kSelectSound = 49, kConfirmSound = 36, kKeyResetSound = 133;

constexpr int kWhite = 16777215, kBlack = 0;
constexpr int kBackdropShader = 17;

// The prompt's rows: the slot each writes and the key Escape puts back.
constexpr int kRowCount = 10;
constexpr int kRowSlot[kRowCount] = {kRunShoot, kJump, kSpin, kReserve, kPause, kUp, kDown, kLeft, kRight, kSwitch};
constexpr int kRowDefault[kRowCount] = {88, 32, 16, 8, 13, 38, 40, 37, 39, 90};

inline Value Cts(int action) { return scr::controls_to_string({action, 0}); }

// A menu's last entry: its entries are the strings of `menu`.
inline Value LastEntry(txl::Instance self) { return bi::array_length_1d(self[v::menu]) - 1; }

// Up or down let go moves the cursor `current` round the entries, with the cursor sound; false
// when neither was let go.
inline bool MoveCursorOnRelease(txl::Instance self) {
    if (scr::input_check_released(kUp).Truthy()) {
        scr::audio_stop_play_sound({kCursorSound, 0, false});
        if (self[v::current] == 0) self[v::current] = LastEntry(self);
        else self[v::current] -= 1;
        return true;
    }
    if (scr::input_check_released(kDown).Truthy()) {
        scr::audio_stop_play_sound({kCursorSound, 0, false});
        if (self[v::current] == LastEntry(self)) self[v::current] = 0;
        else self[v::current] += 1;
        return true;
    }
    return false;
}

// With the controller as self: the smaller window, the larger, full screen, the smaller again.
// A filter outside 0 and 1 is left as it is.
inline void CycleWindowMode(txl::Instance self) {
    if (self[v::filter] >= 0 && self[v::filter] < 1) {
        self[v::filter] += 1;
        self[v::fullscreen] = false;
    } else if (self[v::filter] == 1) {
        self[v::fullscreen] = !Value(self[v::fullscreen]).Truthy();
        if (self[v::fullscreen] == false) self[v::filter] = 0;
    }
}

// 0, 1, 2, 3 and round again; a level past 3 (read from the settings file) starts again at 0.
inline void NextGraphicsLevel() {
    G[v::graphiclevel] += 1;
    if (G[v::graphiclevel] > 3) G[v::graphiclevel] = 0;
}

inline Value GraphicsLabel() {
    static const char* const kLevels[4] = {"Graphics: Boring", "Graphics: Decent", "Graphics: Attractive",
                                           "Graphics: Mind-Blowing"};
    for (int level = 0; level < 4; ++level)
        if (G[v::graphiclevel] == level) return kLevels[level];
    return "Graphics: None";
}

// The percentage in three places; a volume a hair below 0 shows no minus sign.
inline Value VolumeLabel(const char* label, const txl::VariableName& volume) {
    return Value(label) + bi::string_format({bi::abs(G[volume] * 100), 3, 0});
}

// ---- The overlays -------------------------------------------------------------------------------

// The still of the last frame, view-sized.
inline Value StillOfTheFrame() {
    return scr::background_create_from_surface(
        {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], 0, 0});
}

// The still, then everything frozen but the services the overlay needs.
inline void FreezeUnderOverlay(txl::Instance self) {
    self[v::back] = StillOfTheFrame();
    self[v::_y] = 0;
    self[v::alph] = 0;
    self.alarm[1] = 1;
    bi::instance_deactivate_all(true);
    bi::instance_activate_object(obj::obj_controller);
    bi::instance_activate_object(obj::obj_camera);
    bi::instance_activate_object(obj::obj_touchparent);
    bi::instance_activate_object(obj::obj_SharedTweener);
}

// The panel rises from half a view below as the overlay fades in, or sinks as it fades out.
inline void SlidePanel(txl::Instance self, bool in) {
    const Value half = G[v::gh] / 2;
    const Value ease = in ? G[v::EaseOutQuint] : G[v::EaseInQuint];
    scr::TweenFire({self, ease, 0, 0, 0, 30, "_y", in ? half : Value(0), in ? Value(0) : half});
    scr::TweenFire({self, ease, 0, 0, 0, 30, "alph", in ? 0 : 1, in ? 1 : 0});
}

// Each confirm starts the closing again; the overlay goes 32 steps after the last.
inline void CloseOverlay(txl::Instance self) {
    scr::audio_stop_play_sound({kSelectSound, 0, false});
    SlidePanel(self, false);
    self.alarm[0] = 32;
}

// The still goes with the overlay: each opening makes a new one.
inline void ThawOverlay(txl::Instance self) {
    if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
    bi::instance_activate_all();
    bi::instance_destroy();
}

// The shaded still, the plain still fading out over it, a veil of at most 0.35 and the panel.
inline void DrawOverlayBack(txl::Instance self) {
    const Value vx = scr::__view_get({0, 0}), vy = scr::__view_get({1, 0});
    const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
    const Value alph = self[v::alph];
    if (scr::background_exists(self[v::back]).Truthy()) {
        scr::draw_enable_alphablend(false);
        bi::shader_set(kBackdropShader);
        scr::draw_background({self[v::back], vx, vy});
        bi::shader_reset();
        scr::draw_enable_alphablend(true);
    }
    bi::draw_set_alpha(1 - alph);
    if (scr::background_exists(self[v::back]).Truthy()) scr::draw_background({self[v::back], vx, vy});  // none: nothing
    bi::draw_set_alpha(1);
    bi::draw_set_alpha(alph * 0.35);
    bi::draw_rectangle_color({gx, gy, gx + gw, gy + gh, kBlack, kBlack, kBlack, kBlack, false});
    bi::draw_set_alpha(1);
    bi::draw_set_alpha(alph);
    if (bi::sprite_exists(self.sprite_index).Truthy())  // an object given no panel draws none
        bi::draw_sprite({self.sprite_index, 0, gx + gw / 2, gy + 128 + self[v::_y]});
}

// A sprite's size, 1 for none: a box without its sprite is measured in pixels.
inline Value SpriteWidth(const Value& sprite) {
    return bi::sprite_exists(sprite).Truthy() ? bi::sprite_get_width(sprite) : Value(1);
}
inline Value SpriteHeight(const Value& sprite) {
    return bi::sprite_exists(sprite).Truthy() ? bi::sprite_get_height(sprite) : Value(1);
}

// The black bar along the bottom of the view and its right-aligned prompt, never faded.
inline void DrawPromptBar(const Value& prompt) {
    const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
    bi::draw_rectangle_color({gx, gy + gh - 20, gx + gw, gy + gh, kBlack, kBlack, kBlack, kBlack, false});
    scr::draw_text_zuduraze_shadowed({gx + gw - 2, gy + gh - 18, prompt, kBlack, kWhite, 1, 1, 0.5, 1});
}
}  // namespace front_end
