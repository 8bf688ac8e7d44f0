// Reverberation imitated over the engine's audio: a sound handed to the library becomes a voice
// that, after a pre-delay, plays fresh copies of itself every End Step (echoes), each fading in
// to a tail gain that shrinks step by step until it falls below the gate. With stereo on, each
// step plays one echo at the left and one at the right virtual wall. The controller instance
// holds the state; its voice grid has one row per voice:
//   0 sound (-4: empty row), 1 pre-delay countdown (ms), 2 tail gain, 3 pitch,
//   4 early-reflection countdown (ms), 5 0 or the echoes played for the voice.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
enum Column { kSound, kPredelay, kGain, kPitch, kReflection, kEchoes };
constexpr double kStepMs = 16.6666;  // one step at 60 steps a second
constexpr int kNoInstance = -4;

// Pitch, a random start within the first step, then a fade from the reflection gain to the tail.
void Shape(txl::Instance self, const Value& echo, const Value& pitch, double startRange, const Value& x, const Value& t) {
    bi::audio_sound_pitch({echo, pitch});
    bi::audio_sound_set_track_position({echo, bi::random(startRange)});
    bi::audio_sound_gain({echo, x, 0});
    bi::audio_sound_gain({echo, t, self[v::reverb_attack]});
}
}  // namespace

TXL_SCRIPT(scr_DERazova_init) {
    L(1); self[v::reverb_polyphony] = argument[0];
          self[v::reverb_priority] = argument[1];
          self[v::reverb_stereo] = argument[2];
          self[v::reverb_enabled] = true;
    L(2); scr::scr_DERazova_set_model({0, txl::BuiltinGlobal(v::room_width), 0, 0, 0});
    L(3); scr::scr_DERazova_set_paramaters({0.8, 90, 300, 2300, 1, 0, 0, 0.025});
    L(4); self[v::ds_reverb_grid] = bi::ds_grid_create({6, self[v::reverb_polyphony]});
          bi::ds_grid_clear({self[v::ds_reverb_grid], kNoInstance});
    L(5); self[v::reverb_polyphony_enforce] = false;
          return Value();
}
TXL_SCRIPT_ASSET(scr_DERazova_init, scr_DERazova_init)

TXL_SCRIPT(scr_DERazova_set_model) {
    L(1); self[v::reverb_wall_left] = argument[0];
          self[v::reverb_wall_right] = argument[1];
          self[v::reverb_fallof_ref_dist] = argument[2];
          self[v::reverb_falloff_max_dist] = argument[3];
          self[v::reverb_falloff_factor] = argument[4];
          return Value();
}
TXL_SCRIPT_ASSET(scr_DERazova_set_model, scr_DERazova_set_model)

// Every controller takes the values; none is negative, and the diffusion stays within 0 to 1.
TXL_SCRIPT(scr_DERazova_set_paramaters) {
    L(1); TXL_WITH(obj::obj_DERazova_controller) {
              self[v::reverb_mix] = bi::max({0, argument[0]});
              self[v::reverb_predelay] = bi::max({0, argument[1]});
              self[v::reverb_attack] = bi::max({0, argument[2]});
              self[v::reverb_decay] = bi::max({0, argument[3]});
              self[v::reverb_diffusion] = bi::clamp({argument[4], 0, 1});
              self[v::reverb_reflection_gain] = bi::max({0, argument[5]});
              self[v::reverb_reflection_delay] = bi::max({0, argument[6]});
              self[v::reverb_gate] = bi::max({0, argument[7]});
          }
          return Value();
}
TXL_SCRIPT_ASSET(scr_DERazova_set_paramaters, scr_DERazova_set_paramaters)

// One argument is a playing sound instance (its gain, pitch and asset are read from it); else
// sound, gain and pitch. The last row takes the voice, then the loudest voices come first.
TXL_SCRIPT(scr_DERazova_add) {
    L(1); TXL_WITH(obj::obj_DERazova_controller) {
              if (!Value(self[v::reverb_enabled]).Truthy()) continue;
              Value sound, gain, pitch;
        L(2); if (argument.count() > 1) {
                  sound = argument[0];
                  gain = argument[1];
                  pitch = argument[2];
              } else {
                  gain = bi::audio_sound_get_gain(argument[0]);
                  pitch = bi::audio_sound_get_pitch(argument[0]);
                  sound = bi::asset_get_index(bi::audio_get_name(argument[0]));
              }
        L(3); Value grid = self[v::ds_reverb_grid];
              Value row = self[v::reverb_polyphony] - 1;
        L(4); if (Value(self[v::reverb_polyphony_enforce]).Truthy()) {
                  Value echoes = bi::ds_grid_get({grid, kEchoes, row});
                  if (bi::is_array(echoes).Truthy())
                      for (Value k = 0; k < bi::array_length(echoes); k += 1)
                          bi::audio_stop_sound(bi::array_get({echoes, k}));
              }
        L(5); bi::ds_grid_set({grid, kSound, row, sound});
              bi::ds_grid_set({grid, kPredelay, row, self[v::reverb_predelay] + 16.7});
              bi::ds_grid_set({grid, kGain, row, gain * self[v::reverb_mix]});
              bi::ds_grid_set({grid, kPitch, row, pitch});
              bi::ds_grid_set({grid, kReflection, row, self[v::reverb_reflection_delay]});
              bi::ds_grid_set({grid, kEchoes, row, 0});
        L(6); bi::ds_grid_sort({grid, kGain, false});
          }
          return Value();
}
TXL_SCRIPT_ASSET(scr_DERazova_add, scr_DERazova_add)

