// The quick settings of the world map: over the frozen world, the sound and music volumes, the
// graphics level, the window mode and the frame-rate display, and Close.
#include "Front_End_Shared.h"

using namespace front_end;

namespace {
// These double as positions in `menu`, so the labels in Create must keep this order; Close stays
// last, where LastEntry wraps the cursor.
constexpr int kSound = 0, kMusic = 1, kGraphics = 2, kWindow = 3, kFps = 4, kClose = 5;


void Volume(const txl::VariableName& volume, double by) {
    // The limit is tested before the step is added, so rounding can carry a volume a hair past 0
    // or 1, which the label's abs hides below 0.
    if (by < 0 ? G[volume] > 0 : G[volume] < 1) G[volume] += by;
}

// On Sound or Music no branch matches: the key does nothing and makes no sound.
void Confirm(txl::Instance self) {
    const Value current = self[v::current];
    if (current == kGraphics) {
        scr::audio_stop_play_sound({kSelectSound, 0, false});
        TXL_WITH(obj::obj_controller) NextGraphicsLevel();
    } else if (current == kWindow) {
        scr::audio_stop_play_sound({kSelectSound, 0, false});
        TXL_WITH(obj::obj_controller) {
            // Here self is the controller, so its own filter and fullscreen change, and they must
            // do so before its user event 1 runs. From filter 0: filter 1, then full screen, then
            // filter 0 windowed.
            CycleWindowMode(self);
            bi::event_user(1);
        }
    } else if (current == kFps) {
        scr::audio_stop_play_sound({kSelectSound, 0, false});
        TXL_WITH(obj::obj_controller) self[v::showfps] = !Value(self[v::showfps]).Truthy();
    } else if (current == kClose) {
        CloseOverlay(self);
    }
}
}  // namespace

TXL_EVENT(obj_qsetts, Create_0) {
    L(1); FreezeUnderOverlay(self);
    L(2); const char* const labels[6] = {"Sound", "Music", "Graphics", "Set Window Size", "Show FPS", "Close"};
          for (int i = 0; i < 6; ++i) self[v::menu][i] = labels[i];
    L(3); self[v::current] = kSound;
}

// Set by CloseOverlay to 32 steps, so the 30-step slide and fade are over before the world wakes.
TXL_EVENT(obj_qsetts, Alarm_0) { L(1); ThawOverlay(self); }

TXL_EVENT(obj_qsetts, Alarm_1) { L(1); SlidePanel(self, true); }

// The cursor moves when the key is let go; the volumes move while left or right is held.
TXL_EVENT(obj_qsetts, Step_0) {
    // A cursor move wins over a confirm in the same step.
    L(1); if (!MoveCursorOnRelease(self) && scr::input_check_pressed(kJump).Truthy()) Confirm(self);
    // Left wins when both are held. At 0.01 a step, the whole range takes about 100 steps.
    L(2); const double by = scr::input_check(kLeft).Truthy() ? -0.01 : scr::input_check(kRight).Truthy() ? 0.01 : 0;
          if (by != 0 && self[v::current] == kSound) Volume(v::sound_volume, by);
          if (by != 0 && self[v::current] == kMusic) Volume(v::music_volume, by);
    // Written after the volumes change, so the labels show this step's values.
    L(3); self[v::menu][kSound] = VolumeLabel("Sound: ", v::sound_volume);
          self[v::menu][kMusic] = VolumeLabel("Music: ", v::music_volume);
    // Inside the with, `other` is this overlay, whose row takes the label.
    L(4); TXL_WITH(obj::obj_controller) other[v::menu][kGraphics] = GraphicsLabel();
}

TXL_EVENT(obj_qsetts, Draw_0) {
    const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw];
    const Value alph = self[v::alph], y = self[v::_y];
    L(1); DrawOverlayBack(self);
    L(2); scr::draw_text_zuduraze_shadowed({gx + gw / 2, gy + 68 + y, "[fa_center][fnt_uimain]Quick Settings[/]", kBlack,
                                            kWhite, 1, 1, alph * 0.5, alph});
    // Rows are 18 pixels apart and slide with the panel: at rest Close, row 5, is at gy + 172.
    L(3); for (int i = 0; bi::array_length_1d(self[v::menu]) > i; ++i) {
              const Value label = self[v::menu][i];
              const bool selected = self[v::current] == i;
              const Value text = selected ? "[fnt_uimain][fa_left][wheel][rainbow]" + label + "[/wheel][/rainbow][/]"
                                          : "[fnt_uimain][fa_left]" + label + "[/]";
              scr::draw_text_zuduraze_shadowed({gx + gw / 2 - 76, gy + 82 + 18 * i + y, text, selected ? 0x404040 : kBlack,
                                                kWhite, 1, 1, alph * 0.5, alph});
          }
    // DrawOverlayBack leaves the alpha at `alph`; without this reset the prompt bar would fade
    // too.
    L(4); bi::draw_set_alpha(1);
    L(5); const Value prompt = self[v::current] == kSound || self[v::current] == kMusic
                                   ? "[fa_right][fnt_uimain]" + Cts(kLeft) + " Decrease " + Cts(kRight) + " Increase " +
                                         Cts(kUp) + "/" + Cts(kDown) + " Move[/]"
                                   : "[fa_right][fnt_uimain]" + Cts(kUp) + "/" + Cts(kDown) + " Move " + Cts(kJump) +
                                         " Select[/]";
          DrawPromptBar(prompt);
}
