// The animated joint placed with escalators; it carries nobody.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_escalator_joint, Create_0) { L(1); self.image_speed = 0.15; }

TXL_EVENT(obj_escalator_joint, Draw_0) { L(1); bi::draw_self(); }
