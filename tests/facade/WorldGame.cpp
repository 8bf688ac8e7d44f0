// A tiny game written through the façade, as game objects are: a hero that counts down its
// hit points, coins collected with `with`, and a script called directly.
#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "WorldGame.h"

#include "Code_Function.h"  // scr_line reads the runtime's own frame: L(n) must reach it

TXL_EVENT(obj_hero, Create_0) {
    L(1); self[v::hp] = 3;
    L(2); G[v::score] = 0;
    L(3); self.image_xscale = 2;
}

TXL_EVENT(obj_hero, Step_0) {
    L(1); self.x += 2;
    L(2); Value hp = self[v::hp];
    L(3); if (hp > 0) self[v::hp] = scr::scr_add({hp, -1});
}

// Collects every coin: with the coins, the hero is other.
TXL_EVENT(obj_hero, Other_10) {
    L(1); TXL_WITH(kObjCoin) {
        L(2); self[v::taken] = true;
        L(3); G[v::score] += other[v::hp];
        L(4); self.visible = false;
    }
}

// Coins inherit it.
TXL_EVENT(obj_item, Create_0) {
    L(1); self[v::value] = 10;
    L(2); self[v::taken] = false;
}

TXL_SCRIPT(scr_add) {
    L(1); return argument[0] + argument[1];
}

TXL_SCRIPT(scr_line) {
    L(7); return Value(g_CallStackTop->line) + bi::abs(-2);
}
