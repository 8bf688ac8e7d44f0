// A story scene's title card: three steps after an actor makes it, it freezes everything but the
// controller, the camera and the scene managers, plays its sound and slides its layer in; ten
// steps on, releasing jump ends it, at once or after its end-action timeline. Its Destroy event
// tells the scene actors the card is over.
#include "Scene_Card.h"

using namespace cutscenes;

namespace {
constexpr int kSkippableAfter = 10;
constexpr int kScene1Pose = 346;
constexpr int kActorWait = 60;
constexpr int kScene1CardOver = 3, kScene2CardOver = 4;
constexpr int kClipDepthAbove = 1, kTvBorderDepth = -6;
constexpr int kHintAbove = 18;
constexpr const char* kInterviewClip = "Clips/Fieldops.mp4";
}  // namespace

TXL_EVENT(obj_scenemanager, Create_0) {
    L(1); StartCard(self);
    L(2); self.alarm[0] = 3;
          self.alarm[3] = 3;
    L(3); self[v::sound] = kNoone;
}

TXL_EVENT(obj_scenemanager, Destroy_0) {
    L(1); if (bi::instance_exists(obj::obj_char_1_s1).Truthy()) TXL_WITH(Value(obj::obj_char_1_s1)) {
              self[v::state] = kScene1CardOver;
              self.sprite_index = kScene1Pose;
              self.alarm[3] = kActorWait;
          }
    L(2); if (bi::instance_exists(obj::obj_char_2_s2).Truthy()) TXL_WITH(Value(obj::obj_char_2_s2)) {
              self[v::state] = kScene2CardOver;
              self.alarm[3] = kActorWait;
          }
    L(3); if (bi::instance_exists(obj::obj_tavro_interview_s3).Truthy()) {
              const Value player =
                  bi::instance_create_depth({self.x, self.y, self.depth - kClipDepthAbove, obj::obj_videoplayer});
              txl::Of(player)[v::file] = txl::BuiltinGlobal(v::working_directory) + kInterviewClip;
              bi::instance_create_depth({0, 0, kTvBorderDepth, obj::obj_tvborder});
          }
    L(4); FreeCard(self);  // the card's surface is not left behind
}

// The card takes over: the controller keeps the music going, the camera the view, and every
// scene manager stays.
TXL_EVENT(obj_scenemanager, Alarm_0) {
    L(1); bi::instance_deactivate_all(true);
    L(2); bi::instance_activate_object(obj::obj_controller);
          bi::instance_activate_object(obj::obj_scenemanager);
          bi::instance_activate_object(obj::obj_camera);
    L(3); self.alarm[1] = kSkippableAfter;  // set in the alarm phase: it counts this step already
    L(4); if (!(self[v::sound] == kNoone)) scr::audio_stop_play_sound({self[v::sound], 0, false});
}

TXL_EVENT(obj_scenemanager, Alarm_1) { L(1); self[v::start] = true; }

// The end-action timeline has reached its last moment.
TXL_EVENT(obj_scenemanager, Alarm_2) {
    L(1); txl::SetBuiltinGlobal(v::timeline_running, false);
          txl::SetBuiltinGlobal(v::timeline_position, 0);
          bi::instance_destroy();
}

// Alarm 0 has run first in this step, so the tweens start with the world already frozen.
TXL_EVENT(obj_scenemanager, Alarm_3) { SlideToCentre(self); }

TXL_EVENT(obj_scenemanager, Step_0) {
    L(1); if (!Value(self[v::start]).Truthy()) return;
    L(2); if (scr::input_check_released(kJump).Truthy()) {
              bi::instance_activate_all();
              if (!(self[v::end_action] == kNoone)) {
                  self.visible = false;
                  txl::SetBuiltinGlobal(v::timeline_index, self[v::end_action]);
                  txl::SetBuiltinGlobal(v::timeline_position, 0);
                  txl::SetBuiltinGlobal(v::timeline_running, true);
                  self.alarm[2] = bi::timeline_max_moment(self[v::end_action]);
              } else {
                  bi::instance_destroy();
              }
          }
}

// The card, then the jump action's key or button right-aligned in the lower black bar.
TXL_EVENT(obj_scenemanager, Draw_0) {
    L(1); if (self.visible == true) DrawCard(self, true);
    L(2); scr::draw_text_zuduraze({G[v::gx] + G[v::gw], G[v::gy] + G[v::gh] - kHintAbove,
                                   Value("[fa_right]") + scr::controls_to_string({kJump, 0}) + "[/]"});
}
