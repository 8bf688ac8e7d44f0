// The controller's creation: the game's own start-up. It gives the game state, the settings and
// the media their start values, fixes the 320 x 240 view and window, starts the sound library with
// its two channels and streams, boosts the main bus and holds back the window's close command.
// The controller's Step: it holds the game at 60 frames a second, turns the left stick into presses
// and releases of the bound direction keys, applies the volumes, keeps its timer alive, runs the
// motors, sizes the window for the display mode, follows the last input device for the prompts
// and opens the exit menu when the player closes the window. Alt+R and Alt+T are developer keys.
// The controller's time- and room-driven work: the room transition (a frozen picture of the last
// room while the new one stands still for 30 steps), the display mode, leaving the start-up room,
// the extra-life queue, the shock wave, and the timer that paces the underwater sound filter.
// What other objects ask of the controller's sound: the music and ambience fades (user events 3
// and 7), the low-pass filters of both channels (4) and the slide of the filter into and out of
// water (5); and the gamepad rescan of the system event, with its notices.
// The settings file "config.dat": Game Start reads every entry once, Game End writes them back and
// shuts the audio and display mode down, user event 6 writes them on demand. Values read back are
// brought into their ranges: a corrupt or hand-edited file must never give a zero or negative
// window, a huge gain or a binding no key can press.
// The controller's drawing. Draw (at depth -99999, over the room) covers the view with the frozen
// picture while rooms change, draws the two HUDs and fades to and from black. Draw GUI is the only
// thing that puts the game image on screen (the engine's own presentation is off): it copies the
// image, passes it through the dither filter when that is on and scales it into the window, then
// draws the frame-rate counter and the one-line message.
#include <cmath>

#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"
#include "objects/player/Player_Scenes.h"

namespace {
using namespace controller;
constexpr const char* kHandshake = "FMODTXS:tolvane:1";  // what a working sound library answers
// The map a level's exit returns to until a map player names its own: the first world map (room
// 3, the default map room of the game's design, holds no map here, and nothing leaves it).
constexpr int kMapRoom = 46;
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
// The dialogue texts' event tags and what runs them, in the order they are registered.
const struct {
    const char* tag;
    const txl::Script& handler;
} kDialogueEvents[] = {{"portrait", scr::dialogue_set_portrait}, {"name", scr::dialogue_set_name},
                       {"layout", scr::dialogue_set_layout},     {"music", scr::dialogue_change_music},
                       {"scene", scr::dialogue_create_scene},    {"sfx", scr::dialogue_play_sound},
                       {"panic", scr::dialogue_stop_music}};
}  // namespace

namespace {
using namespace controller;
constexpr int kStickVertical = 32786;
constexpr int kStickHorizontal = 32785;
constexpr int kRestoreCommand = 61728;
constexpr int kExitMenuSound = 83;        // the exit menu's opening sound (game/assets/sounds.txt)
constexpr int kAnyKey = 1;
constexpr int kKeyR = 82, kKeyT = 84;
constexpr int kTestModeOnSprite = 5804, kTestModeOffSprite = 5805;  // game/assets/sprites.txt

// One row per direction: the axis, and the side of the threshold that presses.
struct StickDirection {
    int axis;
    bool negative;  // pressed at -0.5 or below, else at 0.5 or above
};
constexpr StickDirection kStick[4] = {
    {kStickVertical, true}, {kStickVertical, false}, {kStickHorizontal, true}, {kStickHorizontal, false}};

bool Presses(const StickDirection& d, const Value& v) { return d.negative ? v <= -0.5 : v >= 0.5; }
bool Releases(const StickDirection& d, const Value& v) { return d.negative ? v > -0.5 : v < 0.5; }
}  // namespace

namespace {
using namespace controller;
constexpr int kTransitionSteps = 30;
constexpr int kExtraLifeSound = 7;  // game/assets/sounds.txt
constexpr int kLifeInterval = 30;

// View properties of the older view calls: visible, port size, view size, borders, speeds.
constexpr int kViewVisible = 10, kPortWidth = 13, kPortHeight = 14, kViewWidth = 2, kViewHeight = 3,
              kBorderX = 5, kBorderY = 6, kSpeedX = 7, kSpeedY = 8;

struct TouchKey {
    int object;
    int x, y;
};
const TouchKey kTouchKeys[] = {
    {obj::obj_button_key_up, 64, 224},       {obj::obj_button_key_down, 64, 288},
    {obj::obj_button_key_left, 32, 256},     {obj::obj_button_key_right, 96, 256},
    {obj::obj_button_key_action0, 224, 288}, {obj::obj_button_key_action1, 192, 256},
    {obj::obj_button_key_action2, 256, 256}, {obj::obj_button_key_select, 112, 192},
    {obj::obj_button_key_start, 176, 192},
};
bool GameImageExists() { return bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy(); }
}  // namespace

