// The player standing in the shop or the hotel: calm music, full health, a greeting whose box
// opens the room's menu, and, once the menu is gone, a farewell whose box returns to the map.
#include "Scripted_Players.h"

namespace sp = scripted;

namespace {
// Which rooms of the game are the shop and the hotel.
constexpr int kShopRoom = 58, kHotelRoom = 74;
// What each box's closing runs: the room's menu, or the way back to the map.
constexpr const char* kShopMenu = "tml_shop";
constexpr const char* kHotelMenu = "tml_hotel";
constexpr const char* kBackToMap = "tml_return_map";
constexpr int kHealthFull = 4;

// The message box of this room, greeting or farewell; no box in any other room.
void Say(bool greeting) {
    const Value room = txl::BuiltinGlobal(v::room);
    const char* text = nullptr;
    const char* then = kBackToMap;
    if (room == kShopRoom) {
        text = greeting ? "Hi![/page]Spend anything you want. But make use of each item." : "Come back when you need it!";
        if (greeting) then = kShopMenu;
    } else if (room == kHotelRoom) {
        text = greeting ? "Ohhhh... you look so tired,[/page]What kind of room shall I provide you?" : "Enjoy your journey safely!";
        if (greeting) then = kHotelMenu;
    } else {
        return;
    }
    const txl::Instance box = txl::Of(scr::instance_create({0, 0, obj::obj_message_text}));
    box[v::varmsg] = text;
    box[v::endaction] = bi::asset_get_index(Value(then));
}
}  // namespace

TXL_EVENT(obj_player_shop, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self[sp::kChar] = G[v::player];
    L(3); sp::ShowSmallIdle(self);
    L(4); scr::music_play({G[v::sound_calm], -1});
    L(5); self.alarm[0] = 32;
}

TXL_EVENT(obj_player_shop, Alarm_0) { L(1); Say(true); }

// Armed by the shop's or the hotel's menu as it goes.
TXL_EVENT(obj_player_shop, Alarm_1) { L(1); Say(false); }

TXL_EVENT(obj_player_shop, Other_4) { L(1); txl::SetBuiltinGlobal(v::health, kHealthFull); }

TXL_EVENT(obj_player_shop, Draw_0) {
    L(1); scr::player_set_palette(self.id);
    L(2); bi::draw_self();
    L(3); scr::pal_swap_reset();
}
