// The two planks run one body: a flat box seen from the camera, its front face enlarged about the
// view centre and dropped; they differ in the back face's thickness and the drop.
#pragma once

#include "Pseudo3d_Shared.h"
#include "Facade_Asset.h"

namespace effects {

constexpr int kPlankFaceSprite = 1413, kPlankTopSprite = 1412;

inline void PlankCreate(txl::Instance self, double width) {
    self[v::height] = 0.1;
    self[v::length] = 128;
    self[v::width] = width;
    UpdateNearExtents(self);
    self[v::sprite_face] = txl::AssetRef(txl::AssetKind::Sprite, kPlankFaceSprite);
    self[v::sprite_top] = txl::AssetRef(txl::AssetKind::Sprite, kPlankTopSprite);
}

// The back face reads `length` and `width` now; the front face the extents the last Step left.
inline void PlankDraw(txl::Instance self, double drop) {
    const Value length = self[v::length], width = self[v::width], height = self[v::height];
    const Point bTL{self.x - length / 2, self.y - width / 2}, bTR{self.x + length / 2, self.y - width / 2},
                bBR{self.x + length / 2, self.y + width / 2}, bBL{self.x - length / 2, self.y + width / 2};
    const Point centre = ViewCentre();
    const Value dx = self.x - centre.x, dy = self.y - centre.y;
    const Value fx = self.x + dx * height, fy = self.y + dy * height + drop;
    const Value lift = txl::BuiltinGlobal(v::sprite_height) / 8;
    const Value tl = self[v::top_length], tw = self[v::top_width];
    const Point fTL{fx - tl / 2, fy - tw / 2 - lift}, fTR{fx + tl / 2, fy - tw / 2 - lift},
                fBR{fx + tl / 2, fy + tw / 2 - lift}, fBL{fx - tl / 2, fy + tw / 2 - lift};
    const Value right = Shown(fTR.x < bTR.x), bottom = Shown(fBL.y < bBL.y), left = Shown(fTL.x > bTL.x);
    const Value face = self[v::sprite_face];
    DrawQuad(face, bTL, bTR, bBR, bBL, 1);
    DrawQuad(self[v::sprite_top], fTL, fTR, bTR, bTL, 1);
    DrawQuad(face, bTR, fTR, fBR, bBR, right);
    DrawQuad(face, bBL, bBR, fBR, fBL, bottom);
    DrawQuad(face, fTL, bTL, bBL, fBL, left);
    DrawQuad(face, fTL, fTR, fBR, fBL, 1);
}

}  // namespace effects
