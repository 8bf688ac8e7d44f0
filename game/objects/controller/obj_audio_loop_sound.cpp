// The loop keeper of audio_loop_sound: jumps its sound back to the loop's start and goes away
// once the sound no longer plays.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_audio_loop_sound, Create_0) {
    L(1); self[v::_audio] = -4;
    L(2); self[v::_loop_begin] = 0;
    L(3); self[v::_loop_end] = 0;
    L(4); self[v::_transition_delay] = 0;
}

TXL_EVENT(obj_audio_loop_sound, Step_1) {
    L(1); if (bi::audio_is_playing(self[v::_audio]) == true) {
              L(2); Value position = bi::audio_sound_get_track_position(self[v::_audio]);
              L(3); if (position >= self[v::_loop_end] - self[v::_transition_delay])
                        bi::audio_sound_set_track_position({self[v::_audio], self[v::_loop_begin]});
          } else {
              L(4); bi::instance_destroy();
          }
}
