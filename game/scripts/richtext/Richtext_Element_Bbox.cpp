// The element's box queries: sides, sizes, the box with its four corners and the box of the
// glyphs revealed so far, all relative to the draw position unless offsets are given.
#include "Names.h"
#include "Richtext_Element.h"
#include "Richtext_Element_Queries.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

namespace {

// Offsets are optional, and one left out counts as 0, which gives a result relative to the draw
// position.
Value OrZero(const Value& v) { return v.IsUndefined() ? Value(0) : v; }

// The stored side is valid only after the matrix update, so that runs first. A left side of -20
// with an offset of 100 gives 80.
Value Side(Instance self, const txl::VariableName& side, const Value& offset) {
    const Value by = OrZero(offset);
    rt::CallMember(self, v::__update_bbox_matrix);
    return self[side] + by;
}

// In a revealed box the corners run top left, top right, bottom left, bottom right. An outline
// therefore goes 0, 1, 3, 2 and not in index order.
const txl::VariableName* const kCornerX[] = {&v::x0, &v::x1, &v::x2, &v::x3};
const txl::VariableName* const kCornerY[] = {&v::y0, &v::y1, &v::y2, &v::y3};

// The fourteen members of a revealed box, in their order; no x and y of its own.
Value RevealedBox(const Value& left, const Value& top, const Value& right, const Value& bottom, const Value (&cx)[4],
                  const Value (&cy)[4]) {
    Value box = rt::NewStruct();
    Instance b = rt::Obj(box);
    b[v::left] = left;
    b[v::top] = top;
    b[v::right] = right;
    b[v::bottom] = bottom;
    // Both edges count as inside: left 10 and right 19 give a width of 10. A box whose sides
    // coincide is still 1 wide.
    b[v::width] = Value(1) + right - left;
    b[v::height] = Value(1) + bottom - top;
    for (int k = 0; k < 4; ++k) {
        b[*kCornerX[k]] = cx[k];
        b[*kCornerY[k]] = cy[k];
    }
    return box;
}

}  // namespace

TXL_SCRIPT(__zuduraze_element_get_left) { return Side(self, v::__bbox_aabb_left, argument[0]); }
TXL_SCRIPT(__zuduraze_element_get_top) { return Side(self, v::__bbox_aabb_top, argument[0]); }
TXL_SCRIPT(__zuduraze_element_get_right) { return Side(self, v::__bbox_aabb_right, argument[0]); }
TXL_SCRIPT(__zuduraze_element_get_bottom) { return Side(self, v::__bbox_aabb_bottom, argument[0]); }

// The untransformed size: a scaled or rotated element reports it through get_bbox instead.
TXL_SCRIPT(__zuduraze_element_get_width) {
    L(1); rt::CallMember(self, v::__update_bbox_matrix);
    return self[v::__bbox_raw_width];
}
TXL_SCRIPT(__zuduraze_element_get_height) {
    L(1); rt::CallMember(self, v::__update_bbox_matrix);
    return self[v::__bbox_raw_height];
}

TXL_SCRIPT(__zuduraze_element_get_bbox) {
    L(1); const Value x = OrZero(argument[0]), y = OrZero(argument[1]);
    L(2); rt::CallMember(self, v::__update_bbox_matrix);
    L(3); Value box = rt::NewStruct();
    Instance b = rt::Obj(box);
    b.x = x;
    b.y = y;
    // The stored sides are relative to the draw position, so x and y are added here. The sizes
    // further down do not depend on the position and are taken over as they are.
    b[v::left] = x + self[v::__bbox_aabb_left];
    b[v::top] = y + self[v::__bbox_aabb_top];
    b[v::right] = x + self[v::__bbox_aabb_right];
    b[v::bottom] = y + self[v::__bbox_aabb_bottom];
    b[v::width] = Value(self[v::__bbox_aabb_width]);
    b[v::height] = Value(self[v::__bbox_aabb_height]);
    const txl::VariableName* const obbX[] = {&v::__bbox_obb_x0, &v::__bbox_obb_x1, &v::__bbox_obb_x2, &v::__bbox_obb_x3};
    const txl::VariableName* const obbY[] = {&v::__bbox_obb_y0, &v::__bbox_obb_y1, &v::__bbox_obb_y2, &v::__bbox_obb_y3};
    for (int k = 0; k < 4; ++k) {
        b[*kCornerX[k]] = x + self[*obbX[k]];
        b[*kCornerY[k]] = y + self[*obbY[k]];
    }
    return box;
}

