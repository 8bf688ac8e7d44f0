// The hero in the magician's dark room: he argues with the magician, walks to the magic box (the
// box's end of the argument sends him), gets in, the magician chants, and the fall begins. Whether
// he is still visible tells that end whether he is in the box yet.
#include "Story_Scenes.h"
#include "Tavro_Doubles.h"

using namespace cutscenes;

namespace {
constexpr int kPoseSheet = 861, kPoseFrame = 3, kBoxFrame = 1;
constexpr int kCastsAfter = 45, kChantsAfter = 75;

constexpr Page kArgument[] = {
    {"[portrait,spr_mugshot_tavro,5][layout,0]What the hell? Your room is dark and empty?[layout,1]", true},
    {"[portrait,spr_mugshot_magician,0][layout,1]That's how it is...[layout,0]", true},
    {"[portrait,spr_mugshot_tavro,6][layout,0]Ok fine! I just wanna go and find my brother Oskel![layout,1]", true},
    {"[portrait,spr_mugshot_magician,0][layout,1]Yeah sure![layout,1]", false},
    {"[portrait,spr_mugshot_magician,1]But one condition,[layout,1]", false},
    {"[portrait,spr_mugshot_magician,1]Tell to the media and police that I did not kidnap these children.[layout,0]",
     true},
    {"[portrait,spr_mugshot_tavro,4][layout,0]I don't have the phone. You call the cops, and I don't have the time to "
     "talk. You have phone na? Go speak[layout,1]",
     true},
    {"[portrait,spr_mugshot_magician,0][layout,1]Whaaat plumber? You can't even do a single task also[layout,0]", true},
    {"[portrait,spr_mugshot_tavro,4][layout,0]I don't have time, JUST STARRRT![layout,1]", true},
    {"[portrait,spr_mugshot_magician,0][layout,1]Ok detective plumber! I will start. Now go get inside the box and I "
     "will use my signature chant.[layout,0]",
     true},
};

constexpr Page kChant[] = {
    {"[portrait,spr_mugshot_magician,2]Alright baka, let the magic begin![layout,0]", false},
    {"[portrait,spr_mugshot_magician,1][layout,0] Zimba Zumba Kalazoo,\nHocus Pocus Wobbledy Woo,\nFlim Flam "
     "Shazamaroo,\nKazing Kazang Booo,\nAbracadabra, off you go![layout,0]",
     false},
    {"[portrait,spr_mugshot_magician,3][layout,0][sfx,snd_shock]Choo!", false},
};
}  // namespace

TXL_EVENT(obj_tavro_idle_s4, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.alarm[0] = 60;
}

TXL_EVENT(obj_tavro_idle_s4, Alarm_0) { L(1); OpenSceneBox(self, Pages(kArgument, 0, 0)); }

// Alarms 2, 3 and 4, set by a lower-numbered alarm in the alarm phase, count that step already:
// each comes one step before its number of steps.
TXL_EVENT(obj_tavro_idle_s4, Alarm_1) {
    L(1); self.sprite_index = kPoseSheet;
          self.image_index = kPoseFrame;
    L(2); self.alarm[2] = 60;
}

// Into the box.
TXL_EVENT(obj_tavro_idle_s4, Alarm_2) {
    L(1); self.visible = false;
    L(2); self.alarm[3] = 30;
}

TXL_EVENT(obj_tavro_idle_s4, Alarm_3) {
    L(1); TXL_WITH(obj::obj_bigbox) self.image_index = kBoxFrame;
    L(2); TXL_WITH(obj::obj_magician_s4) self.alarm[0] = kCastsAfter;
    L(3); self.alarm[4] = kChantsAfter;
}

// In front of the stage at the bottom of a view at the room's origin, the box's own sides kept.
TXL_EVENT(obj_tavro_idle_s4, Alarm_4) { L(1); OpenStageBox(self, Pages(kChant)); }

// The walk to the box has ended.
TXL_EVENT(obj_tavro_idle_s4, Alarm_5) {
    L(1); self.image_speed = 0;
          self.hspeed = 0;
    L(2); self.sprite_index = tavro_doubles::kStandSprite;
          self.image_index = 0;
    L(3); self.alarm[1] = 60;
}
