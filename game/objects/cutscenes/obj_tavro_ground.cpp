// The hero landed in an unknown place: two poses and a stand, the view glides to the room's
// top-left corner, and he complains to himself; the box's end in this room carries the story on.
#include "Story_Scenes.h"
#include "Tavro_Doubles.h"
#include "scripts/tween/Tween_Record.h"

using namespace cutscenes;

namespace {
constexpr int kFirstPose = 870, kSecondPose = 860, kPoseFrame = 2;
constexpr int kLandingSound = 127;
constexpr int kSecondPoseSteps = 35, kTalksAfter = 120, kPanSteps = 30;

constexpr Page kComplaint[] = {
    {"[portrait,spr_mugshot_tavro,6][layout,0]Oh Shoot![layout,0]", false},
    {"[portrait,spr_mugshot_tavro,6][layout,0]What a scammer man! He just spawned me to an unknown location[layout,0]",
     false},
    {"[portrait,spr_mugshot_tavro,8][layout,0]Now I won't spare him anymore, I'll just call...[layout,0]", false},
    {"[portrait,spr_mugshot_tavro,5][layout,0]Wait a minute? I can't do anything now without my phone?[/page]"
     "Uggghhhhh....[layout,0]",
     false},
};

// One view coordinate from where the view is now to the room's edge, in steps, played once.
void GlideToOrigin(txl::Instance self, const char* coordinate, const Value& from) {
    scr::TweenFire({self.id, G[v::EaseOutCubic], ttxs::TWEEN_MODE_ONCE, false, 0, kPanSteps, coordinate, from, 0});
}
}  // namespace

TXL_EVENT(obj_tavro_ground, Create_0) {
    L(1); self.alarm[0] = 120;
    L(2); bi::audio_stop_all();
    L(3); scr::audio_stop_play_sound({kLandingSound, 0, false});
    L(4); self.alarm[2] = 115;
    L(5); self[v::snap] = false;
          self[v::mx] = G[v::gx];
          self[v::my] = G[v::gy];
}

// The poses; with any sprite but the first pose's he stands at once. Alarm 1 set here, in the
// alarm phase, counts this step already: the complaint comes 119 steps on.
TXL_EVENT(obj_tavro_ground, Alarm_0) {
    L(1); if (self.sprite_index == kFirstPose) {
              self.sprite_index = kSecondPose;
              self.alarm[0] = kSecondPoseSteps;
          } else {
              self.sprite_index = tavro_doubles::kStandSprite;
              self.alarm[1] = kTalksAfter;
          }
}

TXL_EVENT(obj_tavro_ground, Alarm_1) { L(1); OpenSceneBox(self, Pages(kComplaint, 0, 0)); }

// The pan starts from wherever the view is by now; from here on he holds the view's origin.
TXL_EVENT(obj_tavro_ground, Alarm_2) {
    L(1); self[v::snap] = true;
    L(2); GlideToOrigin(self, "mx", G[v::gx]);
          GlideToOrigin(self, "my", G[v::gy]);
}

TXL_EVENT(obj_tavro_ground, Step_0) {
    L(1); if (self[v::snap] == true) {
              G[v::gx] = self[v::mx];
              G[v::gy] = self[v::my];
          }
}

// The first pose plays once and stops on its frame 2; the later poses loop.
TXL_EVENT(obj_tavro_ground, Other_7) {
    L(1); if (self.sprite_index == kFirstPose) {
              self.image_speed = 0;
              self.image_index = kPoseFrame;
          }
}
