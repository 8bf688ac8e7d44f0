// The on-screen run and shoot (action 1) key.
#include "Touch_Keys.h"

using namespace messages;

TXL_EVENT(obj_button_key_action1, Create_0) { L(1); RegisterTouchKey(self, 5, kKeySize, 5); }

// A room's end removes its instances without their clean-up: the key lets its slot go here too.
TXL_EVENT(obj_button_key_action1, Other_5) { L(1); ReleaseTouchKey(self); }

// The parent's drawing shows the key on the GUI layer; here nothing.
TXL_EVENT(obj_button_key_action1, Draw_0) {}

TXL_EVENT(obj_button_key_action1, CleanUp_0) { L(1); ReleaseTouchKey(self); }
