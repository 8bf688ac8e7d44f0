// What the track pieces share: a piece is drawn on whole pixels, unrotated; the switched diagonals
// as black shapes, standing in their cell only in their state of the on/off switch.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace tracks {
constexpr int kWhite = 0xFFFFFF, kBlack = 0;
constexpr double kAway = -1000;

inline void DrawPiece(txl::Instance self, int blend) {
    bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), self.image_xscale,
                         self.image_yscale, 0, blend, 1});
}

// Any state but the piece's own (a value other than 0 and 1 included) parks it out of every room.
inline void FollowSwitch(txl::Instance self, int state) {
    if (G[v::onoff_block] == state) {
        self.x = self.xstart;
        self.y = self.ystart;
    } else {
        self.x = kAway;
        self.y = kAway;
    }
}

// A straight piece takes its other look in the one room that has it.
constexpr int kOtherLookRoom = 39, kTrackHOtherSprite = 1792, kTrackVOtherSprite = 1794;
inline void RoomLook(txl::Instance self, int32_t sprite) {
    if (txl::BuiltinGlobal(v::room) == kOtherLookRoom) self.sprite_index = sprite;
}
}  // namespace tracks
