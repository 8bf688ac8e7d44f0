// The level start card: on black, a backdrop, "Did You Know?" and one random tip fade in while the
// character walks in the corner; a few seconds later it hands the room back and the level begins
// (its opening conversation, else its name card). Map tips on the world map; the shop gets its
// calm music instead of a hand-over.
#include "Messages_Shared.h"
#include "scripts/richtext/Richtext_Support.h"

using namespace messages;

namespace {
constexpr int kMapRoom = 46, kShopRoom = 58;
constexpr int kBackdrop = 9990, kHeadingFont = 2;
constexpr int kFadeDelay = 20, kFadeSteps = 30, kFadeStart = 2;
constexpr int kShortestShow = 120, kLongestShow = 360;
constexpr int kConversationDelay = 29, kNameCardDepth = -15;
constexpr int kTipWidth = 272, kTipHeight = 160;
// The order matters, as controls_to_string gets these values as plain numbers: kUp is 0, kJump 4,
// kStart 9. An action put in the middle would shift those after it, and the tips would name the
// wrong controls.
enum Action { kUp, kDown, kLeft, kRight, kJump, kRun, kSpin, kSwitch, kSelect, kStart };

// The name of the control bound to an action now: a tip keeps the bindings of its card's creation.
Value C(int action) { return scr::controls_to_string({action, 0}); }

// The tips are kept in self's own array: a write grows it.
void LevelTips(txl::Member tips) {
    // tips stands for the card's own member, so this starts a new array there and the writes below
    // fill it. n++ numbers the tips in order; one more needs no other change, as Create_0 draws
    // from the array's length.
    tips = bi::array_create(0);
    int n = 0;
    tips[Value(n++)] = "In order to pass through short gaps easily, just press " + C(kDown) + " , " + C(kJump) +
                " and press your movement keys. This will be useful for your adventure.";
    tips[Value(n++)] = "Turteks are your necessary enemies. You must use them wisely. Killing all the turteks will end up "
                "getting trapped inside!";
    tips[Value(n++)] = "Every player has different abilities. However, you are the one who should know about the strength and "
                "the weaknesses of your player. Players will have different actions if you obtain "
                "[spr_fireflower,0,0.15]";
    tips[Value(n++)] = "Search around every level to unlock secrets. Secrets will help you to get even more starcoins. With "
                "the help of secrets, you can complete the whole game.";
    tips[Value(n++)] = "Basic Controls:\n" + C(kLeft) + " and " + C(kRight) + " for basic movement.\n" + C(kDown) +
                " to duck.\n" + C(kJump) + " to Jump, " + C(kRun) + " to either run or shoot, " + C(kSpin) +
                " to spinjump.\n" + C(kSwitch) + " to switch between players (if there are 2 during gameplay).\n" +
                C(kSelect) + " to view level status and " + C(kStart) + " to pause.";
    tips[Value(n++)] = "Trapped inside? You can restart the level by pressing " + C(kStart) +
                " and selecting 'Go to map'.You will be directed to the map. On the map screen, press " + C(kJump) +
                " to start the level.";
    tips[Value(n++)] = "There are good and bad items present in [spr_qblock,0,0.4] blocks. You are the one to be careful about "
                "these.";
    tips[Value(n++)] = "Feeling uncomfortable with the default controls?\nYou can change them in the settings.";
    tips[Value(n++)] = "Papers lie hidden in some levels. Every paper you pick up is kept in your notebook, so you can read "
                "it again whenever you like.";
}

void MapTips(txl::Member tips) {
    tips = bi::array_create(0);
    int n = 0;
    tips[Value(n++)] = "Map Controls:\n" + C(kLeft) + " , " + C(kRight) + " , " + C(kUp) + " and " + C(kDown) +
                "for basic movement.\n" + C(kJump) + " to enter the stage.\n" + C(kSelect) + " to switch players.";
    tips[Value(n++)] = "Search around every level to unlock secrets. Secrets will help you to get even more starcoins. With "
                "the help of secrets, you can complete the whole game.";
    tips[Value(n++)] = "Wanna know the full story?\nDon't worry!\nI will be releasing the full version (maybe in the "
                "future)...";
}

bool InRoom(int index) { return txl::BuiltinGlobal(v::room) == index; }

Value Method(const Value& element, const char* name) { return bi::variable_struct_get({element, name}); }
}  // namespace

