// The older villager: one message and a portrait in the one-message box, and only once the
// room's code has given it a message. Its box keeps clear of the player: at the view's bottom
// while the player is in the upper half, higher up otherwise.
#include "Npc_Shared.h"
#include "scripts/dialogue/Conversation_Open.h"

using namespace cutscenes;

namespace {
constexpr double kHighBox = 176;
bool HasMessage(txl::Instance self) { return !(self[v::varmsg] == kNoMessage); }
}  // namespace

TXL_EVENT(obj_npc, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::varmsg] = kNoMessage;
    L(3); self[v::mugshot] = kNoone;
    L(4); self[v::player] = kNoone;
}

TXL_EVENT(obj_npc, Step_0) {
    L(1); bi::event_inherited();
    L(2); self[v::player] = PlayerNextTo(self);
    L(3); if (AskedToTalk(self) && HasMessage(self)) {
              bi::audio_play_sound({kTalkSound, 0, false});
              const conversation::View view = conversation::CurrentView();
              const bool upper = txl::Of(obj::obj_playerparent).y < view.y + view.h / 2;
              conversation::OpenMessage(self, conversation::BoxX(view),
                                        upper ? conversation::BoxY(view) : conversation::BoxY(view, kHighBox),
                                        self[v::varmsg], self[v::mugshot]);
          }
    L(4); FacePlayer(self);
}

// Spin attacks do not throw it.
TXL_COLLISION(obj_npc, obj_spinner) { L(1); }

TXL_EVENT(obj_npc, Draw_0) { DrawNpc(self, Found(self[v::player]) && HasMessage(self)); }
