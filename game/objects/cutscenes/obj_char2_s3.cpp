// The companion in the third scene's street: she walks right into the hero, both spring apart
// with a bump, and a little later she asks him about the magic show. She acts on both of them.
#include "Story_Scenes.h"

using namespace cutscenes;

namespace {
constexpr double kWalkSpeed = 0.75;
constexpr int kWalking = 0, kMet = 1;
constexpr int kBumpFrame = 2, kSpringBack = 32, kSpringSteps = 45, kBumpSound = 89, kAsksAfter = 60;

// The companion is Lina, as in the first scene; the last page shows the scene's picture and no portrait.
constexpr Page kTheIncident[] = {
    {"[portrait,spr_mugshot_npc,12][layout,0]Oops, I'm sorry.[layout,0]", false},
    {"[portrait,spr_mugshot_npc,11][layout,0]Wait, Tavro? Do you know anything about the magic show incident?"
     "[layout,1]",
     true},
    {"[portrait,spr_mugshot_tavro,6][layout,1]I'm sorry, my friend, I don't have much time. I need to rush for an "
     "interview.[layout,0]",
     true},
    {"[portrait,noone,0][layout,0][scene,spr_scene_3,135,0][name,Lina]Tavro, please! It's important![layout,1]", true},
};

void StopOnBumpFrame(txl::Instance self) {
    self.hspeed = 0;
    self.image_speed = 0;
    self.image_index = kBumpFrame;
}

// `by` pixels sideways from where it stands, easing out; a new move replaces the last one.
void SpringBack(txl::Instance self, double by) {
    scr::TweenEasyMove({self.x, self.y, self.x + by, self.y, 0, kSpringSteps, G[v::EaseOutQuint], Value()});
}
}  // namespace

TXL_EVENT(obj_char2_s3, Create_0) {
    L(1); const Value music = G[v::sound_mii];
    L(2); const Value camera = scr::instance_create({self.x, self.y, obj::obj_camera});
          txl::Of(camera)[v::follow] = self.id;
    L(3); StartSceneMusic(self, music);
    L(4); self.hspeed = kWalkSpeed;
          self[v::state] = kWalking;
}

TXL_EVENT(obj_char2_s3, Alarm_0) { L(1); OpenSceneBox(self, Pages(kTheIncident, 0, 0)); }

// Every step of overlap bumps both again; the conversation is set going only by the first.
TXL_COLLISION(obj_char2_s3, obj_charm_s3) {
    L(1); StopOnBumpFrame(self);
    L(2); SpringBack(self, -kSpringBack);
    L(3); scr::audio_stop_play_sound({kBumpSound, 0, false});
    L(4); TXL_WITH(other.id) {
              StopOnBumpFrame(self);
              SpringBack(self, kSpringBack);
          }
    L(5); if (self[v::state] == kWalking) {
              self.alarm[0] = kAsksAfter;
              self[v::state] = kMet;
          }
}
