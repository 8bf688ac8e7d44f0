// What the game draws into the room, as boxes in room pixels: each sprite and surface by its frame
// (a part of a frame by that part), each plain text by its size in the font it was drawn with, and
// each rich text by the glyph quads it submits (its vertex buffers through the world matrix they are
// drawn with). Draws into a surface are left out: that surface is boxed where it is drawn. And the
// part of the room the screen shows.
#pragma once

#include "Code_String.h"
#include "Graphics_VertexBuffer.h"
#include "Names.h"
#include "VertexFormat.h"
#include "richtext/Richtext_Calls.h"
#include "Facade.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace drawn_boxes {

struct Rect {
    double left, top, right, bottom;
};

inline bool Same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Within a thousandth of a pixel: the camera keeps its place in single precision.
inline bool Inside(const Rect& inner, const Rect& outer) {
    constexpr double kSlack = 1e-3;
    return inner.left >= outer.left - kSlack && inner.top >= outer.top - kSlack && inner.right <= outer.right + kSlack &&
           inner.bottom <= outer.bottom + kSlack;
}

inline Rect Spanning(double x0, double y0, double x1, double y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// The box of nothing yet (empty: its left is past its right), and a box grown to hold another.
constexpr Rect kNothing{1e30, 1e30, -1e30, -1e30};
inline Rect Joined(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
inline bool Apart(const Rect& a, const Rect& b) {
    return a.bottom <= b.top || b.bottom <= a.top || a.right <= b.left || b.right <= a.left;
}

// What the screen shows of the room: view 0's camera, or the room from its origin without one.
inline Rect Screen() {
    const Value camera = bi::view_get_camera(0);
    if (bi::view_get_visible(0).Truthy() && camera.Real() >= 0) {
        const double x = bi::camera_get_view_x(camera).Real(), y = bi::camera_get_view_y(camera).Real();
        return {x, y, x + bi::camera_get_view_width(camera).Real(), y + bi::camera_get_view_height(camera).Real()};
    }
    return {0, 0, Value(G[v::gw]).Real(), Value(G[v::gh]).Real()};
}

// A sprite drawn at (x, y) scaled by (xs, ys): its frame around its origin.
inline Rect SpriteAt(const Value& sprite, double x, double y, double xs, double ys) {
    const double left = x - bi::sprite_get_xoffset(sprite).Real() * xs, top = y - bi::sprite_get_yoffset(sprite).Real() * ys;
    return Spanning(left, top, left + bi::sprite_get_width(sprite).Real() * xs, top + bi::sprite_get_height(sprite).Real() * ys);
}

struct Drawn {
    std::string what;
    Rect box;
    bool shadow = false;  // a sprite drawn in black under its like
};

// Watches the draws while it lives: install it before the draws of interest are first made (a
// rich text's buffers give up their vertices once frozen, so they are read as they freeze).
class Watch {
public:
    Watch()
        : m_calls({}, {{{"surface_set_target", [this](const Args&) { ++m_target; }},
                       {"surface_reset_target", [this](const Args&) { m_target = std::max(0, m_target - 1); }},
                       {"draw_sprite", [this](const Args& a) { Sprite(a, 1, 1); }},
                       {"draw_sprite_ext", [this](const Args& a) { Sprite(a, a.size() >= 6 ? a[4].Real() : 1, a.size() >= 6 ? a[5].Real() : 1); }},
                       {"draw_sprite_stretched", [this](const Args& a) { Stretched(a); }},
                       {"draw_sprite_part_ext", [this](const Args& a) { Part(a); }},
                       {"draw_surface_ext", [this](const Args& a) { Surface(a); }},
                       {"draw_text", [this](const Args& a) { Text(a); }},
                       {"draw_text_colour", [this](const Args& a) { Text(a); }},
                       {"vertex_freeze", [this](const Args& a) { Keep(a); }},
                       {"vertex_delete_buffer", [this](const Args& a) { m_kept.erase(Buffer(a)); }},
                       {"vertex_submit", [this](const Args& a) { Submitted(a); }}}}) {}

    // What was drawn into the room since the last call.
    std::vector<Drawn> Take() {
        m_calls.log.clear();
        return std::exchange(m_drawn, {});
    }

private:
    using Args = std::vector<Value>;
    // A text's vertex: position, normal, colour, texture coordinate and two floats of its own.
    static constexpr int kTextStride = 44;

    void Add(const char* name, const Value& first, const Rect& box, bool shadow = false) {
        if (m_target == 0) m_drawn.push_back({std::string(name) + " " + std::to_string(int(first.Real())), box, shadow});
    }
    void Sprite(const Args& a, double xs, double ys) {
        if (a.size() >= 4)
            Add("sprite", a[0], SpriteAt(a[0], a[2].Real(), a[3].Real(), xs, ys), a.size() >= 8 && a[7].Real() == 0);
    }
    void Stretched(const Args& a) {
        if (a.size() >= 6)
            Add("sprite", a[0], Spanning(a[2].Real(), a[3].Real(), a[2].Real() + a[4].Real(), a[3].Real() + a[5].Real()));
    }
    // A part of a frame, its top-left corner at (x, y), scaled.
    void Part(const Args& a) {
        if (a.size() >= 10)
            Add("sprite", a[0], Spanning(a[6].Real(), a[7].Real(), a[6].Real() + a[4].Real() * a[8].Real(),
                                         a[7].Real() + a[5].Real() * a[9].Real()));
    }
    void Surface(const Args& a) {
        if (a.size() < 5) return;
        const double x = a[1].Real(), y = a[2].Real();
        Add("surface", a[0], Spanning(x, y, x + bi::surface_get_width(a[0]).Real() * a[3].Real(),
                                      y + bi::surface_get_height(a[0]).Real() * a[4].Real()));
    }
    // By the alignment and font set when it is drawn.
    void Text(const Args& a) {
        if (a.size() < 3) return;
        const double w = bi::string_width(a[2]).Real(), h = bi::string_height(a[2]).Real();
        const double x = a[0].Real() - w * bi::draw_get_halign().Real() / 2, y = a[1].Real() - h * bi::draw_get_valign().Real() / 2;
        const char* text = RValue_GetString(a[2].Raw());
        if (m_target == 0) m_drawn.push_back({std::string("text \"") + (text ? text : "") + "\"", {x, y, x + w, y + h}});
    }

    static int32_t Buffer(const Args& a) { return a.empty() ? -1 : int32_t(a[0].Real()); }
    static bool IsText(const Buffer_Vertex* vb) {
        const VertexFormat* f = vb ? VertexFormat_Find(uint32_t(vb->contentFormat)) : nullptr;
        return f && f->stride == kTextStride;
    }
    void Keep(const Args& a) {
        const Buffer_Vertex* vb = VertexBuffer_Get(Buffer(a));
        if (vb && vb->data && IsText(vb)) m_kept[Buffer(a)].assign(vb->data, vb->data + vb->used);
    }
    // The quads' positions through the world matrix: its translation and the 2D part of its rotation and scale.
    void Submitted(const Args& a) {
        const Buffer_Vertex* vb = VertexBuffer_Get(Buffer(a));
        if (!IsText(vb)) return;
        std::vector<uint8_t> bytes;
        if (vb->data) bytes.assign(vb->data, vb->data + vb->used);
        else if (const auto kept = m_kept.find(Buffer(a)); kept != m_kept.end()) bytes = kept->second;
        if (bytes.size() < kTextStride) return;
        const Value world = bi::matrix_get(2);
        double m[16];
        for (int i = 0; i < 16; ++i) m[i] = bi::array_get({world, i}).Real();
        Rect box = kNothing;
        for (size_t at = 0; at + kTextStride <= bytes.size(); at += kTextStride) {
            float p[2];
            std::memcpy(p, bytes.data() + at, sizeof p);
            const double x = p[0] * m[0] + p[1] * m[4] + m[12], y = p[0] * m[1] + p[1] * m[5] + m[13];
            box = Joined(box, {x, y, x, y});
        }
        Add("text quads of buffer", a[0], box);
    }

    std::vector<Drawn> m_drawn;
    std::map<int32_t, std::vector<uint8_t>> m_kept;
    int m_target = 0;
    richtext_test::Calls m_calls;  // last: it calls into the members above
};

}  // namespace drawn_boxes
