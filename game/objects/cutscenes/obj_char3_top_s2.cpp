// The seer seen from above: a still figure.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_char3_top_s2, Create_0) { L(1); self.image_speed = 0; }

TXL_EVENT(obj_char3_top_s2, Draw_0) { L(1); bi::draw_self(); }
