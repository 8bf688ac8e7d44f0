// The alternate rocket engine: the engine's cycle, lit only when an engine ends a burn, and
// handing the next burn back to the engines.
#include "Hazards_Shared.h"

using namespace hazards;

// No light yet: the burn's steps test for one before they steer it.
TXL_EVENT(obj_rengine_alt, Create_0) { L(1); self[v::light] = -1; }

TXL_EVENT(obj_rengine_alt, Alarm_0) { L(1); bi::event_perform_object({obj::obj_rengine, kAlarmEvent, 0}); }

TXL_EVENT(obj_rengine_alt, Alarm_1) { L(1); bi::event_perform_object({obj::obj_rengine, kAlarmEvent, 1}); }

// At frame 1 the burn ends and the engines burn next; there is no restart of its own.
TXL_EVENT(obj_rengine_alt, Alarm_2) {
    RengineDieDown(self, [&] { TXL_WITH(Value(obj::obj_rengine)) self.alarm[0] = kDark; });
}

TXL_COLLISION(obj_rengine_alt, obj_playerparent) { RengineContact(self, other); }

TXL_EVENT(obj_rengine_alt, Other_7) { RengineAnimationEnd(self); }

TXL_EVENT(obj_rengine_alt, Draw_0) { L(1); bi::event_perform_object({obj::obj_rengine, kDrawEvent, 0}); }
