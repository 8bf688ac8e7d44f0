// A probe: a second after it appears it writes the controller's music fade to the debug log, once.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_tut_mplay, Create_0) { L(1); self.alarm[0] = 60; }

TXL_EVENT(obj_tut_mplay, Alarm_0) { L(1); bi::show_debug_message(txl::Of(obj::obj_controller)[v::music_fade]); }
