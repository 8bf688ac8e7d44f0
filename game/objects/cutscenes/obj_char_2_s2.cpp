// The companion after the magic show, in the street: she paces among the passers-by, walks off
// the screen, comes back along the magician's line and asks him where her friends are; after the
// scene's title card one more question, and then the seer's room.
#include "Story_Scenes.h"

using namespace cutscenes;

namespace {
constexpr int kPacing = 0, kLeaving = 1, kReturning = 2, kAtMagician = 3;
constexpr int kStreetRoom = 22, kSeerRoom = 23;
constexpr int kCard = 1245, kCardSound = 119, kCardFromLeft = -90;
constexpr int kPastEdge = 16, kBesideMagician = 16;
constexpr int kStandingFrame = 2;

constexpr Page kFriendsGone[] = {
    {"[portrait,spr_mugshot_npc,7][layout,0]Where are my friends?[layout,1]", true},
    {"[portrait,spr_mugshot_magician,4][layout,1]I'm sorry to inform you that your friends have gone missing. I made "
     "every effort to bring them back, but I wasn't successful.\nTry calling your friends, you will know where they "
     "are...[layout,0]",
     true},
    {"[portrait,spr_mugshot_npc,8][layout,0]Yeah, we'll see...", false},
    {"[portrait,spr_mugshot_npc,2][layout,0]...", false},
    {"[portrait,spr_mugshot_npc,1][layout,0][sfx,snd_call_switch_off](Teh subscribeh your calling izzz currently "
     "switched af. Please tray layteh.)",
     false},
    {"[portrait,spr_mugshot_npc,7][layout,0][sfx,snd_bruh]Switched off? Then what can I do to help?[layout,1]", true},
    {"[portrait,spr_mugshot_magician,0][layout,1]Well, I'm sorry I can't do anything for you. Maybe you should call "
     "the cops...[layout,0]",
     true},
    {"[portrait,spr_mugshot_npc,7][layout,0][sfx,snd_alert]Cops? You didn't know that the case was already started "
     "and the cops are searching on you[layout,1]",
     true},
    {"[portrait,spr_mugshot_magician,0][layout,1]My bad, I should escape...", true},
};

constexpr Page kTheBox[] = {
    {"[portrait,spr_mugshot_npc,7][layout,0]Wait, was it something to do with the box?[layout,1]", true},
    {"[portrait,spr_mugshot_magician,4][layout,1]Well, someone is behind their disappearance...", true},
};

// A street without the magician figure has no line to come back on: she walks on instead of
// reading a place that is not there.
bool MagicianThere() { return bi::instance_exists(obj::obj_417).Truthy(); }
bool InStreet() { return txl::BuiltinGlobal(v::room) == kStreetRoom; }
// Lower on the screen is drawn in front.
void DepthByHeight(txl::Instance self) { self.depth = txl::BuiltinGlobal(v::room_height) - 2 - self.y; }
}  // namespace

TXL_EVENT(obj_char_2_s2, Create_0) {
    L(1); const Value music = G[v::sound_maso];
    L(2); StartSceneMusic(self, music);
    L(3); self.hspeed = 0.5;
          self[v::state] = kPacing;
    L(4); self.alarm[0] = 240;
    L(5); self[v::walk] = false;
          self[v::init_depth] = self.depth;
}

TXL_EVENT(obj_char_2_s2, Alarm_0) {
    L(1); self[v::state] = kLeaving;
    L(2); self.hspeed = 1;
}

TXL_EVENT(obj_char_2_s2, Alarm_1) { L(1); OpenSceneBox(self, Pages(kFriendsGone)); }

TXL_EVENT(obj_char_2_s2, Alarm_2) {
    L(1); scr::music_stop();
    L(2); self[v::walk] = false;
    L(3); CallTitleCard(kCard, kCardSound, v::_x, kCardFromLeft);
}

// Set by the title card's end.
TXL_EVENT(obj_char_2_s2, Alarm_3) { L(1); OpenSceneBox(self, Pages(kTheBox)); }

TXL_EVENT(obj_char_2_s2, Alarm_4) { L(1); bi::room_goto(kSeerRoom); }

// 75 steps after the first conversation: she stands, facing right.
TXL_EVENT(obj_char_2_s2, Alarm_5) {
    L(1); self.hspeed = 0;
    L(2); self.alarm[2] = 30;
}

// A state set by one check is seen by the checks after it.
TXL_EVENT(obj_char_2_s2, Step_0) {
    L(1); self.image_xscale = self.hspeed == 0 ? Value(1) : bi::sign(self.hspeed);
    L(2); if (self[v::state] == kPacing && InStreet()) DepthByHeight(self);
    L(3); if (self[v::state] == kLeaving) {
              if (InStreet()) DepthByHeight(self);
              if (self.x > txl::BuiltinGlobal(v::room_width) + kPastEdge && MagicianThere()) {
                  self.y = txl::Of(obj::obj_417).y;
                  self.hspeed = -1;
                  self[v::state] = kReturning;
              }
          }
    L(4); if (self[v::state] == kReturning) {
              self.depth = self[v::init_depth];
              if (MagicianThere() && self.x == txl::Of(obj::obj_417).x + kBesideMagician) {
                  self.hspeed = 0;
                  self[v::state] = kAtMagician;
                  self.alarm[1] = 60;
              }
          }
}

// The room's walls turn her back while she paces.
TXL_EVENT(obj_char_2_s2, Other_1) {
    L(1); if (self[v::state] == kPacing) {
              const Value offset = bi::sprite_get_xoffset(self.sprite_index);  // the built-in sprite_xoffset
              self.x = bi::clamp({self.x, offset, txl::BuiltinGlobal(v::room_width) - offset});
              self.hspeed = -self.hspeed;
          }
}

// Walking she is drawn as she faces; standing, on her standing frame facing the way she was told.
TXL_EVENT(obj_char_2_s2, Draw_0) {
    L(1); if (!(self.hspeed == 0)) bi::draw_self();
    L(2); if (self.hspeed == 0)
              bi::draw_sprite_ext({self.sprite_index, kStandingFrame, self.x, self.y, self[v::walk] == true ? 1 : -1, 1,
                                   self.image_angle, self.image_blend, self.image_alpha});
}