namespace {
using namespace controller;
constexpr int kPadLostSprite = 5803;  // game/assets/sprites.txt

// One tween of the fade factor over a second, chosen by `adapt`; any other value starts nothing.
void Fade(txl::Instance self, const char* property, const txl::VariableName& factor) {
    Value start, destination;
    if (self[v::adapt] == 0) {
        start = 0;
        destination = bi::instance_exists(obj::obj_dialog_text).Truthy() ? 0.5 : 1;
    } else if (self[v::adapt] == 1) {
        start = 1;
        destination = 0;
    } else if (self[v::adapt] == 2) {
        start = 1;
        destination = 0.5;
    } else if (self[v::adapt] == 3) {
        start = self[factor];
        destination = 1;
    } else {
        return;
    }
    scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, txl::BuiltinGlobal(v::room_speed), property, start, destination});
}

// The timers' flag goes down while a slide runs; their alarm puts it back.
void HoldTimers() {
    txl::Instance self{nullptr};
    TXL_WITH(obj::obj_controller_timer) if (Value(self[v::stop][0]) == true) self[v::stop][0] = false;
}
void ArmTimers() {
    txl::Instance self{nullptr};
    TXL_WITH(obj::obj_controller_timer) self.alarm[0] = 31;
}

Value Slide(txl::Instance self, const Value& from, const Value& to) {
    return scr::TweenFire({self, G[v::EaseOutCirc], 0, 0, 0, 30, "swimming", from, to});
}
}  // namespace

