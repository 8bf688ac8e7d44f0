// What the fire flower and the feathers share: the collection's pop-up, the form change handed to
// the transform object, and the two sounds of taking the form one already has.
#pragma once

#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace items {
constexpr int kThousandPointsPop = 5, kFireForm = 2, kCapeForm = 3;

inline void ThousandPoints(txl::Instance self) {
    const Value pop = scr::instance_create({self.x - 8, self.y, obj::obj_score});
    TXL_WITH(pop) bi::event_user(kThousandPointsPop);
}

// The form change to `form` handed to the transform object, which writes the form when it ends.
inline void StartFormChange(txl::Instance self, const Value& sound, const Value& form) {
    Play(sound);
    self[v::_transform] = scr::instance_create({0, 0, obj::obj_player_transform});
    txl::Of(self[v::_transform])[v::oldpowerup] = G[v::powerup];
    txl::Of(self[v::_transform])[v::newpowerup] = form;
}

// The same, the global taking the item's form at once.
inline void ChangeForm(txl::Instance self, const Value& sound, const Value& form) {
    StartFormChange(self, sound, form);
    G[v::powerup] = form;
}
inline void ChangeForm(txl::Instance self, const Value& sound) { ChangeForm(self, sound, self[v::powerup]); }

inline void SameForm() {
    Play(kPowerupSound);
    Play(AssetNamed(kSameFormSound));
}

// The feathers' collection: a big player with an empty box stores a mushroom, a fire or cape
// player stores the form it had.
inline void TakeFeather(txl::Instance self, bool points) {
    if (points) ThousandPoints(self);
    if (G[v::powerup] == 1 && G[v::reserveitem] == 0) G[v::reserveitem] = 1;
    else if (G[v::powerup] > 1) G[v::reserveitem] = G[v::powerup];
    if (G[v::powerup] != kCapeForm) ChangeForm(self, AssetNamed("snd_feather"));
    else SameForm();
    bi::instance_destroy();
}

// Knocked from below or spun, a resting item answers unless it is already on its way up.
inline bool Knocked(txl::Instance self, txl::Instance block) {
    return block.vspeed < 0 && self.vspeed >= 0 && self.y < block.bbox_top - 11;
}

// Drawn a pixel low, onto the ground.
inline void DrawItem(txl::Instance self) {
    bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y) + 1, 1, 1, 0,
                         0xFFFFFF, 1});
}
}  // namespace items
