// What the block and the planks share: a box drawn from quads, its near face pushed away from the
// centre of view 0 so the box seems to stand out of the screen.
#pragma once

#include "Effects_Shared.h"

namespace effects {

struct Point {
    Value x, y;
};

// The centre of view 0's camera, asked in the order x, y, width, height.
inline Point ViewCentre() {
    const Value camera = bi::view_get_camera(0);
    const Value vx = bi::camera_get_view_x(camera), vy = bi::camera_get_view_y(camera);
    const Value vw = bi::camera_get_view_width(camera), vh = bi::camera_get_view_height(camera);
    return {vx + vw / 2, vy + vh / 2};
}

// The near face's extents follow `length`, `width` and `height` as they stand.
inline void UpdateNearExtents(txl::Instance self) {
    self[v::top_length] = self[v::length] * (1 + self[v::height]);
    self[v::top_width] = self[v::width] * (1 + self[v::height]);
}

// One quad, frame 0: the image's top-left, top-right, bottom-right and bottom-left land on a..d.
inline void DrawQuad(const Value& sprite, const Point& a, const Point& b, const Point& c, const Point& d,
                     const Value& alpha) {
    bi::draw_sprite_pos({sprite, 0, a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, alpha});
}

// A side is drawn fully or, hidden, submitted fully transparent.
inline Value Shown(bool visible) { return visible ? 1 : 0; }

}  // namespace effects