namespace {
constexpr const char* kSettingsFile = "config.dat";
constexpr const char* kNotSaved = "Settings not saved, the file on disk is unchanged: config.dat";
constexpr int kChannelEffect = 3;  // the sound library numbers its low-pass 3

enum class Bound { Global, Own, Key, Button };
// How a value read from the file is kept in range.
enum class Range { Any, Volume, Size, Graphics, KeyCode, PadCode };
enum class Writers { Both, GameEndOnly, Never };

struct Setting {
    const char* section;
    const char* key;
    Bound bound;
    const txl::VariableName* name;  // Global and Own
    int element;                    // Key and Button
    double byDefault;
    Range range;
    Writers writers;
};

// In the order Game Start reads them.
const Setting kSettings[] = {
    {"Display", "fullscreen", Bound::Own, &v::fullscreen, 0, 0, Range::Any, Writers::Both},
    {"Display", "size", Bound::Own, &v::filter, 0, 0, Range::Size, Writers::Both},
    {"Display", "vsync", Bound::Own, &v::vsync, 0, 0, Range::Any, Writers::Both},
    {"Display", "graphics", Bound::Global, &v::graphiclevel, 0, 3, Range::Graphics, Writers::Both},
    {"Display", "shakes", Bound::Global, &v::shakes, 0, 1, Range::Any, Writers::Both},
    {"Audio", "music", Bound::Global, &v::music_volume, 0, 1, Range::Volume, Writers::Both},
    {"Audio", "sound", Bound::Global, &v::sound_volume, 0, 1, Range::Volume, Writers::Both},
    {"Audio", "ambience", Bound::Global, &v::ambient_volume, 0, 1, Range::Volume, Writers::Both},
    {"Audio", "sfx", Bound::Global, &v::sfx, 0, 1, Range::Any, Writers::Both},
    {"Input", "vibrations", Bound::Global, &v::vibrations, 0, 1, Range::Any, Writers::Both},
    {"Input", "analog", Bound::Global, &v::analog, 0, 1, Range::Any, Writers::Both},
    {"File", "autosave", Bound::Global, &v::autosave, 0, 0, Range::Any, Writers::Both},
    {"File", "smartpause", Bound::Global, &v::smartpause, 0, 1, Range::Any, Writers::GameEndOnly},
    {"Debug", "overlay", Bound::Global, &v::debugenable, 0, 0, Range::Any, Writers::Never},
    {"Keyboard", "up", Bound::Key, nullptr, 0, 38, Range::KeyCode, Writers::Both},
    {"Keyboard", "down", Bound::Key, nullptr, 1, 40, Range::KeyCode, Writers::Both},
    {"Keyboard", "left", Bound::Key, nullptr, 2, 37, Range::KeyCode, Writers::Both},
    {"Keyboard", "right", Bound::Key, nullptr, 3, 39, Range::KeyCode, Writers::Both},
    {"Keyboard", "action0", Bound::Key, nullptr, 4, 32, Range::KeyCode, Writers::Both},
    {"Keyboard", "action1", Bound::Key, nullptr, 5, 88, Range::KeyCode, Writers::Both},
    {"Keyboard", "action2", Bound::Key, nullptr, 6, 16, Range::KeyCode, Writers::Both},
    {"Keyboard", "action3", Bound::Key, nullptr, 7, 90, Range::KeyCode, Writers::Both},
    {"Keyboard", "select", Bound::Key, nullptr, 8, 8, Range::KeyCode, Writers::Both},
    {"Keyboard", "start", Bound::Key, nullptr, 9, 13, Range::KeyCode, Writers::Both},
    {"Gamepad", "up", Bound::Button, nullptr, 0, 32781, Range::PadCode, Writers::Both},
    {"Gamepad", "down", Bound::Button, nullptr, 1, 32782, Range::PadCode, Writers::Both},
    {"Gamepad", "left", Bound::Button, nullptr, 2, 32783, Range::PadCode, Writers::Both},
    {"Gamepad", "right", Bound::Button, nullptr, 3, 32784, Range::PadCode, Writers::Both},
    {"Gamepad", "action0", Bound::Button, nullptr, 4, 32769, Range::PadCode, Writers::Both},
    {"Gamepad", "action1", Bound::Button, nullptr, 5, 32771, Range::PadCode, Writers::Both},
    {"Gamepad", "action2", Bound::Button, nullptr, 6, 32770, Range::PadCode, Writers::Both},
    {"Gamepad", "action3", Bound::Button, nullptr, 7, 32772, Range::PadCode, Writers::Both},
    {"Gamepad", "select", Bound::Button, nullptr, 8, 32777, Range::PadCode, Writers::Both},
    {"Gamepad", "start", Bound::Button, nullptr, 9, 32778, Range::PadCode, Writers::Both},
};

// The music streams Game End unloads from the sound library; the rest go with the process.
const txl::VariableName* const kUnloaded[] = {
    &v::sound_athletic, &v::sound_calm,    &v::sound_castle, &v::sound_celestial, &v::sound_confuse,
    &v::sound_dance,    &v::sound_discussion, &v::sound_euro, &v::sound_icecave,   &v::sound_m1,
    &v::sound_magic,    &v::sound_map,     &v::sound_maso,   &v::sound_mii,       &v::sound_sky,
    &v::sound_sky2,     &v::sound_slide,   &v::sound_special, &v::sound_starman,  &v::sound_strange,
    &v::sound_title,    &v::sound_title_alt, &v::sound_under, &v::sound_underwater};

// The window is 320 x 240 times (size + 1): 0 and 1 are the offered sizes, anything else (a
// negative or huge scale, not a number) is the 1x window. Key codes are the keyboard's 1 to 255,
// pad codes the buttons and the two axes.
double InRange(const Setting& s, double value) {
    if (!std::isfinite(value)) return s.byDefault;
    switch (s.range) {
        case Range::Any: return value;
        case Range::Volume: return std::fmin(std::fmax(value, 0.0), 1.0);
        case Range::Size: return value >= 0 && value <= 1 ? value : 0;
        case Range::Graphics: return std::fmin(std::fmax(value, 0.0), 4.0);
        case Range::KeyCode: return value >= 1 && value <= 255 ? value : s.byDefault;
        case Range::PadCode: return value >= 32769 && value <= 32786 ? value : s.byDefault;
    }
    return value;
}

Value Read(txl::Instance self, const Setting& s) {
    switch (s.bound) {
        case Bound::Global: return G[*s.name];
        case Bound::Own: return self[*s.name];
        case Bound::Key: return G[v::key][s.element];
        case Bound::Button: return G[v::button][s.element];
    }
    return Value();
}

void Store(txl::Instance self, const Setting& s, const Value& value) {
    switch (s.bound) {
        case Bound::Global: G[*s.name] = value; break;
        case Bound::Own: self[*s.name] = value; break;
        case Bound::Key: G[v::key][s.element] = value; break;
        case Bound::Button: G[v::button][s.element] = value; break;
    }
}

void Save(txl::Instance self, bool gameEnd) {
    L(1); bi::ini_open(kSettingsFile);
    L(2); for (const Setting& s : kSettings) {
              if (s.writers == Writers::Never || (s.writers == Writers::GameEndOnly && !gameEnd)) continue;
              bi::ini_write_real({s.section, s.key, bi::real(Read(self, s))});
          }
    // The ini layer answers the empty text when it could not write the file, which then holds
    // the settings it had.
    L(3); const bool saved = !(bi::ini_close() == "");
    L(4); bi::show_debug_message(saved ? "Saved settings successfully!!" : kNotSaved);
}
}  // namespace

namespace {
using namespace controller;
constexpr int kDitherShader = 13;  // game/assets/shaders.txt
constexpr int kBlack = 0;
constexpr int kDarkGrey = 4210752, kMidGrey = 8421504;
constexpr int kLime = 65280, kYellow = 65535, kRed = 255;
constexpr int kAlignLeft = 0, kAlignRight = 2;
constexpr double kFadeStep = 1.0 / 30;

const char* const kUniforms[] = {"u_resolution", "u_levels", "u_luma", "u_type",
                                 "u_seed",       "u_scale",  "u_steps", "u_wide"};
enum Uniform { uResolution, uLevels, uLuma, uType, uSeed, uScale, uSteps, uWide };

double Trunc(double x) { return std::trunc(x); }
}  // namespace

