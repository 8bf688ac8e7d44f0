// An object whose Draw event draws its texts the way the heads-up display does (a plain line, a
// shadowed line, and a shaken counter between the shake setting and the reset), in its own draw
// font, or in the draw state's font when hud_font is -1.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_richtext_hud_test, Create_0) {
    L(1); self[v::hud_font] = -1;
    L(2); self[v::hud_shake] = 2;
}

TXL_EVENT(obj_richtext_hud_test, Draw_0) {
    L(1); if (self[v::hud_font] >= 0) bi::draw_set_font(self[v::hud_font]);
    L(2); bi::draw_set_halign(0);
    bi::draw_set_valign(0);
    bi::draw_set_colour(16777215);
    bi::draw_set_alpha(1);
    L(3); scr::draw_text_zuduraze({self.x, self.y, "Level 1"});
    L(4); scr::draw_text_zuduraze_shadowed({self.x, self.y + 16, "Score", 0, 16777215, 1, 1, 0.5, 1});
    L(5); scr::zuduraze_anim_shake({self[v::hud_shake], 0.25});
    L(6); scr::draw_text_zuduraze({self.x, self.y + 32, "[shake]3"});
    L(7); scr::zuduraze_anim_reset();
}
