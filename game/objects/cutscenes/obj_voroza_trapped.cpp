// The villain tied up at the end of the tutorial, a talking villager who talks only his own way:
// met first, the hero's double comes to free him; met again once the slot has been saved, the
// player leaves the level and he has nine things to say before the double walks off.
#include "Npc_Shared.h"
#include "Tavro_Doubles.h"

using namespace cutscenes;

namespace {
constexpr int kStepEvent = 3;
constexpr int kReturnTitle = 9;  // tml_return_title

bool SlotSaved() { return bi::file_exists(G[v::file]).Truthy(); }

// The player out of play and out of sight, just before it goes.
void Withdraw(txl::Instance self) {
    self[v::control_enable] = false;
    self[v::gravity_enable] = false;
    self.visible = false;
}
}  // namespace

TXL_EVENT(obj_voroza_trapped, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::textbox_conversation] = bi::array_create(0);
          self[v::textbox_conversation][0] = kNoMessage;
          self[v::textbox_conversation][1] = "exit";
          self[v::ending] = kNoone;
          self[v::change] = bi::array_create(0);
    L(3); self[v::player] = kNoone;
    L(4); self[v::px] = 0;
          self[v::py] = 0;
    L(5); self.image_speed = 0;
    // Freed once already in this slot: the cloth is off his mouth.
    L(6); self.image_index = SlotSaved() ? 1 : 0;
}

TXL_EVENT(obj_voroza_trapped, Step_0) {
    L(1); bi::event_user(2);
    L(2); self[v::player] = PlayerNextTo(self);
    // Unlike the villagers, he starts talking without the talk sound.
    L(3); if (AskedToTalk(self)) {
              if (SlotSaved()) {
    L(4);         TXL_WITH(Value(obj::obj_playerparent)) {
                      Withdraw(self);
                      other[v::px] = self.x;
                      other[v::py] = self.y;
                      bi::instance_destroy();
                  }
    L(5);         tavro_doubles::Converse(
                      self, obj::obj_dialog_text,
                      {"[portrait,spr_mugshot_voroza,0][layout,0]Tavro? You're back? I thought you're gonna rescue me?[layout,1]",
                       "[portrait,spr_mugshot_tavro,11][layout,1]Not gonna do that to you tho[layout,0]",
                       "[portrait,spr_mugshot_voroza,0][layout,0][shake]THEN KILL ME!!![/shake][layout,1]",
                       "[portrait,spr_mugshot_tavro,4][layout,1][shake]WHY SHOULD I KILL YOU???[/shake][layout,0]",
                       "[portrait,spr_mugshot_voroza,0][layout,0]See here,[/page] You have your Power Flower na?[/page]"
                       "[shake]THEN KILL ME MAN! WHAT ARE YOU WAITING FOR???[/shake][layout,1]",
                       "[portrait,spr_mugshot_tavro,11][layout,1]Why do you act like a psycho?[layout,0]",
                       "[portrait,spr_mugshot_voroza,0][layout,0][shake]BECAUSE I AM THE PSYCHO!!!!!![/page]I AM ALWAYS "
                       "STOOOPID[/page][/shake]I don't know what to do[layout,1]",
                       "[portrait,spr_mugshot_tavro,2][layout,1]Do nothing,[/page]Just procrastinate!![layout,0]",
                       "[portrait,spr_mugshot_voroza,0][layout,0]Will YOU save me[/page]OR[/page]Kill me?[/page]You have "
                       "only two options. But don't leave me alone!!![layout,1]"},
                      true, kReturnTitle);
              } else if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
    // The double stands where the player stood, in front of him.
    L(6);         TXL_WITH(Value(obj::obj_playerparent)) {
                      Withdraw(self);
                      bi::instance_create_depth({self.x, self.y, other.depth - 1, obj::obj_tavro_tut4_rescue});
                      bi::instance_destroy();
                  }
              }
          }
    L(7); FacePlayer(self);
}

// His physics: the actor physics parent's step, statement for statement.
TXL_EVENT(obj_voroza_trapped, Other_12) { L(1); bi::event_perform_object({obj::obj_physicsparent, kStepEvent, 0}); }
