// The on-screen right key.
#include "Touch_Keys.h"

using namespace messages;

TXL_EVENT(obj_button_key_right, Create_0) { L(1); RegisterTouchKey(self, 3, kKeySize, 3); }

// A room's end removes its instances without their clean-up: the key lets its slot go here too.
TXL_EVENT(obj_button_key_right, Other_5) { L(1); ReleaseTouchKey(self); }

// The parent's drawing shows the key on the GUI layer; here nothing.
TXL_EVENT(obj_button_key_right, Draw_0) {}

TXL_EVENT(obj_button_key_right, CleanUp_0) { L(1); ReleaseTouchKey(self); }
