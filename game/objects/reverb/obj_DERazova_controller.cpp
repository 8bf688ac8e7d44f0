// The reverb controller a room may hold: it sets up the library with one stereo voice, places
// the listener in the room's middle and follows the room's reverb amount `sreverb` every End
// Step, so a change takes effect in the step after it.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_DERazova_controller, Create_0) {
    L(1); scr::scr_DERazova_init({1, 0, true});
    L(2); bi::audio_listener_position({txl::BuiltinGlobal(v::room_width) * 0.5, txl::BuiltinGlobal(v::room_height) * 0.5, 0});
    L(3); bi::audio_listener_orientation({0, -1, 0, 0, 0, -1});
    L(4); bi::audio_channel_num(2048);
    L(5); G[v::sreverb] = 0;
}

TXL_EVENT(obj_DERazova_controller, Step_2) {
    L(1); scr::scr_DERazova_update();
    L(2); self[v::reverb_diffusion] = 1;
    L(3); self[v::reverb_mix] = G[v::sreverb];
    L(4); self[v::reverb_decay] = G[v::sreverb] * 5000;
}

TXL_EVENT(obj_DERazova_controller, CleanUp_0) { L(1); scr::scr_DERazova_cleanup(); }
