// The story rooms' dialogue box: the box itself, and when it goes, the next move of the room's story.
#include "Dialogue_Box.h"

using namespace dialogues;

namespace {
// Room indexes, compared with the current room and handed to room_goto, so they must match the
// project's room order. kFallRoom is only a destination: no branch below answers to it.
constexpr int kScene1A = 19, kScene1B = 20, kScene2A = 21, kScene2B = 22, kScene2C = 23, kScene3A = 24,
              kScene3B = 25, kScene4A = 26, kFallRoom = 43, kAfterFall = 44, kOpeningEnd = 15;
constexpr int kWalkSprite = 864;
constexpr int kMusicOut = 1;
constexpr int kWalkSteps = 180;
}  // namespace

// Nothing is deactivated between the two calls, so the room keeps running under the box. Destroy
// relies on that, since a with block skips deactivated instances.
TXL_EVENT(obj_dialog_scene, Create_0) {
    CreateOpening(self);
    CreateBox(self);
}

// The conversation's end moves the story of its room on; any other room is left alone.
TXL_EVENT(obj_dialog_scene, Destroy_0) {
    const Value room = txl::BuiltinGlobal(v::room);
    L(1); if (room == kScene1A) {
              bi::room_goto(kScene1B);
    L(2); } else if (room == kScene1B) {
              Music(self, kMusicOut);
              // One second plus three steps: 63 steps at a room speed of 60.
              TXL_WITH(obj::obj_grp_discussion_s1) self.alarm[1] = txl::BuiltinGlobal(v::room_speed) + 3;
    L(3); } else if (room == kScene2A) {
              if (bi::instance_exists(obj::obj_magician_s2).Truthy()) TXL_WITH(obj::obj_magician_s2) {
                  // Inside the with block self is the magician, whose state counts the
                  // conversations. The else matters: the first branch sets state to 1, which a
                  // separate second test would accept in the same pass.
                  if (self[v::state] == 0) {
                      bi::instance_create_depth({G[v::gw] + 32, self.y, self.depth - 1, obj::obj_selected_s2});
                      self[v::state] = 1;
                  } else if (self[v::state] == 1) {
                      self[v::state] = 2;
                      scr::music_stop();
                      self.alarm[2] = 4;
                  }
              }
    L(4); } else if (room == kScene2B) {
              if (bi::instance_exists(obj::obj_char_2_s2).Truthy()) TXL_WITH(obj::obj_char_2_s2) {
                  if (self[v::state] == 3) {
                      // At 0.2 pixels a step, the 75 steps up to the alarm cover 15 pixels.
                      self.hspeed = 0.2;
                      self[v::walk] = true;
                      self.alarm[5] = 75;
                  }
                  if (self[v::state] == 4) self.alarm[4] = 60;
              }
    L(5); } else if (room == kScene2C) {
              scr::music_stop();
              bi::room_goto(kScene3A);
    L(6); } else if (room == kScene3A) {
              scr::music_stop();
              bi::room_goto(kScene3B);
              // room_goto takes effect only after the running event, so these resets still happen
              // before the next room starts.
              G[v::gx] = 0;
              G[v::gy] = 0;
    L(7); } else if (room == kScene3B) {
              if (bi::instance_exists(obj::obj_tavro_interview_s3).Truthy()) TXL_WITH(obj::obj_tavro_interview_s3) {
                  // The image frame serves as the state here. Setting alarms leaves it unchanged,
                  // so at most one of the two blocks runs.
                  if (self.image_index == 0) {
                      self.alarm[4] = 2;
                      self.alarm[2] = 6;
                  }
                  if (self.image_index == 1) {
                      scr::music_stop();
                      self.alarm[3] = 60;
                  }
              }
    L(8); } else if (room == kScene4A) {
              if (bi::instance_exists(obj::obj_tavro_idle_s4).Truthy()) TXL_WITH(obj::obj_tavro_idle_s4) {
                  if (!Value(self.visible).Truthy()) {
                      bi::room_goto(kFallRoom);
                  } else {
                      // Start and end share the same y, so the walk is level. The alarm is set one
                      // step past the tween's 180, so it fires after the figure has arrived.
                      scr::TweenEasyMove({self.x, self.y, txl::Of(obj::obj_bigbox).x, self.y, 0, kWalkSteps,
                                          G[v::EaseLinear], 0});
                      self.image_speed = 0.2;
                      self.sprite_index = kWalkSprite;
                      self.alarm[5] = kWalkSteps + 1;
                  }
              }
    L(9); } else if (room == kAfterFall) {
              bi::room_goto(kOpeningEnd);
          }
}

TXL_EVENT(obj_dialog_scene, Alarm_0) { MusicDown(self); }
TXL_EVENT(obj_dialog_scene, Alarm_1) { EndTimeline(self); }
TXL_EVENT(obj_dialog_scene, Alarm_2) { End(self); }
TXL_EVENT(obj_dialog_scene, Alarm_3) { NextSpeaker(self); }
// No thaw is needed before closing, because this box froze nothing.
TXL_EVENT(obj_dialog_scene, Alarm_4) { Closed(self); }
TXL_EVENT(obj_dialog_scene, Alarm_5) { Release(self); }

TXL_EVENT(obj_dialog_scene, Step_0) {
    Confirm(self);
    // Set again every step, so a depth given from elsewhere lasts no longer than the box's next
    // Step.
    L(5); self.depth = kBoxDepth;
}

TXL_EVENT(obj_dialog_scene, Draw_0) {
    RebuildElement(self);
    DrawBox(self);
}
