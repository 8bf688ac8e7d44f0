// The game's sound effects: every effect restarts rather than overlaps (the sound is stopped
// before it plays again), the main bus carries the game's gain boost in slot 1, and the new
// sound takes the global pitch. audio_loop_sound plays a sound that repeats a section of itself,
// with a keeper object doing the jumps.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
constexpr int kGainEffect = 2;  // the engine's Gain effect kind
constexpr double kGainBoost = 2.5;

// Steps 1 to 3 of both play scripts: the sound stops, a new gain effect goes into slot 1 of the
// main bus.
void StopAndBoost(txl::Instance self, const Value& sound) {
    L(1); bi::audio_stop_sound(sound);
    L(2); self[v::_ef_gain] = bi::audio_effect_create(kGainEffect);
          txl::Of(self[v::_ef_gain])[v::gain] = kGainBoost;
    L(3); txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][1] = self[v::_ef_gain];
}
}  // namespace

// (sound, priority, loop), as audio_play_sound takes them.
TXL_SCRIPT(audio_stop_play_sound) {
    StopAndBoost(self, argument[0]);
    L(4); Value played = bi::audio_play_sound({argument[0], argument[1], argument[2]});
    L(5); bi::audio_sound_pitch({played, G[v::pitch]});
    return Value();
}
TXL_SCRIPT_ASSET(audio_stop_play_sound, audio_stop_play_sound)

// (sound, x, y, reference, maximum, factor, priority, loop): the engine call takes z 0 and the
// loop flag before the priority.
TXL_SCRIPT(audio_stop_play_sound_at) {
    StopAndBoost(self, argument[0]);
    L(4); Value played = bi::audio_play_sound_at({argument[0], argument[1], argument[2], 0, argument[3], argument[4],
                                                  argument[5], argument[7], argument[6]});
    L(5); bi::audio_sound_pitch({played, G[v::pitch]});
    return Value();
}
TXL_SCRIPT_ASSET(audio_stop_play_sound_at, audio_stop_play_sound_at)

// (sound, start, end, rate, priority): the sound loops over its whole length by itself; the
// keeper moves it back to start / rate once it passes end / rate by one second.
TXL_SCRIPT(audio_loop_sound) {
    L(1); Value keeper = scr::instance_create({0, 0, obj::obj_audio_loop_sound});
    L(2); TXL_WITH(keeper) {
              self[v::_audio] = bi::audio_play_sound({argument[0], argument[4], 1});
              self[v::_loop_begin] = argument[1] / argument[3];
              self[v::_loop_end] = argument[2] / argument[3];
              self[v::_transition_delay] = -1;
          }
    L(3); return txl::Of(keeper)[v::_audio];
}
TXL_SCRIPT_ASSET(audio_loop_sound, audio_loop_sound)
