// The dialogue box of play: the game stands still under a snapshot of its last frame while the
// conversation is open, and runs again once the box has closed, before its ending timeline.
#include "Dialogue_Box.h"

using namespace dialogues;

TXL_EVENT(obj_dialog_text, Create_0) {
    CreateOpening(self);
    L(1); TakeSnapshot(self);
    L(2); bi::instance_deactivate_all(true);
    L(3); bi::instance_activate_object(obj::obj_controller);
          bi::instance_activate_object(obj::obj_hud);
          bi::instance_activate_object(obj::obj_audio_loop_sound);
          bi::instance_activate_object(obj::obj_touchparent);
          bi::instance_activate_object(obj::obj_DERazova_controller);
    CreateBox(self);
}

TXL_EVENT(obj_dialog_text, Alarm_0) { MusicDown(self); }
TXL_EVENT(obj_dialog_text, Alarm_1) { EndTimeline(self); }
TXL_EVENT(obj_dialog_text, Alarm_2) { End(self); }
TXL_EVENT(obj_dialog_text, Alarm_3) { NextSpeaker(self); }

// The thaw comes first, so an ending timeline runs with the game going again.
TXL_EVENT(obj_dialog_text, Alarm_4) {
    L(1); FreeSnapshot(self);
          bi::instance_activate_all();
    Closed(self);
}

TXL_EVENT(obj_dialog_text, Alarm_5) { Release(self); }

TXL_EVENT(obj_dialog_text, Step_0) { Confirm(self); }

TXL_EVENT(obj_dialog_text, Other_5) { FreeSnapshot(self); }

TXL_EVENT(obj_dialog_text, Draw_0) {
    RebuildElement(self);
    L(2); DrawSnapshot(self);
    DrawBox(self);
}

TXL_EVENT(obj_dialog_text, CleanUp_0) { FreeSnapshot(self); }
