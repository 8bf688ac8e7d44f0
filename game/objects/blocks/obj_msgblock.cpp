// The message block: once its bump is over it opens the message of its section of the message
// file, and can be hit again 24 steps later. Far out of view it opens nothing and stays spent.
#include "Switch_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

// A placed block's creation code, run after this, names its own section.
TXL_EVENT(obj_msgblock, Create_0) {
    L(1); self[v::inisection] = "NO_MSG";
    L(2); bi::event_inherited();
}

TXL_EVENT(obj_msgblock, Alarm_2) { L(1); self[v::ready] = 0; }

TXL_EVENT(obj_msgblock, Other_11) {
    L(1); if (scr::outside_view(kMessageMargin).Truthy()) return;
    L(2); bi::audio_play_sound({kMessageSound, 0, false});
    L(3); const Value message = scr::instance_create({0, 0, obj::obj_message});
          txl::Of(message)[v::inisection] = self[v::inisection];
    L(4); self.alarm[2] = kMessageRearm;
}
