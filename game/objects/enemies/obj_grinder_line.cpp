// The saw blade on a line guide: on its rail from the start, heading by the sign under it; it
// grinds aloud in view, hurts unless come down on spin-jumping or mounted, and starts over at its
// place once both it and that place are off the view sideways.
#include "Line_Enemies_Shared.h"
#include "../hazards/Hazards_Shared.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 545, kGrindSound = 44;
constexpr int kFirstGrind = 7, kGrindEvery = 4, kGrindMargin = 16;
}  // namespace

TXL_EVENT(obj_grinder_line, Create_0) {
    L(1); bi::event_inherited();
    L(2); LineEnemyFlags(self);
    L(3); self.image_speed = 0.8;
          self[v::deathsprite] = kCorpseSprite;
    L(4); LineRiderStart(self, "IN_LINE");
    L(5); self.alarm[2] = kFirstGrind;
    // The first sign that meets wins; with none it goes down.
    L(6); if (bi::place_meeting({self.x, self.y, obj::obj_up}).Truthy()) {
              self[v::direct] = 90;
          } else if (bi::place_meeting({self.x, self.y, obj::obj_left}).Truthy()) {
              self[v::direct] = 180;
          } else if (bi::place_meeting({self.x, self.y, obj::obj_right}).Truthy()) {
              self[v::direct] = 0;
          }
}

TXL_EVENT(obj_grinder_line, Alarm_0) { L(1); self[v::ready] = 1; }

// Only on the line and in view, and not over a grind already playing.
TXL_EVENT(obj_grinder_line, Alarm_2) {
    L(1); self.alarm[2] = kGrindEvery;
    L(2); if (self[v::state] == "IN_LINE" && !scr::outside_view({kGrindMargin}).Truthy() &&
              !bi::audio_is_playing(kGrindSound).Truthy())
              scr::audio_stop_play_sound({kGrindSound, 0, false});
}

// The respawn check runs in every state: the sprite's width of margin on the left, none on the right.
TXL_EVENT(obj_grinder_line, Step_0) {
    L(1); platforms::LineGuideFollower(self);
    L(2); platforms::OffViewRespawn(self, terrain::SpriteWidth(self), 0, false);
}

TXL_COLLISION(obj_grinder_line, obj_playerparent) { L(1); hazards::SpinBounceContact(self, other); }

TXL_EVENT(obj_grinder_line, Draw_0) { L(1); platforms::DrawMotor(self); }
