// The corner notice (a pad connected or gone, test mode, a save): its sprite played once in the
// view's top-left corner, wherever the instance itself stands.
#include "Dialogue_Box.h"

using namespace dialogues;

TXL_EVENT(obj_gamepad_notification, Other_7) { L(1); bi::instance_destroy(); }

TXL_EVENT(obj_gamepad_notification, Draw_0) {
    L(1); bi::draw_sprite({self.sprite_index, self.image_index, G[v::gx], G[v::gy]});
}
