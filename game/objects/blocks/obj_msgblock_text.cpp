// The message block with its own text: once its bump is over it sounds, opens the message a
// second later, and can be hit again 24 steps after that. Far out of view it does nothing and
// stays spent.
#include "Switch_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kMessageDelay = 60;
}

// A placed block's creation code, run after this, gives its own text.
TXL_EVENT(obj_msgblock_text, Create_0) {
    L(1); self[v::varmsg] = "Nothing ;)";
    L(2); bi::event_inherited();
}

TXL_EVENT(obj_msgblock_text, Alarm_2) { L(1); self[v::ready] = 0; }

TXL_EVENT(obj_msgblock_text, Alarm_3) {
    L(1); const Value message = scr::instance_create({0, 0, obj::obj_message_text});
          txl::Of(message)[v::varmsg] = self[v::varmsg];
    L(2); self.alarm[2] = kMessageRearm;
}

TXL_EVENT(obj_msgblock_text, Other_11) {
    L(1); if (scr::outside_view(kMessageMargin).Truthy()) return;
    L(2); bi::audio_play_sound({kMessageSound, 0, false});
    L(3); self.alarm[3] = kMessageDelay;
}
