// One fireball of a fire bar: placed on its hub's ray every step, it burns whoever touches it.
#include "Pivots_Shared.h"

using namespace hazards;

TXL_EVENT(obj_firebar_ball, Create_0) {
    PieceCreate(self, 0);
    L(2); FollowingLight(self, 0, 0, 16);
}

TXL_EVENT(obj_firebar_ball, Step_0) { PlaceOnPivot(self, 8); }

// No bounce and no protection: a spin jump or the mount is burnt like any other touch.
TXL_COLLISION(obj_firebar_ball, obj_playerparent) { L(1); TXL_WITH(other) bi::event_user(kHurt); }

TXL_EVENT(obj_firebar_ball, Draw_0) {
    L(1); bi::draw_sprite_ext({kFireSprite, 0, bi::round(self.x), bi::round(self.y), 1, 1,
                               txl::Of(self[v::mom])[v::frame], kWhite, 1});
}
