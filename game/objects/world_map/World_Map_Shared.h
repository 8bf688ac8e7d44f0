// What the world map's nodes, path pieces and player share: the foot point of a cell, the test
// that tells a node or piece it starts revealed, and the map's own assets.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace world_map {
constexpr int kNoone = -4;
// The foot point of a 16-pixel cell: the upper-left of its four centre pixels.
constexpr int kFoot = 7;
constexpr int kMountPalette = 7026;
constexpr int kPanelSprite = 9800, kGhostHouseSprite = 9801;
// The hotel node's sprite, as the map's code gives it to the node.
constexpr int kHotelSprite = 689;
constexpr int kEntrySound = 1040, kPauseSound = 1041, kTickSound = 1042, kOpenedSound = 1043, kCrashSound = 1044;
constexpr int kBigPuffSprite = 9825;
// The cover tiles of a map lie on its legacy tile layer at this depth.
constexpr int kCoverDepth = 14;

// A node or piece starts revealed when the store knows its id or a modifier lies under its box;
// one found through a modifier is written once, so later visits find it in the store.
inline bool RevealTest(txl::Instance self) {
    L(1); const Value worldmap = G[v::worldmap];
          const bool stored = bi::ds_map_exists({worldmap, self.id}).Truthy();
    L(2); const bool marked = !(bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                         obj::obj_modifier, true, false}) == kNoone);
    L(3); if (!stored && !marked) return false;
    L(4); if (!stored) bi::ds_map_add({worldmap, self.id, 1});
    return true;
}

// A node drawn at its rounded place, hidden while its alpha is 0.
inline void NodeDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, 0xFFFFFF, self.image_alpha});
}

inline void Play(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }

// The foot point of a walker (the map player, the opener) and what lies at an offset from it.
inline Value FootX(txl::Instance self) { return self.x + self[v::xorig]; }
inline Value FootY(txl::Instance self) { return self.y + self[v::yorig]; }
inline Value AtFoot(txl::Instance self, double dx, double dy, int object, bool precise) {
    return bi::collision_point({FootX(self) + dx, FootY(self) + dy, object, precise, false});
}

// One pixel of walking along the pieces, hidden ones too: ahead, ahead and to either side (a
// diagonal keeps the axis direction), a turn to either side, else round. The direction is left
// in [0, 360).
inline void WalkPixel(txl::Instance self) {
    const Value d = bi::degtorad(self[v::direct]);
    const double c = bi::cos(d).Real(), s = bi::sin(d).Real();
    const struct {
        double dx, dy, turn;
    } tries[] = {{c, -s, 0}, {c - s, -s - c, 0}, {c + s, -s + c, 0}, {-s, -c, 90}, {s, c, -90}};
    bool moved = false;
    for (const auto& t : tries) {
        if (AtFoot(self, t.dx, t.dy, obj::obj_pathparent, true) == kNoone) continue;
        self.x = self.x + t.dx;
        self.y = self.y + t.dy;
        self[v::direct] += t.turn;
        moved = true;
        break;
    }
    if (!moved) self[v::direct] += 180;
    if (self[v::direct] < 0) self[v::direct] += 360;
    if (self[v::direct] >= 360) self[v::direct] -= 360;
}

// The stop point exactly under the foot point after a pixel, or noone; `node` holds what lies
// under it either way.
inline bool Arrived(txl::Instance self) {
    self[v::node] = AtFoot(self, 0, 0, obj::obj_node, false);
    const Value node = self[v::node];
    return !(node == kNoone) && FootX(self) == txl::Of(node).x + kFoot && FootY(self) == txl::Of(node).y + kFoot;
}

// The four sides of a cell: the probe one pixel past it and the way an opener walks there.
struct Side {
    double dx, dy, direct;
};
constexpr Side kSides[] = {{0, -8, 90}, {0, 9, 270}, {-8, 0, 180}, {9, 0, 0}};

// An opener for a side (1 up, 2 down, 3 left, 4 right) whose next piece is still hidden.
inline void OpenSide(txl::Instance self, const Value& code) {
    for (int i = 0; i < 4; ++i)
        if (code == i + 1) {
            const Side& side = kSides[i];
            const Value piece = AtFoot(self, side.dx, side.dy, obj::obj_pathparent, false);
            if (piece == kNoone || !(txl::Of(piece).image_alpha == 0)) return;
            const Value opener = scr::instance_create({self.x, self.y, obj::obj_mapopener});
            txl::Of(opener)[v::direct] = side.direct;
            return;
        }
}
}  // namespace world_map
