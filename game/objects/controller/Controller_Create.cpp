// The controller's creation: the game's own start-up. It gives the game state, the settings and
// the media their start values, fixes the 320 x 240 view and window, starts the sound library with
// its two channels and streams, boosts the main bus and holds back the window's close command.
#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace {
using namespace controller;
constexpr const char* kHandshake = "FMODTXS:tolvane:1";  // what a working sound library answers
constexpr int kMapRoom = 3;
constexpr int kGainEffect = 2;   // the engine's gain effect kind
constexpr double kGainBoost = 2.5;
constexpr int kNoCursor = -1;
constexpr int kNoone = -4;
constexpr int kTextFont = 6, kMessageFont = 7;  // game/assets/fonts.txt
// The sprite fonts' sheets (game/assets/sprites.txt).
constexpr int kSmallDigits = 5806, kGoldDigits = 5807, kLargeDigits = 5808, kDialogueLetters = 5809,
              kMessageLetters = 5810;
constexpr const char* kSmallDigitGlyphs = "0123456789+-*/=. ";
constexpr int kFromDigitZero = 48, kFromExclamation = 33;  // the first glyph of a sheet of consecutive characters
constexpr const char* kStatistics[] = {"starcoins",  "papers",    "mushrooms",   "flowers",     "superstars",
                                       "enemykills", "totalhits", "totalcoins", "totalretries"};
}  // namespace

TXL_EVENT(obj_controller, Create_0) {
    L(1); G[v::load_state] = true;
    L(2); self.depth = -99999;
    L(3); scr::init_globals();
          // The screen effects' set-up scripts are their own assets: without them there is nothing to set up.
          // Without them, their variables take the start values they would give: the Draw events
          // count on them.
          if (bi::variable_global_exists("init_pixel")) bi::script_execute(G[v::init_pixel]);
          else self[v::size] = 0;
          if (bi::variable_global_exists("init_shockwave")) {
              bi::script_execute(G[v::init_shockwave]);
          } else {
              self[v::shock_enabled] = false;
              self[v::var_time_var] = 0;
          }
    L(4); bi::randomize();
    L(5); G[v::file] = 0;
    L(6); self[v::last_room] = kNoone;
          self[v::coins] = 0;
          self[v::hud_type] = 6;
          self[v::fmode] = 0;
          self[v::fade] = 0;
          self[v::back] = -1;
          self[v::yport] = 0;
          self[v::message] = "";
          self[v::showfps] = false;
          self[v::givelives] = 0;
    L(7); self.alarm[7] = 1;
    L(8); G[v::healthmode] = true;
    L(9); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::mw] = bi::display_get_width();
          G[v::mh] = bi::display_get_height();
          G[v::performance] = false;
          bi::room_set_width({kStartRoom, G[v::gw]});
          bi::room_set_height({kStartRoom, G[v::gh]});
          // Only a game image that exists can be resized; the engine makes it with the first frame.
          if (bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy())
              bi::surface_resize({txl::BuiltinGlobal(v::application_surface), G[v::gw], G[v::gh]});
          bi::window_set_size({G[v::gw], G[v::gh]});
          bi::display_set_gui_size({G[v::gw], G[v::gh]});
    L(10); G[v::gx] = 0;
           G[v::gy] = 0;
           G[v::screenfreeze] = true;
    L(11); G[v::font] = kTextFont;
    L(12); G[v::fontnumb] = scr::__zuduraze_font_add_sprite_ext({kSmallDigits, kSmallDigitGlyphs, 0, 0});
           G[v::fontnumbgold] = scr::__zuduraze_font_add_sprite({kGoldDigits, kFromDigitZero, 0, 0});
           G[v::fontnumblarge] = scr::__zuduraze_font_add_sprite({kLargeDigits, kFromDigitZero, 0, 0});
           G[v::fontdialog] = scr::__zuduraze_font_add_sprite({kDialogueLetters, kFromExclamation, 1, 0});
    L(13); G[v::fontmsg] = kMessageFont;
           G[v::fontmsg_alt] = scr::__zuduraze_font_add_sprite({kMessageLetters, kFromExclamation, 0, 0});
    L(14); bi::application_surface_draw_enable(false);
    L(15); bi::math_set_epsilon(0.000001);
    // Equal as values: a number (a missing library answers 0) or any other text is not the answer.
    L(16); G[v::work] = ext::FMODTXS_Util_Handshake() == kHandshake;
    L(17); ext::FMODTXS_Sys_Create();
           ext::FMODTXS_Sys_Initialize(32);
    L(18); scr::init_music();
           scr::init_ambience();
    L(19); G[v::channel] = ext::FMODTXS_Chan_CreateChannel();
           G[v::achannel] = ext::FMODTXS_Chan_CreateChannel();
    L(20); G[v::nowplaying] = kNoone;
           G[v::tutorial] = false;
           G[v::vibrations] = 1;
           G[v::vib_val] = 0;
           G[v::vib_dur] = 0.07;
    // This engine reports no phone platform.
    L(21); G[v::phone] = false;
    L(22); G[v::titleskip] = false;
           G[v::environment] = 1;
           G[v::shakes] = true;
           G[v::music_volume] = 1;
           G[v::ambient_volume] = 1;
           G[v::sound_volume] = 1;
           G[v::pitch] = 1;
           self[v::music_fade] = 1;
           self[v::ambient_fade] = 1;
           G[v::maproom] = kMapRoom;
           G[v::gamepad] = false;
           G[v::show_keys] = true;
           G[v::analog] = true;
           self[v::gamepad_input] = 0;
           self[v::gamepad_check] = 0;
           for (int i = 0; i < 4; ++i) self[v::leftstick][i] = 0;
           G[v::_levelname] = "";
           G[v::graphiclevel] = 3;
           G[v::testmode] = false;
           G[v::sfx] = true;
           G[v::autosave] = false;
           G[v::speedlines] = true;
           G[v::smartpause] = true;
           G[v::stick] = false;
           G[v::vibcontrol] = 0;
           G[v::debugenable] = false;
    L(23); bi::window_set_cursor(kNoCursor);
    L(24); self[v::levels] = 0;
           self[v::luma] = true;
           self[v::algorithm] = 5;
           self[v::seed] = 1.12;
           self[v::scale] = 1;
           self[v::steps] = 9;
           self[v::wide] = 0.25;
           self[v::enable] = true;
           self[v::adapt] = 0;
           self[v::swimming] = 0;
           self[v::s_route] = 0;
           self[v::s_dest] = 0.015625;
           self[v::filter] = 0;
           self[v::fullscreen] = false;
           self[v::f_intensity] = 30;
           self[v::focus] = true;
           G[v::modelcount] = 3;
    L(25); G[v::effect] = ext::FMODTXS_Effect_Create(kLowPass);
           G[v::effect_a] = ext::FMODTXS_Effect_Create(kLowPass);
    L(26); for (const char* k : kStatistics) bi::ds_map_add({G[v::worldmap], k, 0});
    L(27); self[v::_ef_gain] = bi::audio_effect_create(kGainEffect);
           txl::Of(self[v::_ef_gain])[v::gain] = kGainBoost;
           txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][1] = self[v::_ef_gain];
    L(28); scr::window_command_hook(kCloseCommand);
}