TXL_EVENT(obj_tavrostart, Create_0) {
    L(1); self.alarm[0] = kShowAfter;
    L(2); self.image_speed = kWalkSpeed;
    L(3); InRoom(kMapRoom) ? MapTips(self[v::tips]) : LevelTips(self[v::tips]);
    // Drawn once, so the tip stays the same for the card's whole life though Draw_0 rebuilds its
    // text each frame. The number can have a fraction, which GML drops in an array index: 4.7
    // picks tip 4.
    L(4); self[v::choice] = bi::random_range({0, bi::array_length(self[v::tips])});
    L(5); self[v::anim] = bi::random_range({0, bi::sprite_get_number(kBackdrop) - 1});
    L(6); self[v::alpha] = 0;
    L(7); self.alarm[2] = kFadeStart;
}

TXL_EVENT(obj_tavrostart, Destroy_0) {
    L(1); if (InRoom(kShopRoom)) scr::music_play({G[v::sound_calm], -1});
}

TXL_EVENT(obj_tavrostart, Alarm_0) {
    L(1); self.visible = true;
          // Counted from the moment the card shows, so the hidden wait takes nothing off the
          // reading time: 120 to 360 steps, or 2 to 6 seconds at 60 steps a second.
          self.alarm[1] = bi::random_range({kShortestShow, kLongestShow});
}

// The end of the card; what follows its destruction still runs, as the hand-over needs.
TXL_EVENT(obj_tavrostart, Alarm_1) {
    L(1); ReleaseRoom(self);
    // obj_message_start looks for this card every 2 steps, so its own 60-step delay begins only
    // after this line.
    L(2); bi::instance_destroy();
    L(3); if (!InRoom(kShopRoom) && !(G[v::_levelname] == "")) {
              // One or the other, never both: a conversation already in the room goes first, and
              // only without one is the name card made.
              if (bi::instance_exists(obj::obj_dialogstart).Truthy()) {
                  TXL_WITH(obj::obj_dialogstart) self.alarm[0] = kConversationDelay;
              } else {
                  bi::instance_create_depth({0, 0, kNameCardDepth, obj::obj_gamestart});
              }
          }
}

TXL_EVENT(obj_tavrostart, Alarm_2) {
    // The fade waits 20 steps and lasts 30; with the 2 steps before this alarm, alpha reaches 1
    // about 52 steps after creation.
    L(1); scr::TweenFire({self, G[v::EaseLinear], 0, 0, kFadeDelay, kFadeSteps, "alpha", 0, 1});
}

TXL_EVENT(obj_tavrostart, Draw_0) {
    L(1); const Value gx = G[v::gx], gy = G[v::gy], alpha = self[v::alpha];
          // Wipes what was drawn before it, so the room is hidden from the card's first visible
          // frame, even while backdrop, heading and tip are still fading in.
          bi::draw_clear(kBlack);
    L(2); bi::draw_sprite_ext({kBackdrop, self[v::anim], gx, gy, 1, 1, 0, kWhite, alpha});
    L(3); bi::draw_set_font(kHeadingFont);
    L(4); scr::draw_text_colour_shadowed({gx, gy, "Did You Know?", kBlack, kWhite, 1, 1, alpha, alpha});
    L(5); bi::draw_set_font(Value(G[v::font]));
    L(6); const Value tip = scr::zuduraze({self[v::tips][self[v::choice]], Value()});
          rt::Call(Method(tip, "wrap"), rt::Obj(tip), {kTipWidth, kTipHeight});
          rt::Call(Method(tip, "starting_format"), rt::Obj(tip), {"fnt_uimain", "c_white"});
    // One text element is drawn twice: first black at half alpha, one pixel right and down, then
    // white on top. At alpha 0.6 the shadow has 0.3. The second blend is needed, or the tip itself
    // would stay black.
    L(7); rt::Call(Method(tip, "blend"), rt::Obj(tip), {"c_black", alpha * 0.5});
          rt::Call(Method(tip, "draw"), rt::Obj(tip), {gx + 21, gy + 33});
    L(8); rt::Call(Method(tip, "blend"), rt::Obj(tip), {"c_white", alpha});
          rt::Call(Method(tip, "draw"), rt::Obj(tip), {gx + 20, gy + 32});
    // Last, so the walker lies over the backdrop and text wherever they meet.
    L(9); DrawWalker(self);
}
