// A decorative block drawn as a box standing out of the screen: the base face where it stands, a
// larger near face pushed away from the view centre and the sides a viewer there would see.
#include "Pseudo3d_Shared.h"
#include "Facade_Asset.h"

using namespace effects;

namespace {
// Create takes the base's size from the sprite, Step derives the near face's extents from it, and
// Draw builds both faces' corners afresh. The field `height` sets both the enlargement and the
// push from the view centre. A size changed after Step reaches the base at once but the near face
// only after the next Step.
constexpr int kFaceSprite = 1409, kSideSprite = 1410;
}  // namespace

TXL_EVENT(obj_block, Create_0) {
    L(1); self[v::height] = 0.1;
    // Draw lays length along x and width along y, so a sprite 32 wide and 64 high gives a base 64
    // across and 32 down.
    L(2); self[v::length] = txl::BuiltinGlobal(v::sprite_height);
    L(3); self[v::width] = txl::BuiltinGlobal(v::sprite_width);
    L(4); UpdateNearExtents(self);
    L(5); self[v::sprite_face] = txl::AssetRef(txl::AssetKind::Sprite, kFaceSprite);
    L(6); self[v::sprite_face_side] = txl::AssetRef(txl::AssetKind::Sprite, kSideSprite);
}

TXL_EVENT(obj_block, Step_0) { L(1); UpdateNearExtents(self); }

TXL_EVENT(obj_block, Draw_0) {
    const Value length = self[v::length], width = self[v::width], height = self[v::height];
    L(1); const Point bNW{self.x - length / 2, self.y - width / 2}, bNE{self.x + length / 2, self.y - width / 2},
                      bSE{self.x + length / 2, self.y + width / 2}, bSW{self.x - length / 2, self.y + width / 2};
    L(2); const Point centre = ViewCentre();
    L(3); const Value nx = self.x + (self.x - centre.x) * height, ny = self.y + (self.y - centre.y) * height;
    L(4); const Value tl = self[v::top_length], tw = self[v::top_width];
          const Value lift = txl::BuiltinGlobal(v::sprite_height) / 8;
          const Point nNW{nx - tl / 2, ny - tw / 2 - lift}, nNE{nx + tl / 2, ny - tw / 2 - lift},
                      nSE{nx + tl / 2, ny + tw / 2 - lift}, nSW{nx - tl / 2, ny + tw / 2 - lift};
    // With length 128 and height 0.1, a block 200 right of the centre has its near left edge at x
    // + 20 - 70.4, inside the base's x - 64: west shows, east does not.
    L(5); const Value north = Shown(nNW.y > bNW.y), east = Shown(nNE.x < bNE.x), west = Shown(nNW.x > bNW.x);
    L(6); const Value face = self[v::sprite_face], side = self[v::sprite_face_side];
          DrawQuad(face, bNW, bNE, bSE, bSW, 1);
          DrawQuad(side, nNW, nNE, bNE, bNW, north);
          DrawQuad(side, bNE, nNE, nSE, bSE, east);
          DrawQuad(side, nNW, bNW, bSW, nSW, west);
          DrawQuad(face, nNW, nNE, nSE, nSW, 1);
}
