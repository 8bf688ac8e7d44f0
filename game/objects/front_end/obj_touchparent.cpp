// The parent of the on-screen keys: the controller's GUI pass draws each through user event 0;
// the room's draw pass draws none of them. The children make their own Create.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_touchparent, Create_0) {
    L(1); self[v::key] = 10;
    L(2); self[v::type] = 0;
}

TXL_EVENT(obj_touchparent, Mouse_0) {
    L(1); bi::draw_text({self.x, self.y - G[v::gh] / 2 - 32, "Check"});
}

TXL_EVENT(obj_touchparent, Other_10) { L(1); bi::draw_sprite({self.sprite_index, self[v::type], self.x, self.y}); }

TXL_EVENT(obj_touchparent, Draw_0) {}
