// A bitmap sprite for a test world's data file whose frames' masks are solid over its box and
// clear elsewhere, so that the per-pixel tests and the box tests agree on what it covers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SpriteChunk.h"

struct BoxSpriteShape {
    std::string name;
    int32_t width = 16, height = 16;
    int32_t left = 0, top = 0, right = 15, bottom = 15;  // the box, in sprite pixels, ends included
    int32_t originX = 0, originY = 0;
    int32_t kind = 0;  // the collision kind as written
    int32_t frames = 1;
};

inline datafile::SpriteEntry BoxSprite(const BoxSpriteShape& shape) {
    datafile::SpriteEntry s;
    s.name = shape.name;
    s.width = shape.width;
    s.height = shape.height;
    s.bbox_left = shape.left;
    s.bbox_top = shape.top;
    s.bbox_right = shape.right;
    s.bbox_bottom = shape.bottom;
    s.bbox_mode = 2;  // manual: the box is the one written, frames or none
    s.collision_kind = shape.kind;
    s.origin_x = shape.originX;
    s.origin_y = shape.originY;
    std::vector<std::string> rows(size_t(shape.height), std::string(size_t(shape.width), '.'));
    for (int32_t y = shape.top; y <= shape.bottom && y < shape.height; ++y)
        for (int32_t x = shape.left; x <= shape.right && x < shape.width; ++x) rows[size_t(y)][size_t(x)] = '#';
    for (int32_t f = 0; f < shape.frames; ++f) {
        s.frames.emplace_back();
        s.masks.push_back(datafile::sprite_mask(rows, shape.width));
    }
    return s;
}

// The sprites in slot order, as a world's extra chunk.
inline void WriteBoxSprites(datafile::DataFileWriter& w, const std::vector<BoxSpriteShape>& shapes) {
    std::vector<std::optional<datafile::SpriteEntry>> entries;
    for (const BoxSpriteShape& shape : shapes) entries.push_back(BoxSprite(shape));
    datafile::write_sprites(w, entries, true);
}
