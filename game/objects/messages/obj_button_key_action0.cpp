// The on-screen jump (action 0) key.
#include "Touch_Keys.h"

using namespace messages;

TXL_EVENT(obj_button_key_action0, Create_0) { L(1); RegisterTouchKey(self, 4, kKeySize, 4); }

// A room's end removes its instances without their clean-up: the key lets its slot go here too.
TXL_EVENT(obj_button_key_action0, Other_5) { L(1); ReleaseTouchKey(self); }

// The parent's drawing shows the key on the GUI layer; here nothing.
TXL_EVENT(obj_button_key_action0, Draw_0) {}

TXL_EVENT(obj_button_key_action0, CleanUp_0) { L(1); ReleaseTouchKey(self); }
