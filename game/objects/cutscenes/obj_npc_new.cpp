// The villager with a conversation: up pressed next to it opens the frozen-screen box with what
// the room's code gave it. Without room code it says its placeholder.
#include "Npc_Shared.h"
#include "scripts/dialogue/Conversation_Open.h"

using namespace cutscenes;

TXL_EVENT(obj_npc_new, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::textbox_conversation] = bi::array_create(0);
          self[v::textbox_conversation][0] = kNoMessage;
          self[v::textbox_conversation][1] = "exit";
    L(3); self[v::player] = kNoone;
    L(4); self[v::ending] = kNoone;
    L(5); self[v::change] = bi::array_create(0);
    L(6); self[v::layout_start] = 0;
}

TXL_EVENT(obj_npc_new, Step_0) {
    L(1); bi::event_inherited();
    L(2); self[v::player] = PlayerNextTo(self);
    L(3); if (AskedToTalk(self)) {
              scr::audio_stop_play_sound({kTalkSound, 0, false});
              const conversation::View view = conversation::CurrentView();
              const Value layout = self[v::layout_start];
              conversation::Open(self, obj::obj_dialog_text, conversation::BoxX(view), conversation::BoxY(view),
                                 {layout, layout, self[v::textbox_conversation], self[v::ending], self[v::change]});
          }
    L(4); FacePlayer(self);
}

// Spin attacks do not throw it.
TXL_COLLISION(obj_npc_new, obj_spinner) { L(1); }

TXL_EVENT(obj_npc_new, Draw_0) { DrawNpc(self, Found(self[v::player])); }