TXL_EVENT(obj_controller, Create_0) {
    L(1); G[v::load_state] = true;
    L(2); self.depth = -99999;
    L(3); scr::init_globals();
          scr::init_pixel();
          scr::init_shockwave();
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
           // Proportional: the letters' cells are as wide as the widest letter, and at one pitch an
           // "i" stood as far from its neighbours as an "m".
           G[v::fontmsg_alt] = scr::__zuduraze_font_add_sprite({kMessageLetters, kFromExclamation, 1, 0});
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
    L(26); for (const auto& e : kDialogueEvents)
               scr::zuduraze_typists_add_event({e.tag, txl::Method(e.handler.function, txl::Instance())});
           for (const char* k : kStatistics) bi::ds_map_add({G[v::worldmap], k, 0});
    L(27); self[v::_ef_gain] = bi::audio_effect_create(kGainEffect);
           txl::Of(self[v::_ef_gain])[v::gain] = kGainBoost;
           txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][1] = self[v::_ef_gain];
    L(28); scr::window_command_hook(kCloseCommand);
}

// The end of a transition; an intro card, when there is one, lets the room run itself.
TXL_EVENT(obj_controller, Alarm_0) {
    L(1); self[v::fmode] = 0;
    L(2); TXL_WITH(obj::obj_hud) bi::instance_destroy();
          TXL_WITH(obj::obj_hud_map) bi::instance_destroy();
    L(3); if (!bi::instance_exists(obj::obj_tavrostart).Truthy()) {
              self[v::fade] = 0;
              bi::instance_activate_all();
          }
    L(4); if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
}

// One step into the new room: only the controller, the intro card and the HUD keep running.
TXL_EVENT(obj_controller, Alarm_1) {
    L(1); bi::instance_deactivate_all(true);
          bi::instance_activate_object(obj::obj_tavrostart);
          bi::instance_activate_object(obj::obj_hud);
}

TXL_EVENT(obj_controller, Alarm_2) { L(1); bi::window_center(); }

TXL_EVENT(obj_controller, Alarm_4) { L(1); bi::room_goto(kSecondRoom); }

TXL_EVENT(obj_controller, Alarm_5) { L(1); bi::event_user(1); }

TXL_EVENT(obj_controller, Alarm_6) {
    L(1); self[v::shock_enabled] = false;
          self[v::var_time_var] = 0;
}

// The extra-life queue: one life every 30 steps; while it is empty the alarm fires every step.
TXL_EVENT(obj_controller, Alarm_7) {
    L(1); if (self[v::givelives] > 0) {
              scr::audio_stop_play_sound({kExtraLifeSound, 0, false});
              txl::SetBuiltinGlobal(v::lives, txl::BuiltinGlobal(v::lives) + 1);
              self[v::givelives] -= 1;
              self.alarm[7] = kLifeInterval;
          } else {
              self.alarm[7] = 1;
          }
}

