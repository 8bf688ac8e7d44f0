// A story scene's video clip, full screen: opened two steps after it is made, ended by its own
// alarm when the clip's length has passed; its end moves the magic show to the next room, or
// starts the interview music and sets the interview double going again.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr const char* kDefaultClip = "Clips/time_card1h.mp4";
constexpr int kDepth = -5;
constexpr int kBlack = 0;
constexpr int kMagicShowRoom = 21, kAfterMagicShow = 22, kInterviewRoom = 25;
constexpr int kStepsPerSecond = 60;
constexpr int kFadeAdapt = 3, kMusicStarted = 3;
constexpr int kInterviewGoesOn = 75;
constexpr int kOpen = 0;
// A clip that does not open has no length: the player ends a step later so the scene goes on.
constexpr int kNoClipEnd = 2;
}  // namespace

TXL_EVENT(obj_videoplayer, Create_0) {
    L(1); self[v::file] = txl::BuiltinGlobal(v::working_directory) + kDefaultClip;
    L(2); self.alarm[0] = 2;
    L(3); bi::show_debug_message("Play!");
    L(4); self.depth = kDepth;
}

TXL_EVENT(obj_videoplayer, Destroy_0) {
    L(1); if (txl::BuiltinGlobal(v::room) == kMagicShowRoom) bi::room_goto(kAfterMagicShow);
    L(2); if (txl::BuiltinGlobal(v::room) == kInterviewRoom && bi::instance_exists(obj::obj_tavro_interview_s3).Truthy()) {
              TXL_WITH(Value(obj::obj_tavro_interview_s3)) {
                  TXL_WITH(Value(obj::obj_controller)) {
                      self[v::music_fade] = 0;
                      self[v::adapt] = kFadeAdapt;
                      scr::music_play({G[v::sound_discussion], -1});
                      bi::event_user(kMusicStarted);
                  }
                  self.alarm[1] = kInterviewGoesOn;
              }
              if (bi::instance_exists(obj::obj_tvborder).Truthy()) TXL_WITH(Value(obj::obj_tvborder)) bi::instance_destroy();
          }
}

TXL_EVENT(obj_videoplayer, Alarm_0) {
    L(1); if (!(self[v::file] == "")) bi::video_open(self[v::file]);
    L(2); const Value steps = bi::video_get_duration() / 1000 * kStepsPerSecond;
          if (steps >= 1) {
              self.alarm[1] = steps;  // the whole part; set in the alarm phase, it counts this step already
          } else {
              bi::show_debug_message(Value("Video player: no clip to play in ") + self[v::file]);
              self.alarm[1] = kNoClipEnd;
          }
}

TXL_EVENT(obj_videoplayer, Alarm_1) {
    L(1); bi::show_debug_message("Boom!");
          bi::instance_destroy();
}

TXL_EVENT(obj_videoplayer, Draw_0) {
    L(1); bi::draw_clear(kBlack);
    L(2); const Value frame = bi::video_draw();
          if (bi::array_get({frame, 0}) == kOpen)
              bi::draw_surface_stretched({bi::array_get({frame, 1}), G[v::gx], G[v::gy], G[v::gw], G[v::gh]});
}
