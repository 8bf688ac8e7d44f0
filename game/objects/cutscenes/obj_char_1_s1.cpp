// The first story scene's actor: it walks up to the prop with its companion, takes it, calls up
// the scene's title card and, once the card is over, talks the magic show over with her. A hint
// at the top of the view names the start action, which skips every story scene.
#include "Story_Scenes.h"

using namespace cutscenes;

namespace {
constexpr double kWalkSpeed = 0.5;
constexpr int kStopShort = 16;
constexpr int kFirstPose = 331, kSecondPose = 332, kCompanion = 336, kCompanionStanding = 2, kCompanionBeside = 8;
constexpr int kCard = 1244, kCardSound = 117, kCardRise = 90;
constexpr int kLandingRoom = 44;
constexpr int kStart = 9, kF8 = 119;
constexpr int kWalking = 0, kAtProp = 1, kReading = 2, kTalking = 3;
constexpr int kHintFade = 60, kHintHold = 180;
constexpr int kBlack = 0, kWhite = 0xFFFFFF;

// The companion is Lina; the stage magician they have seen before is Marvello.
constexpr Page kOpening[] = {
    {"[portrait,spr_mugshot_player3,6][layout,0]Hmmm... Seems something fishy", false},
    {"[portrait,spr_mugshot_player3,5][layout,0]Lina, have you heard about this magic show? I haven't been to one "
     "before.[layout,1]",
     true},
    {"[portrait,spr_mugshot_npc,4][layout,1]I'm not familiar with it either.", false},
    {"[portrait,spr_mugshot_npc,3][layout,1]But I've been to several magic shows, especially Marvello's.[layout,0]",
     true},
    {"[portrait,spr_mugshot_player3,5][layout,0]Oh, I've heard of him....", false},
    {"[portrait,spr_mugshot_player3,4][layout,0]Actually, I went to one of his shows as well.[layout,1]", true},
    {"[portrait,spr_mugshot_npc,5][layout,1]Why don't we give this new show a try? It promises more fun, a party "
     "atmosphere, exciting snacks, and even a play arena.[layout,0]",
     true},
    {"[portrait,spr_mugshot_player3,8][layout,0]Sounds exciting! Let's share this with everyone.", true},
};

Value SkipHint(const Value& alpha) {
    return Value("[fa_center][fnt_uimain][alpha,") + bi::string(alpha) + "]Press " + scr::controls_to_string({kStart, 0}) +
           " to skip cutscene[/]";
}
}  // namespace

TXL_EVENT(obj_char_1_s1, Create_0) {
    L(1); const Value music = G[v::sound_calm];
    L(2); self.hspeed = kWalkSpeed;
          self[v::state] = kWalking;
    L(3); const Value camera = scr::instance_create({self.x, self.y, obj::obj_camera});
          txl::Of(camera)[v::follow] = self.id;
    L(4); scr::music_play({music, -1});
    L(5); self[v::fade] = 1;
          self[v::wait] = true;
    L(6); self.alarm[4] = 2;
          self.alarm[5] = 20;
}

TXL_EVENT(obj_char_1_s1, Alarm_0) {
    L(1); if (self[v::state] == kAtProp) {
              if (bi::instance_exists(obj::obj_525).Truthy()) bi::instance_destroy(Value(obj::obj_525));
              self.sprite_index = kFirstPose;
              self.alarm[1] = 15;
          }
}

TXL_EVENT(obj_char_1_s1, Alarm_1) {
    L(1); self.sprite_index = kSecondPose;
    L(2); self.alarm[2] = 90;
}

TXL_EVENT(obj_char_1_s1, Alarm_2) {
    L(1); self[v::state] = kReading;
    L(2); CallTitleCard(kCard, kCardSound, v::_y, kCardRise);
}

// Set by the title card's end.
TXL_EVENT(obj_char_1_s1, Alarm_3) {
    L(1); self[v::state] = kTalking;
    L(2); OpenSceneBox(self, Pages(kOpening));
}

// The hint fades in, stays three seconds and fades out again.
TXL_EVENT(obj_char_1_s1, Alarm_4) {
    L(1); scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, kHintFade, "fade", 0, 1});
    L(2); scr::TweenFire({self, G[v::EaseLinear], 0, 0, kHintHold, kHintFade, "fade", 1, 0});
}

TXL_EVENT(obj_char_1_s1, Alarm_5) { L(1); if (self[v::wait] == true) self[v::wait] = false; }

// The first prop found stops the walk, when the actor stands exactly short of it.
TXL_EVENT(obj_char_1_s1, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_525).Truthy()) {
              if (self.x == txl::Of(obj::obj_525).x - kStopShort && self[v::state] == kWalking) {
                  self.hspeed = 0;
                  self.image_index = 1;
                  self[v::state] = kAtProp;
                  self.alarm[0] = 30;
              }
          }
    L(2); if (self[v::wait] == false && scr::input_check_pressed(kStart).Truthy()) bi::room_goto(kLandingRoom);
}

// Alt held: F8 leaves for the world map.
TXL_EVENT(obj_char_1_s1, Keyboard_18) {
    L(1); const Value map = G[v::maproom];
    L(2); if (bi::keyboard_check_pressed(kF8).Truthy()) bi::room_goto(map);
}

TXL_EVENT(obj_char_1_s1, Draw_0) {
    L(1); const Value gx = G[v::gx], gw = G[v::gw], gy = G[v::gy];
    L(2); if (self[v::state] < kTalking)
              bi::draw_sprite({kCompanion, self.hspeed > 0 ? Value(self.image_index * 2) : Value(kCompanionStanding),
                               self.x + kCompanionBeside, self.y});
    L(3); bi::draw_self();
    L(4); bi::draw_set_colour(kBlack);
          scr::draw_text_zuduraze({gx + gw / 2 + 1, gy + 1, SkipHint(self[v::fade] * 0.5)});
          bi::draw_set_colour(kWhite);
          scr::draw_text_zuduraze({gx + gw / 2, gy, SkipHint(self[v::fade])});
}