// One step of every voice. The pass stops at the first voice whose pre-delay is over and whose
// gain is spent: the rows after it wait for the next add to sort the grid again.
TXL_SCRIPT(scr_DERazova_update) {
    L(1); if (!Value(self[v::reverb_enabled]).Truthy()) return Value();
          Value grid = self[v::ds_reverb_grid];
    L(2); for (Value row = 0; row < self[v::reverb_polyphony]; row += 1) {
              Value sound = bi::ds_grid_get({grid, kSound, row});
              if (sound == kNoInstance) continue;
        L(3); Value predelay = bi::ds_grid_get({grid, kPredelay, row});
              if (predelay > 0) {
                  predelay = bi::max({0, predelay - kStepMs});
                  bi::ds_grid_set({grid, kPredelay, row, predelay});
              }
        L(4); bool reflect = false;
              Value x = 0;
              Value reflection = bi::ds_grid_get({grid, kReflection, row});
              if (reflection > 0) {
                  reflection -= kStepMs;
                  if (reflection <= 0) {
                      reflection = 0;
                      reflect = true;
                      x = self[v::reverb_reflection_gain];
                  }
              }
              bi::ds_grid_set({grid, kReflection, row, reflection});
        L(5); if (predelay != 0 && !reflect) continue;
        L(6); Value g = bi::ds_grid_get({grid, kGain, row});
              if (!(g > 0)) break;
        L(7); x = x * g;
              Value t = g * (1 - self[v::reverb_diffusion] * 0.5);
              Value p = bi::ds_grid_get({grid, kPitch, row});
        L(8); Value left, right;
              if (Value(self[v::reverb_stereo]).Truthy()) {
                  left = bi::audio_play_sound_at({sound, self[v::reverb_wall_left], 0, 0, self[v::reverb_fallof_ref_dist],
                                                  self[v::reverb_falloff_max_dist], self[v::reverb_falloff_factor], false,
                                                  self[v::reverb_priority]});
                  Shape(self, left, p, 0.0166, x, t);
                  right = bi::audio_play_sound_at({sound, self[v::reverb_wall_right], 1000, 1000, self[v::reverb_fallof_ref_dist],
                                                   self[v::reverb_falloff_max_dist], self[v::reverb_falloff_factor], false,
                                                   self[v::reverb_priority]});
                  Shape(self, right, p, 0.0166, x, t);
              } else {
                  left = bi::audio_play_sound({sound, self[v::reverb_priority], false});
                  Shape(self, left, p, 1.0 / 60, x, t);
              }
        L(9); if (Value(self[v::reverb_polyphony_enforce]).Truthy()) {
                  Value echoes = bi::ds_grid_get({grid, kEchoes, row});
                  if (!bi::is_array(echoes).Truthy()) echoes = bi::array_create(0);
                  bi::show_debug_message(bi::array_length(echoes));
                  bi::array_push({echoes, left});
                  if (!right.IsUndefined()) bi::array_push({echoes, right});
                  bi::ds_grid_set({grid, kEchoes, row, echoes});
              }
        L(10); Value f = bi::max({0.01, (1 - self[v::reverb_decay] / 5000) * 0.15});
               g = bi::lerp({g, 0, f});
               if (g < self[v::reverb_gate]) g = 0;
               bi::ds_grid_set({grid, kGain, row, g});
          }
          return Value();
}
TXL_SCRIPT_ASSET(scr_DERazova_update, scr_DERazova_update)

// Fades (or stops) every playing copy of each voice's sound, then empties every row.
TXL_SCRIPT(scr_DERazova_stop) {
    L(1); Value time = argument[0];
    L(2); TXL_WITH(obj::obj_DERazova_controller) {
              Value grid = self[v::ds_reverb_grid];
              for (Value row = 0; row < self[v::reverb_polyphony]; row += 1) {
                  Value sound = bi::ds_grid_get({grid, kSound, row});
                  if (sound == kNoInstance) continue;
                  if (time > 0) bi::audio_sound_gain({sound, 0, time});
                  else bi::audio_stop_sound(sound);
              }
        L(3); bi::ds_grid_clear({grid, kNoInstance});
          }
          return Value();
}
TXL_SCRIPT_ASSET(scr_DERazova_stop, scr_DERazova_stop)

TXL_SCRIPT(scr_DERazova_cleanup) {
    L(1); bi::ds_grid_destroy(self[v::ds_reverb_grid]);
          return Value();
}
TXL_SCRIPT_ASSET(scr_DERazova_cleanup, scr_DERazova_cleanup)
