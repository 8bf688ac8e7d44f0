// A stage to watch the HUD's six further layouts by hand: the pause menu's stage without the
// menu, the number fonts given the text font, and every second its Draw performs the next of the
// HUD's user events 0 to 5, the time running low in the last three.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
constexpr int kTextFont = 6;
constexpr int kLayouts = 6, kStepsEach = 60;
}  // namespace

TXL_EVENT(obj_hud_layouts_stage, Create_0) {
    L(1); bi::event_inherited();
    L(2); G[v::fontnumb] = kTextFont;
          G[v::fontnumbgold] = kTextFont;
          G[v::fontnumblarge] = kTextFont;
          G[v::bonus] = 3;
          G[v::world] = 2;
          G[v::reserveitem] = 2;
          G[v::healthmode] = false;
          txl::SetBuiltinGlobal(v::score, 1230);
          self[v::layout] = 0;
          self.alarm[0] = kStepsEach;
}

TXL_EVENT(obj_hud_layouts_stage, Alarm_0) {
    L(1); self[v::layout] = (self[v::layout] + 1) % kLayouts;
          G[v::time] = self[v::layout] >= 3 ? 90 : 300;
          self.alarm[0] = kStepsEach;
}

TXL_EVENT(obj_hud_layouts_stage, Draw_0) {
    L(1); const Value layout = self[v::layout];
          TXL_WITH(Value(obj::obj_hud)) bi::event_user(layout);
}
