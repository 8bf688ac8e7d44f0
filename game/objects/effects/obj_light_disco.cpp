// The disco ball: user event 0 switches its beam on, user event 1 off; it shows lit or unlit at
// the top centre of the view.
#include "Lights_Shared.h"

using namespace effects;

namespace {
constexpr int kLitSprite = 410, kUnlitSprite = 411;
}

TXL_EVENT(obj_light_disco, Create_0) {
    L(1); self[v::mylight] = -4;
    L(2); self.image_speed = 1;
}

TXL_EVENT(obj_light_disco, Other_10) {
    L(1); self[v::mylight] = scr::instance_create({self.x, self.y, obj::obj_light_disco_gen});
}

TXL_EVENT(obj_light_disco, Other_11) {
    L(1); TXL_WITH(self[v::mylight]) bi::instance_destroy();
    L(2); self[v::mylight] = -4;
}

TXL_EVENT(obj_light_disco, Draw_0) {
    L(1); const int sprite = self[v::mylight] != -4 ? kLitSprite : kUnlitSprite;
          bi::draw_sprite({sprite, -1, FirstView(kViewX) + FirstView(kViewW) / 2, FirstView(kViewY) + 48});
}