// Arguments: x, y and an optional typist, whose window head wins over a reveal position.
TXL_SCRIPT(__zuduraze_element_get_bbox_revealed) {
    L(1); const Value x = argument[0], y = argument[1], typist = argument[2];
    // With neither a typist nor a reveal position nothing is hidden, so the full box is the
    // answer. That struct also has x and y members, which the revealed one lacks.
    if (typist.IsUndefined() && Value(self[v::__tw_reveal]).IsUndefined())
        return rt::Call(self[v::get_bbox], self, {x, y});
    L(2); Value model = rt::Call(self[v::__get_model], self, true);
    if (!bi::is_struct(model).Truthy()) {
        // Without a model, as for a flushed element, all corners fall on the draw position. Width
        // and height come out as 1, since both edges count.
        const Value cx[4] = {x, x, x, x}, cy[4] = {y, y, y, y};
        return RevealedBox(x, y, x, y, cx, cy);
    }
    Instance m = rt::Obj(model);
    L(3); Value last;
    if (!typist.IsUndefined()) {
        Instance t = rt::Obj(typist);
        last = bi::array_get({t[v::__window_array], t[v::__window_index]});
    } else {
        last = self[v::__tw_reveal];
    }
    // This box is in the layout's own coordinates. Origin, scale and angle are applied to its
    // corners in the steps below.
    Instance box = rt::Obj(rt::Call(m[v::__get_bbox_revealed], m, {self[v::__page], 0, last, self[v::__padding_l],
                                                                 self[v::__padding_t], self[v::__padding_r], self[v::__padding_b]}));
    // Must come before the origin and the matrix are read, or they could belong to earlier
    // settings.
    L(4); rt::CallMember(self, v::__update_bbox_matrix);
    L(5); const Value xs = rt::ElementXScale(self, m), ys = rt::ElementYScale(self, m);
    const Value px[4] = {box[v::left], box[v::right], box[v::left], box[v::right]};
    const Value py[4] = {box[v::top], box[v::top], box[v::bottom], box[v::bottom]};
    Value cx[4], cy[4];
    // Unscaled and unturned text needs only a shift. With x 100, an origin of 30 and a left side
    // of 0, the corner lies at 70. Corners 0 and 3 are then already the outermost ones.
    L(6); if (xs == 1 && ys == 1 && self[v::__post_angle] == 0) {
        const Value baseX = x - self[v::__origin_x], baseY = y - self[v::__origin_y];
        for (int k = 0; k < 4; ++k) {
            cx[k] = baseX + px[k];
            cy[k] = baseY + py[k];
        }
        return RevealedBox(cx[0], cy[0], cx[3], cy[3], cx, cy);
    }
    // The draw position is added after the transform, so the matrix has to hold everything except
    // that position.
    L(7); const Value matrix = self[v::__bbox_matrix];
    for (int k = 0; k < 4; ++k) {
        const Value vertex = bi::matrix_transform_vertex({matrix, px[k], py[k], 0});
        cx[k] = x + bi::array_get({vertex, 0});
        cy[k] = y + bi::array_get({vertex, 1});
    }
    // After a turn or a negative scale any corner can be the outermost. A box of 10 by 4 turned by
    // 90 degrees spans 4 by 10, and corner 0 need not be its top left, so the sides come from the
    // extremes of all four.
    L(8); return RevealedBox(bi::min({cx[0], cx[1], cx[2], cx[3]}), bi::min({cy[0], cy[1], cy[2], cy[3]}),
                             bi::max({cx[0], cx[1], cx[2], cx[3]}), bi::max({cy[0], cy[1], cy[2], cy[3]}), cx, cy);
}

void rt::BindElementBoxMethods(Instance statics) {
    // The names are what callers look up on an element. `get_bbox_revealed` itself reaches
    // `get_bbox` by its name, so renaming that entry would break it.
    const rt::ElementMethod methods[] = {
        {"get_left", &txl_Script___zuduraze_element_get_left},
        {"get_top", &txl_Script___zuduraze_element_get_top},
        {"get_right", &txl_Script___zuduraze_element_get_right},
        {"get_bottom", &txl_Script___zuduraze_element_get_bottom},
        {"get_width", &txl_Script___zuduraze_element_get_width},
        {"get_height", &txl_Script___zuduraze_element_get_height},
        {"get_bbox", &txl_Script___zuduraze_element_get_bbox},
        {"get_bbox_revealed", &txl_Script___zuduraze_element_get_bbox_revealed},
    };
    rt::BindElementTable(statics, methods);
}