TXL_EVENT(obj_controller, Step_0) {
    L(1); bi::game_set_speed({60, 0});
    L(2); scr::update_shockwave();
    L(3); if (bi::variable_global_exists("gamepad").Truthy() && G[v::gamepad].Get().Truthy() && G[v::analog] == true) {
              for (int index = 0; index < 4; ++index) {
                  const StickDirection& d = kStick[index];
                  if (Value(self[v::leftstick][index]) == 0 &&
                      Presses(d, bi::gamepad_axis_value({self[v::gamepad_input], d.axis}))) {
                      self[v::leftstick][index] = 1;
                      G[v::stick] = true;
                      bi::keyboard_key_press(Value(G[v::key][index]));
                  } else if (Value(self[v::leftstick][index]) == 1 &&
                             Releases(d, bi::gamepad_axis_value({self[v::gamepad_input], d.axis}))) {
                      self[v::leftstick][index] = 0;
                      G[v::stick] = true;
                      bi::keyboard_key_release(Value(G[v::key][index]));
                  }
              }
          }
    L(4); if (G[v::testmode] == true) {
              self[v::steps] += bi::mouse_wheel_up() - bi::mouse_wheel_down();
              self[v::algorithm] += bi::mouse_check_button_released(4) - bi::mouse_check_button_released(5);
              self[v::algorithm] = self[v::algorithm] % 8;
          }
    L(5); ext::FMODTXS_Chan_Set_Pitch({G[v::channel], G[v::pitch]});
          ext::FMODTXS_Chan_Set_Volume({G[v::channel], G[v::music_volume] * self[v::music_fade] * 0.8});
          ext::FMODTXS_Chan_Set_Volume({G[v::achannel], G[v::ambient_volume] * self[v::ambient_fade]});
          bi::audio_master_gain(Value(G[v::sound_volume]));
    L(6); if (!bi::instance_exists(obj::obj_controller_timer).Truthy())
              scr::instance_create({0, 0, obj::obj_controller_timer});
    L(7); if (G[v::vib_val] > 0) G[v::vib_val] -= G[v::vib_dur];
          if (G[v::vibrations].Get().Truthy()) {
              if (G[v::vibcontrol] == 0) scr::input_vibration({G[v::vib_val], G[v::vib_val]});
              else if (G[v::vibcontrol] == 1) scr::input_vibration({G[v::vib_val], 0});
              else if (G[v::vibcontrol] == 2) scr::input_vibration({0, G[v::vib_val]});
          }
    L(8); if (G[v::phone] == true) {
              bi::window_set_size({G[v::gw], G[v::gh] * 2});
              self[v::scale] = 1;
          } else if (self[v::fullscreen] == false) {
              Value k = self[v::filter] + 1;
              bi::window_set_size({G[v::gw] * k, G[v::gh] * k});
              bi::display_set_gui_size({G[v::gw] * k, G[v::gh] * k});
              self[v::scale] = Value(1) / k;
              self[v::wide] = 0.25;
          } else {
              bi::window_set_size({320, 240});
              bi::display_set_gui_size({320, 240});
              self[v::scale] = 1;
              self[v::wide] = 0.25;
          }
          // Phones only: this engine reports os_type 0.
    L(9); if (txl::BuiltinGlobal(v::os_type) == 4) {
              Value orientation = bi::display_get_orientation();
              if (orientation == 0 || orientation == 2) {
                  if (G[v::phone] == true) G[v::phone] = false;
              } else {
                  G[v::phone] = true;
              }
          }
    L(10); if (G[v::stick] == false) {
               if (bi::keyboard_check_pressed(kAnyKey).Truthy()) {
                   if (G[v::show_keys] == false) G[v::show_keys] = true;
               } else if (scr::gamepad_button_check_pressed_any(0).Truthy()) {
                   if (G[v::show_keys] == true) G[v::show_keys] = false;
               }
           } else {
               if (scr::gamepad_button_check_pressed_any(0).Truthy())
                   if (G[v::show_keys] == true) G[v::show_keys] = false;
               if (scr::gamepad_button_check_pressed_dpad(0).Truthy())
                   if (G[v::stick] == true) G[v::stick] = false;
           }
    L(11); if (self[v::fullscreen] == true &&
               (scr::window_command_check(kRestoreCommand).Truthy() || bi::window_has_focus() == true) &&
               self[v::focus] == false) {
               scr::display_set_size({320, 240});
               self[v::focus] = true;
           }
    L(12); if (scr::window_command_check(kCloseCommand).Truthy() && !bi::instance_exists(obj::obj_tavrostart).Truthy() &&
               !bi::instance_exists(obj::obj_tavrostart_persistent).Truthy()) {
               scr::audio_stop_play_sound({kExitMenuSound, 0, false});
               if (!bi::instance_exists(obj::obj_exitmenu).Truthy())
                   bi::instance_create_depth({0, 0, -15, obj::obj_exitmenu});
           }
}

// Alt held: R restarts from the second room, T switches the test mode.
TXL_EVENT(obj_controller, Keyboard_18) {
    L(1); if (bi::keyboard_check_pressed(kKeyR).Truthy()) {
              bi::audio_stop_all();
              scr::music_stop();
              scr::init_globals();
              bi::room_goto(kSecondRoom);
          }
    L(2); if (bi::keyboard_check_pressed(kKeyT).Truthy()) {
              G[v::testmode] = !G[v::testmode].Get().Truthy();
              if (G[v::debugenable] == true) {
                  if (G[v::testmode] == true) {
                      bi::show_debug_overlay({G[v::testmode], true});
                      bi::window_set_cursor(0);
                  } else {
                      bi::show_debug_overlay(false);
                      bi::window_set_cursor(-1);
                  }
              } else if (txl::BuiltinGlobal(v::room) != kStartRoom) {
                  Value notice = bi::instance_create_depth({0, 0, kNoticeDepth, obj::obj_gamepad_notification});
                  const bool on = G[v::testmode] == true;
                  TXL_WITH(notice) self.sprite_index = on ? kTestModeOnSprite : kTestModeOffSprite;
              }
          }
}

// Game Start: the file's values over the defaults of the controller's creation.
TXL_EVENT(obj_controller, Other_2) {
    L(1); bi::ini_open(kSettingsFile);
    L(2); for (const Setting& s : kSettings) {
              const Value read = bi::real(bi::ini_read_real({s.section, s.key, s.byDefault}));
              Store(self, s, Value(InRange(s, read.Real())));
          }
    L(4); bi::ini_close();
    L(5); self.alarm[5] = 1;
    L(6); ext::FMODTXS_Chan_Add_Effect({G[v::channel], kChannelEffect, 0});
    L(7); self.alarm[4] = 10;
}

