// A locked gate that a carried key opens: the key goes up in smoke, the gate plays its opening
// and leaves a puff where it stood. Every further carried key that reaches it is smoke too; a key
// lying, falling or thrown is left alone.
#include "Gates.h"

using namespace level_control;

TXL_EVENT(obj_keygate, Create_0) { L(1); ClosedGate(self); }

TXL_COLLISION(obj_keygate, obj_key) {
    L(1); if (!Value(other[v::held]).Truthy()) return;
    L(2); if (!Value(self[v::ready]).Truthy()) OpenGate(self);
    L(3); TXL_WITH(other) {
              scr::instance_create({self.x, self.y, obj::obj_smoke});
              bi::instance_destroy();
          }
}

TXL_EVENT(obj_keygate, Other_7) { L(1); GateGone(self); }

TXL_EVENT(obj_keygate, Draw_0) { L(1); bi::draw_self(); }
