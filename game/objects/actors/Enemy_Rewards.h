// What defeating an enemy pays: the sounds, the score pop-up over the enemy, the effects at its
// centre, and the kill chain that slides and kill objects share.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace actors {
constexpr int kHitSound = 116, kStompSound = 114;
constexpr int kExtraLife = 9, kTwoLives = 10;

inline void Play(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }

// A score pop-up over the enemy paying the step; some callers round the sum of the edges.
inline void ScorePopUp(txl::Instance self, const Value& step, bool rounded = false) {
    Value sum = self.bbox_left + self.bbox_right;
    Value popup = scr::instance_create({(rounded ? bi::round(sum) : sum) / 2 - 8, self.bbox_top, obj::obj_score});
    TXL_WITH(popup) bi::event_user(step);
}

// An effect at the enemy's centre (each sum rounded, then halved).
inline void AtCentre(txl::Instance self, int32_t object) {
    scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, bi::round(self.bbox_top + self.bbox_bottom) / 2,
                          object});
}

// A chain of 0 to 6 plays its step's sound and pays 200 to 8000 points; a longer one pays a life,
// two for a crawlix past the eighth kill, with the beyond sound when there is one; anything else
// pays nothing. The kinds differ in which pop-ups sit over the rounded centre.
struct ChainForm {
    bool rounded = false;       // the points' pop-ups
    bool livesRounded = false;  // the lives' pop-ups
    int beyondSound = 0;        // played past the seventh kill (0: none)
};
inline void PayChain(txl::Instance self, const Value& combo, ChainForm form) {
    constexpr int kChainSounds[] = {73, 74, 75, 76, 77, 78, 79};
    if (combo >= 0 && combo <= 6 && combo == bi::floor(combo)) {
        Play(kChainSounds[int(combo.Real())]);
        ScorePopUp(self, combo + 2, form.rounded);
    } else if (combo > 6) {
        if (form.beyondSound != 0) Play(form.beyondSound);
        const bool crawlix = self.object_index == obj::obj_crawlix || self.object_index == obj::obj_crawlix_body;
        ScorePopUp(self, combo > 7 && crawlix ? kTwoLives : kExtraLife, form.livesRounded);
    }
}
}  // namespace actors