// Game End: save, then let go of the streams and give the display its starting size back.
TXL_EVENT(obj_controller, Other_3) {
    Save(self, true);
    L(5); if (G[v::work] == true) {
              for (const txl::VariableName* stream : kUnloaded) ext::FMODTXS_Snd_Unload(G[*stream]);
          } else {
              L(6); bi::audio_destroy_stream(G[v::sound_title]);
                    bi::audio_destroy_stream(G[v::sound_title_alt]);
          }
    L(7); scr::display_set_size({G[v::mw], G[v::mh]});
}

TXL_EVENT(obj_controller, Other_4) {
    L(1); scr::__view_set({kViewVisible, 0, true});
          txl::SetBuiltinGlobal(v::view_enabled, true);
          scr::__view_set({kPortWidth, 0, G[v::gw]});
          scr::__view_set({kPortHeight, 0, G[v::gh]});
          scr::__view_set({kViewWidth, 0, G[v::gw]});
          scr::__view_set({kViewHeight, 0, G[v::gh]});
          scr::__view_set({kBorderX, 0, G[v::gw] / 2});
          scr::__view_set({kBorderY, 0, G[v::gh] / 2});
          scr::__view_set({kSpeedX, 0, -1});
          scr::__view_set({kSpeedY, 0, -1});
    L(2); if (self[v::fmode] == 1) bi::event_user(0);
    L(3); if (txl::BuiltinGlobal(v::room) != kStartRoom)
              for (const TouchKey& k : kTouchKeys)
                  if (!bi::instance_exists(k.object).Truthy()) scr::instance_create({k.x, k.y, k.object});
}

// Room End: the last picture of the room, held until the new room has stood still.
TXL_EVENT(obj_controller, Other_5) {
    L(1); self[v::last_room] = txl::BuiltinGlobal(v::room);
    L(2); self[v::fmode] = 1;
          self[v::size] = 0;
          // Without a game image (the engine makes none yet) there is no picture to hold: `back`
          // stays as it is and the fade runs over the room alone. A picture still held (a
          // transition the room change cut short) goes before the new one takes its place.
    L(3); if (GameImageExists()) {
              if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
              self[v::back] = scr::background_create_from_surface(
                  {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], 0, 0});
          }
    L(4); self.alarm[1] = 1;
    L(5); G[v::sreverb] = 0;
}

// User event 0: start a transition. A second call while one holds the screen only restarts the fade.
TXL_EVENT(obj_controller, Other_10) {
    L(1); if (self[v::fmode] == 0) {
              if (GameImageExists())
                  self[v::back] = bi::sprite_create_from_surface(
                      {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], 0, 0, 0, 0});
              self[v::size] = 64;
              bi::instance_deactivate_all(true);
          }
    L(2); self[v::fade] = 0;
          self[v::fmode] = 1;
    L(3); self.alarm[0] = kTransitionSteps;
}

// User event 1: the display mode from the settings.
TXL_EVENT(obj_controller, Other_11) {
    L(1); if (Value(self[v::fullscreen]).Truthy()) {
              scr::display_set_size({320, 240});
              bi::window_set_showborder(false);
              bi::display_reset({0, self[v::vsync]});
              bi::window_set_size({G[v::gw] / 2, G[v::gh] / 2});
              bi::display_set_gui_size({G[v::gw], G[v::gh]});
              bi::window_center();
              // The maximising script is an asset of the game's helper scripts: without it the window stays centred.
              if (bi::variable_global_exists("window_maximise").Truthy()) bi::script_execute(G[v::window_maximise]);
          } else {
              bi::window_set_fullscreen(false);
              bi::window_set_showborder(true);
              Value k = self[v::filter] + 1;
              bi::display_reset({0, self[v::vsync]});
              scr::display_set_size({G[v::mw], G[v::mh]});
              bi::window_set_size({G[v::gw] * k, G[v::gh] * k});
              bi::display_set_gui_size({G[v::gw] * k, G[v::gh] * k});
              bi::window_center();
              self.alarm[2] = 1;
          }
}

// User event 2: the shock wave of the POW block, for 60 steps.
TXL_EVENT(obj_controller, Other_12) {
    L(1); self[v::shock_enabled] = true;
          self[v::var_time_var] = 0;
          self.alarm[6] = 60;
}

TXL_EVENT(obj_controller, Other_13) { L(1); Fade(self, "music_fade", v::music_fade); }

