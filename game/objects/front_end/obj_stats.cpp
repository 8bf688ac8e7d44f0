// The statistics screen of the world map: the world frozen behind a panel listing the save's five
// running totals, closed with the confirm action.
#include "Front_End_Shared.h"

using namespace front_end;

TXL_EVENT(obj_stats, Create_0) { L(1); FreezeUnderOverlay(self); }

TXL_EVENT(obj_stats, Alarm_0) { L(1); ThawOverlay(self); }

TXL_EVENT(obj_stats, Alarm_1) { L(1); SlidePanel(self, true); }

TXL_EVENT(obj_stats, Step_0) {
    // The same action that opens the sign off closes the panel. The test is for a press, so
    // holding the key down does not ask for the closing again on later steps.
    L(1); if (scr::input_check_pressed(kJump).Truthy()) CloseOverlay(self);
}

TXL_EVENT(obj_stats, Draw_0) {
    const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw];
    // Both texts below add _y to their height and take their alpha from alph, so heading and
    // totals move and fade as one panel.
    const Value alph = self[v::alph], y = self[v::_y];
    L(1); DrawOverlayBack(self);
    // The shadow gets half the panel's alpha: at alph 0.5 it is drawn at 0.25.
    L(2); scr::draw_text_zuduraze_shadowed(
              {gx + gw / 2, gy + 60 + y, "[fa_center][fnt_uimain]Stats[/]", kBlack, kWhite, 1, 1, alph * 0.5, alph});
    L(3); const Value totals = "[fa_left][fnt_uimain]Score: " + bi::string(txl::BuiltinGlobal(v::score)) +
                               "\nTotal Coins: " + bi::string(G[v::totalcoins]) + "\nTotal Hits: " +
                               bi::string(G[v::totalhits]) + "\nTotal Retries: " + bi::string(G[v::totalretries]) +
                               "\nEnemies Killed: " + bi::string(G[v::enemykills]) + "[/]";
          scr::draw_text_zuduraze_shadowed({gx + gw / 2 - 92, gy + 86 + y, totals, kBlack, kWhite, 1, 1, alph * 0.5, alph});
    // Draw alpha is shared state that outlives this event, so it is put back to 1 before the
    // prompt bar is drawn.
    L(4); bi::draw_set_alpha(1);
    L(5); DrawPromptBar("[fa_right][fnt_uimain]" + Cts(kJump) + " Close[/]");
}
