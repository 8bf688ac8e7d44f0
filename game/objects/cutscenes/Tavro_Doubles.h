// What the hero's doubles at the end of the tutorial (and the caged villain) share: the hero's
// palette around their own drawing, and conversations opened low in the controller's view.
#pragma once

#include "scripts/dialogue/Conversation_Open.h"
#include "scripts/player/Player_Constants.h"
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

namespace tavro_doubles {

constexpr int kWalkSprite = 864, kStandSprite = 866;
constexpr int kTitleRoom = 2;
constexpr int kHero = 0;  // the character whose palette they wear

// Drawn as the hero: his palette on, the instance's own sprite, the palette off again.
inline void DrawAsHero(txl::Instance self) {
    L(1); scr::player_set_palette(self.id);
    L(2); bi::draw_self();
    L(3); scr::pal_swap_reset();
}

// A new array of the texts.
inline Value Entries(std::initializer_list<const char*> texts) {
    const Value entries = bi::array_create(0);
    int n = 0;
    for (const char* text : texts) bi::array_set({entries, n++, text});
    return entries;
}

// A new array of n copies of one flag.
inline Value Flags(int n, bool flag) {
    const Value flags = bi::array_create(0);
    for (int i = 0; i < n; ++i) bi::array_set({flags, i, flag});
    return flags;
}

// A conversation in a box of the given kind low in the game controller's view, both layouts 0,
// every entry's change flag `change`; an undefined ending leaves the box's own.
inline Value Converse(txl::Instance self, int32_t box, std::initializer_list<const char*> texts, bool change,
                      const Value& ending = Value()) {
    const conversation::View view = conversation::GlobalView();
    return conversation::Open(self, box, conversation::BoxX(view), conversation::BoxY(view),
                              {0, 0, Entries(texts), ending, Flags(int(texts.size()), change)});
}

}  // namespace tavro_doubles
