// The magician of the magic show: the show's music, the greeting and the call for volunteers,
// the magic words once the selection has put them in the box, and the show's clip. The box's end
// and the selection move him from one to the next through `state` and his alarms.
#include "Story_Scenes.h"

using namespace cutscenes;

namespace {
constexpr int kGreeting = 0;
constexpr const char* kShowClip = "Clips/time_card1h.mp4";

constexpr Page kWelcome[] = {
    {"[portrait,spr_mugshot_magician,0][layout,0] Welcome to this captivating magic show! Prepare to witness "
     "mind-blowing tricks live. Are you ready?[layout,1]",
     true},
    {"[portrait,noone,0][layout,1][name,Audience][sfx,snd_yay1]Yes![layout,0]", true},
    {"[portrait,spr_mugshot_magician,2][layout,0]One more time... Louder![layout,1]", true},
    {"[portrait,noone,0][layout,1][name,Audience][sfx,snd_yay2]YES![layout,0]", true},
    {"[portrait,spr_mugshot_magician,2][layout,0]Even louder! Show me your enthusiasm![layout,1]", true},
    {"[portrait,noone,0][layout,1][name,Audience][sfx,snd_yay3]YESSS!!![layout,0]", true},
    {"[portrait,spr_mugshot_magician,0][name,][layout,0]Excellent! Now, I need a few volunteers for a special trick.",
     false},
    {"[portrait,spr_mugshot_magician,3][scene,spr_scene_2a,180,0][layout,0][sfx,snd_alert]You,[layout,0]", false},
    {"[portrait,spr_mugshot_magician,3][scene,spr_scene_2b,-90,0][layout,0][sfx,snd_bruh]You,[layout,0]", false},
    {"[portrait,spr_mugshot_magician,3][scene,spr_scene_2c,0,90][layout,0][sfx,snd_omgw_p]And you,[layout,0]", false},
    {"[portrait,spr_mugshot_magician,1][layout,0]Come up here and step inside the box.[layout,1]", false},
};

constexpr Page kMagicWords[] = {
    {"[portrait,spr_mugshot_magician,2]Alright, kiddos, let the magic begin![layout,0]", false},
    {"[portrait,spr_mugshot_magician,1][layout,0] Hocus Pocus, Candles Glow,\nJing Bong Ding Dong,\nHit Stone Cold "
     "Ayee!\nChoo Choo Choo!\nAbracadabra, Off You Go![layout,0]",
     false},
    {"[portrait,spr_mugshot_magician,3][layout,0][sfx,snd_shock]Choo!", false},
};
}  // namespace

TXL_EVENT(obj_magician_s2, Create_0) {
    L(1); const Value music = G[v::sound_magic];
    L(2); StartSceneMusic(self, music);
    L(3); self.alarm[0] = 240;
    L(4); G[v::gx] = 0;
          G[v::gy] = 0;
    L(5); self[v::state] = kGreeting;
          self.image_speed = 0;
}

TXL_EVENT(obj_magician_s2, Alarm_0) { L(1); OpenStageBox(self, Pages(kWelcome)); }

// Set by the selection, 45 steps after it opened the box.
TXL_EVENT(obj_magician_s2, Alarm_1) { L(1); OpenStageBox(self, Pages(kMagicWords)); }

// Four steps after the magic words were over.
TXL_EVENT(obj_magician_s2, Alarm_2) {
    L(1); const Value player = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_videoplayer});
    L(2); txl::Of(player)[v::file] = txl::BuiltinGlobal(v::working_directory) + kShowClip;
}
