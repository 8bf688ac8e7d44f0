// What the actors of the story scenes share: the scene's music started through the controller,
// a conversation opened in the scene box low in the view, and the title card they call up.
#pragma once

#include "Names.h"
#include "Facade.h"
#include "scripts/dialogue/Conversation_Open.h"

#include <cstddef>

namespace cutscenes {

constexpr int kMusicStarted = 3;   // the controller's user event that fades the music in
constexpr int kFadeAdapt = 3;
constexpr int kCardDepth = -100;

// One page of a conversation: its text and whether the other side speaks next.
struct Page {
    const char* text;
    bool change;
};

// With every controller: the music faded up from silence, looping.
inline void StartSceneMusic(txl::Instance self, const Value& music) {
    TXL_WITH(obj::obj_controller) {
        self[v::music_fade] = 0;
        self[v::adapt] = kFadeAdapt;
        scr::music_play({music, -1});
        bi::event_user(kMusicStarted);
    }
}

// The pages' texts and change flags as the box reads them.
template <size_t N>
conversation::Conversation Pages(const Page (&pages)[N], const Value& layout = Value(), const Value& layout_pre = Value()) {
    const Value entries = bi::array_create(0), change = bi::array_create(0);
    int n = 0;
    for (const Page& page : pages) {
        bi::array_set({entries, n, page.text});
        bi::array_set({change, n, page.change});
        ++n;
    }
    return {layout, layout_pre, entries, Value(), change};
}

// The scene box made through instance_create at the bottom of the controller's view.
inline Value OpenSceneBox(txl::Instance self, const conversation::Conversation& pages) {
    const conversation::View view = conversation::GlobalView();
    return conversation::Open(self, obj::obj_dialog_scene, conversation::BoxX(view), conversation::BoxY(view), pages);
}

// The magician's box: at the bottom of a view at the room's origin, just in front of the stage.
inline Value OpenStageBox(txl::Instance self, const conversation::Conversation& pages) {
    constexpr int kStageBoxDepth = -2;
    const Value box = bi::instance_create_depth({G[v::gw] / 2 - conversation::kBoxHalfWidth,
                                                 G[v::gh] - conversation::kBoxRise, kStageBoxDepth, obj::obj_dialog_scene});
    TXL_WITH(box) {
        self[v::textbox_conversation] = pages.entries;
        self[v::change] = pages.change;
    }
    return box;
}

// The title card at the view's centre; its layer slides in from the offset given.
inline Value CallTitleCard(int sprite, int sound, txl::VariableName& offset, double by) {
    const Value card = bi::instance_create_depth({G[v::gw] / 2, G[v::gh] / 2, kCardDepth, obj::obj_scenemanager});
    txl::Instance c = txl::Of(card);
    c.sprite_index = sprite;
    c[v::sound] = sound;
    c[v::move] = 0;
    c[offset] = by;
    return card;
}

}  // namespace cutscenes
