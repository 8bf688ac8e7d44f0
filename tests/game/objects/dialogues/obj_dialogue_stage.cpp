// A stage to watch the dialogue screens by hand: the globals the game controller and a level would
// leave (no controller itself: the screens then draw their frames' first image), then the level's
// starter with two speakers, a portrait and a name on the box, and the level card at its end; once
// the game runs again, the older message box, and after it the partner selection.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <initializer_list>

namespace {
constexpr int kPortrait = 8450;
constexpr int kOpenAt = 20, kMessageAt = 40, kPartnersAt = 60;
}  // namespace

TXL_EVENT(obj_dialogue_stage, Create_0) {
    L(1); scr::init_globals();
          G[v::key] = bi::array_create({10, 0});
          G[v::button] = bi::array_create({10, -1});
          const int keys[10] = {38, 40, 37, 39, 90, 88, 67, 86, 16, 13};
          for (int a = 0; a < 10; ++a) G[v::key][a] = keys[a];
    L(2); for (txl::VariableName* name : {&v::stream, &v::nowplaying, &v::amb_music, &v::sound_sky}) G[*name] = -4;
          G[v::is_playing] = false;
          G[v::work] = false;
          G[v::levelmusic] = "Overworld";
          G[v::gx] = 0;
          G[v::gy] = 0;
          G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::font] = 6;
          G[v::pitch] = 1;
          G[v::fontdialog] = 6;
          G[v::_levelname] = "Grassland Switch Palace";
    L(3); self.alarm[0] = kOpenAt;
          self.alarm[1] = kMessageAt;
}

// The starter's turn as the level intro gives it, then the speaker's looks on its box.
TXL_EVENT(obj_dialogue_stage, Alarm_0) {
    L(1); const Value starter = bi::instance_create_depth({0, 0, 0, obj::obj_dialogstart});
          txl::Of(starter)[v::varmsg] = bi::array_create(0);
          txl::Of(starter)[v::varmsg][0] = "Welcome to the palace![/page]Hit the switch and the blocks will fill in.";
          txl::Of(starter)[v::varmsg][1] = "Thanks, I'll find it.";
          txl::Of(starter)[v::change] = bi::array_create(0);
          txl::Of(starter)[v::change][0] = true;
    L(2); TXL_WITH(starter) bi::event_perform({2, 0});
    L(3); TXL_WITH(obj::obj_dialog_text) {
              self[v::textbox_portrait] = kPortrait;
              self[v::textbox_name_alt] = "Mira";
              self[v::textbox_layout_pre] = 1;
          }
}

// The stage's alarms count only while the game runs: each screen opens after the one before closed.
TXL_EVENT(obj_dialogue_stage, Alarm_1) {
    L(1); const Value box = scr::instance_create({G[v::gw] / 2 - 116, G[v::gh] - 64, obj::obj_dialog});
          txl::Of(box)[v::varmsg] = "An older box: a plain text on pages of two or three lines, typed a letter at a "
                                    "time, with the portrait talking while it types.";
          txl::Of(box)[v::mugshot] = kPortrait;
    L(2); self.alarm[2] = kPartnersAt;
}

TXL_EVENT(obj_dialogue_stage, Alarm_2) {
    L(1); const Value screen = bi::instance_create_depth({0, 0, -16, obj::obj_assistantselect});
          txl::Of(screen)[v::xs] = 160;
          txl::Of(screen)[v::ys] = 192;
          txl::Of(screen)[v::parent_] = self.id;
}