// User event 4: both channels get fresh low-pass filters at the current factor.
TXL_EVENT(obj_controller, Other_14) {
    L(1); if (G[v::sfx] == true) {
              ext::FMODTXS_Chan_Remove_Effect({G[v::channel], G[v::effect]});
              ext::FMODTXS_Chan_Remove_Effect({G[v::achannel], G[v::effect_a]});
    L(2);     ext::FMODTXS_Effect_RemoveAll();
    L(3);     G[v::effect] = ext::FMODTXS_Effect_Create(kLowPass);
              ext::FMODTXS_Effect_Set_Parameter({G[v::effect], 0, self[v::swimming] * 65535});
    L(4);     G[v::effect_a] = ext::FMODTXS_Effect_Create(kLowPass);
              ext::FMODTXS_Effect_Set_Parameter({G[v::effect_a], 0, self[v::swimming] * 65535});
    L(5);     ext::FMODTXS_Chan_Add_Effect({G[v::channel], G[v::effect], 0});
              ext::FMODTXS_Chan_Add_Effect({G[v::achannel], G[v::effect_a], 0});
          }
}

// User event 5: 30 steps into the water's muffled sound, or back out of it.
TXL_EVENT(obj_controller, Other_15) {
    L(1); if (self[v::s_route] == 0) {
              HoldTimers();
              Slide(self, 1, self[v::s_dest]);
              ArmTimers();
          } else if (self[v::s_route] == 1) {
              Slide(self, self[v::s_dest], 1);
              HoldTimers();
              ArmTimers();
          }
}

// User event 6: the on-demand save, which leaves "smartpause" as the file has it.
TXL_EVENT(obj_controller, Other_16) { Save(self, false); }

TXL_EVENT(obj_controller, Other_17) { L(1); Fade(self, "ambient_fade", v::ambient_fade); }

// Async System: any notice rescans the pads; a notice is shown only when the state changes.
TXL_EVENT(obj_controller, Other_75) {
    L(1); self[v::gamepad_input] = 0;
    L(2); if (!bi::variable_global_exists("gamepad").Truthy()) return;
    L(3); G[v::gamepad] = scr::gamepad_check_all();
    L(4); if (self[v::gamepad_check] == 0 && G[v::gamepad] == 1) {
              if (txl::BuiltinGlobal(v::room) != kStartRoom)
                  bi::instance_create_depth({0, 0, kNoticeDepth, obj::obj_gamepad_notification});
              self[v::gamepad_check] = 1;
              if (G[v::show_keys] == true) G[v::show_keys] = false;
    L(5); } else if (self[v::gamepad_check] != 0 && G[v::gamepad] == 0) {
              if (txl::BuiltinGlobal(v::room) != kStartRoom) {
                  Value notice = bi::instance_create_depth({0, 0, kNoticeDepth, obj::obj_gamepad_notification});
                  TXL_WITH(notice) self.sprite_index = kPadLostSprite;
              }
              if (G[v::show_keys] == false) G[v::show_keys] = true;
              self[v::gamepad_check] = 0;
          }
}

TXL_EVENT(obj_controller, Draw_0) {
    L(1); if (scr::background_exists(self[v::back]).Truthy()) {
              scr::draw_enable_alphablend(false);
              bi::draw_sprite_stretched_ext({self[v::back], 0, G[v::gx], G[v::gy], G[v::gw], G[v::gh], kWhite, 1});
              scr::draw_enable_alphablend(true);
          }
          // The HUDs themselves, not objects made from them.
    L(2); if (bi::instance_exists(obj::obj_hud).Truthy())
              TXL_WITH(obj::obj_hud) if (self.object_index == obj::obj_hud) bi::event_user(6);
    L(3); if (bi::instance_exists(obj::obj_hud_map).Truthy())
              TXL_WITH(obj::obj_hud_map) if (self.object_index == obj::obj_hud_map) bi::event_user(0);
    L(4); bi::draw_set_font(Value(G[v::font]));
          // Within the math epsilon: the thirtieth step of 1/30 ends the fade.
    L(5); if (self[v::fade] < 1) {
              self[v::fade] += kFadeStep;
              const double steps = Trunc(Trunc(Value(self[v::fade]).Real() * 30) / 2);
              if (self[v::fmode] != 0) {
                  bi::draw_set_alpha(Value(self[v::fade]));
                  self[v::size] += 0.75;
                  self[v::f_intensity] = steps;
              } else {
                  bi::draw_set_alpha(1 - self[v::fade]);
                  self[v::size] -= 0.75;
                  self[v::f_intensity] = 15 - steps;
              }
              bi::draw_set_colour(kBlack);
              bi::draw_rectangle({0, 0, 5000, 5000, false});
              bi::draw_set_alpha(1);
              bi::draw_set_colour(kWhite);
          }
}

