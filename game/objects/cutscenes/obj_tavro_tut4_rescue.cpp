// The hero's double who frees the caged villain's mouth at his first meeting: he steps to the
// villain, takes the cloth off, walks up to 32 pixels right of him and talks; the timeline the
// talk ends with sends him off to the right, and leaving the view moves the game on.
#include "Tavro_Doubles.h"

using namespace tavro_doubles;

namespace {
constexpr int kPoseSprite = 861, kPoseFrame = 3;
constexpr int kMouthFree = 1;
constexpr double kWalkAnimation = 0.25;
constexpr int kTavroWalk = 5;  // tml_tavro_walk
constexpr double kBesideVillain = 32;
constexpr int kNextRoom = 47;

// The x of the first caged villain: he made the double, so he is there.
Value VillainX() { return txl::Of(obj::obj_voroza_trapped).x; }

// A linear walk along y to x, one pixel a step. The alarm counts whole steps, so a walk shorter
// than one still waits the one step a walk of none waits (an alarm of 0 would never ring).
Value WalkTo(txl::Instance self, const Value& from, const Value& to) {
    const Value d = bi::abs(from - to);
    if (d == 0) {
        self.image_speed = 0;
        return 1;
    }
    self.image_speed = kWalkAnimation;
    scr::TweenEasyMove({from, self.y, to, self.y, 0, d, G[v::EaseLinear]});
    return d < 1 ? Value(1) : d;
}
}  // namespace

TXL_EVENT(obj_tavro_tut4_rescue, Create_0) {
    L(1); self[player::kChar] = kHero;
    L(2); const Value villainX = VillainX();
          if (self.x > villainX) self.image_xscale = -1;
    L(3); self.alarm[0] = WalkTo(self, self.xstart, villainX);
}

// Out of the view, the chapter ends: to the title for a saved slot, else the tutorial's star coins
// go to the purse and the game goes on. The slot is asked now, not when he was made.
TXL_EVENT(obj_tavro_tut4_rescue, Destroy_0) {
    L(1); scr::music_stop();
    L(2); if (bi::file_exists(G[v::file]).Truthy()) {
              bi::room_goto(kTitleRoom);
          } else {
    L(3);     G[v::starcoins] += G[v::tcoin][0];
              G[v::starcoins] += G[v::tcoin][1];
              G[v::starcoins] += G[v::tcoin][2];
    L(4);     G[v::tcoin] = bi::array_create({3, 0});
    L(5);     bi::room_goto(kNextRoom);
          }
}

TXL_EVENT(obj_tavro_tut4_rescue, Alarm_0) {
    L(1); self.image_speed = 0;
          self.sprite_index = kPoseSprite;
          self.image_index = kPoseFrame;
    L(2); TXL_WITH(Value(obj::obj_voroza_trapped)) self.image_index = kMouthFree;
    L(3); self.alarm[1] = 90;
}

TXL_EVENT(obj_tavro_tut4_rescue, Alarm_1) {
    L(1); const Value target = VillainX() + kBesideVillain;
    L(2); if (!(target == self.x)) self.sprite_index = kWalkSprite;
          self.alarm[4] = WalkTo(self, self.x, target);
}

TXL_EVENT(obj_tavro_tut4_rescue, Alarm_2) {
    L(1); Converse(self, obj::obj_dialog_text,
                   {"[portrait,spr_mugshot_voroza,0][layout,0]What the hell Duffer? You only removed the cloth on my mouth! "
                    "Who will do the rest?[layout,1]",
                    "[portrait,spr_mugshot_tavro,4][layout,1]If I remove everything around you, then you'll escape and "
                    "invade our community. It is your responsibility to not interfere with us![/page]Now tell me[/page]"
                    "where[/page]is[/page]My[/page][shake]BROTHER?[/shake][layout,0]",
                    "[portrait,spr_mugshot_voroza,0][layout,0]I will tell you unless if you untie me fully![layout,1]",
                    "[portrait,spr_mugshot_tavro,10][layout,1]Ohhhhhhhh.... I see,[/page][portrait,spr_mugshot_tavro,11]So, "
                    "YOUUU are the reason for this incident[/page]right?[layout,0]",
                    "[portrait,spr_mugshot_voroza,0][layout,0]You see, I was kidnapped by the Princess during the incident, "
                    "and I was in my castle locked inside, seeking help. You can blame the magician for your brother's "
                    "disappearance![layout,1]",
                    "[portrait,spr_mugshot_tavro,12][layout,1]No, how could he be the impostor? He's nice to me[layout,0]",
                    "[portrait,spr_mugshot_voroza,0][layout,0]You will encounter both kindness and cruelty from people in "
                    "your life!\nThis is just a small detail that you wouldn't notice at all.[/page]So be careful![layout,1]",
                    "[portrait,spr_mugshot_tavro,8][layout,1]Okayyy... that's fine![/page]I better wanna go find my brother "
                    "Oskel![layout,0]",
                    "[portrait,spr_mugshot_voroza,0][layout,0]Ok, I saw him somewhere outside the castle, I dunno which day "
                    "or what time I saw. But I just saw him! OK?[layout,1]",
                    "[portrait,spr_mugshot_tavro,8][layout,1]Your given info is enough! I'll make sure that I will manage "
                    "myself!"},
                   true, kTavroWalk);
}

// The villain calls after him as he walks away.
TXL_EVENT(obj_tavro_tut4_rescue, Alarm_3) {
    L(1); Converse(self, obj::obj_dialog_text,
                   {"[portrait,spr_mugshot_voroza,0][layout,0]Oi! Who will remove the rest?[layout,1]",
                    "[portrait,spr_mugshot_tavro,4][layout,1]Go ask someone else to do it!!"},
                   true);
}

// Standing 32 pixels right of the villain, facing him.
TXL_EVENT(obj_tavro_tut4_rescue, Alarm_4) {
    L(1); self.sprite_index = kStandSprite;
          self.image_speed = 0;
          self.image_index = 0;
          self.image_xscale = -1;
    L(2); self.alarm[2] = 60;
}

TXL_EVENT(obj_tavro_tut4_rescue, Other_50) { L(1); bi::instance_destroy(); }

TXL_EVENT(obj_tavro_tut4_rescue, Draw_0) { DrawAsHero(self); }