TXL_EVENT(obj_controller, Draw_64) {
    const Value gw = G[v::gw], gh = G[v::gh];
    // The engine makes the game image with the first frame, after the Create sized it: from the
    // next frame on it has the view's size.
    if (GameImageExists()) {
        const Value made = txl::BuiltinGlobal(v::application_surface);
        if (bi::surface_get_width(made) != gw || bi::surface_get_height(made) != gh) bi::surface_resize({made, gw, gh});
    }
    L(1); scr::draw_enable_alphablend(false);
    L(2); if (self[v::shock_enabled] == true) self[v::var_time_var] += 0.03;
    L(3); Value uniform[8];
          for (int u = 0; u < 8; ++u) uniform[u] = bi::shader_get_uniform({kDitherShader, kUniforms[u]});
    L(4); Value image = bi::surface_create({gw, gh});
          bi::surface_set_target(image);
          // The engine makes no game image yet: the copy stays empty rather than stopping the game.
          if (bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy())
              bi::draw_surface_stretched({txl::BuiltinGlobal(v::application_surface), 0, 0, gw, gh});
          bi::surface_reset_target();
    // Only a phone draws the backdrop, and nothing before its draw changes G.phone: elsewhere the
    // surface and its pass are not made.
    const bool phone = G[v::phone] == true;
    L(5); Value backdrop;
          if (phone) {
              backdrop = bi::surface_create({gw, gh * 2});
              bi::surface_set_target(backdrop);
              bi::draw_rectangle_color({0, gh / 2, gw, gh + gh / 2, kDarkGrey, kDarkGrey, kMidGrey, kMidGrey, false});
              bi::surface_reset_target();
          }
    const Value k = self[v::filter] + 1;
    L(6); if (self[v::enable] == true) {
              scr::draw_enable_alphablend(false);
              bi::shader_set(kDitherShader);
              const Value environment = bi::sign(Value(G[v::environment]));
              bi::shader_set_uniform_f({uniform[uResolution], gw, gh});
              bi::shader_set_uniform_f({uniform[uLevels], self[v::levels] * self[v::f_intensity]});
              bi::shader_set_uniform_f({uniform[uLuma], bi::real(Value(self[v::luma]))});
              bi::shader_set_uniform_f({uniform[uType], self[v::algorithm]});
              bi::shader_set_uniform_f({uniform[uSeed], self[v::seed]});
              bi::shader_set_uniform_f({uniform[uScale], self[v::scale]});
              bi::shader_set_uniform_f({uniform[uSteps], environment * bi::abs(self[v::steps] + environment)});
              bi::shader_set_uniform_f({uniform[uWide], self[v::wide]});
              if (G[v::phone] == true) {
                  bi::draw_surface_stretched({backdrop, 0, 0, gw, gh * 2});
                  bi::draw_surface_stretched({image, 0, -gh / 2, gw, gh});
                  if (bi::instance_exists(obj::obj_touchparent).Truthy())
                      TXL_WITH(obj::obj_touchparent) bi::event_user(0);
              } else if (self[v::fullscreen] == false) {
                  bi::draw_surface_stretched({image, 0, self[v::yport], gw * k, gh * k});
              } else {
                  bi::draw_surface_stretched({image, 0, self[v::yport], gw, gh});
              }
              if (player::CoverShown())
                  bi::draw_sprite_stretched({G[v::prefreeze], 0, 0, self[v::yport], gw * k, gh * k});
              bi::shader_reset();
    L(7); } else if (G[v::phone] == true) {
              bi::draw_surface_stretched({image, 0, -gh / 2, gw, gh});
              bi::draw_surface_stretched({backdrop, 0, 0, gw, gh * 2});
          } else if (self[v::fullscreen] == true) {
              bi::draw_surface_stretched({image, 0, self[v::yport], bi::display_get_width(), bi::display_get_height()});
          } else {
              bi::draw_surface_stretched({image, 0, self[v::yport], gw * k, gh * k});
          }
    L(8); bi::surface_free(image);
          if (phone) bi::surface_free(backdrop);
    L(9); scr::draw_enable_alphablend(true);
    L(10); if (self[v::fullscreen] == false) bi::display_set_gui_maximise({k, k});
           else bi::display_set_gui_maximise({1, 1});
           bi::display_set_gui_size({gw, gh});
    L(11); if (self[v::showfps] == true) {
               const Value fps = txl::BuiltinGlobal(v::fps);
               Value text = bi::string_hash_to_newline(bi::string(fps) + " FPS");
               bi::draw_rectangle_color({0, gh - 20, bi::string_width(text) + 2, gh, 0, 0, 0, 0, false});
               const int colour = fps >= 60 ? kLime : fps >= 30 ? kYellow : kRed;
               bi::draw_text_colour({2, gh - 18, text, colour, colour, colour, colour, 1});
           }
    L(12); bi::draw_set_font(Value(G[v::font]));
           bi::draw_set_halign(kAlignRight);
    L(13); if (self[v::message] != "")
               bi::draw_text_colour({bi::display_get_gui_width() - 2, bi::display_get_gui_height() - 16,
                                     bi::string_hash_to_newline(bi::string(Value(self[v::message]))), kWhite, kWhite,
                                     kWhite, kWhite, 1});
    L(14); bi::draw_set_halign(kAlignLeft);
}
