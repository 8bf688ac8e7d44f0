// The element's regions (which one lies under a pointer, and the highlighted one) and the
// bounding-box matrix that the box getters bring up to date before every query.
#include "Names.h"
#include "Richtext_Element.h"
#include "Richtext_Element_Queries.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

namespace {

constexpr int kWorldMatrix = 2;

// The records of the element's current page.
Value PageRegions(Instance self, const Value& model) {
    // The element's page is used directly as an index into the model's page array, so callers must
    // have checked that the model is a struct first.
    Instance page = rt::Obj(bi::array_get({rt::Obj(model)[v::__pages_array], self[v::__page]}));
    return page[v::__region_array];
}

}  // namespace

// Three factors make the final scale: the box scale worked out after layout, the fit scale the
// model found during layout, and the scale set by transform. With 0.5, 1 and 2 the result is 1.
// The box scale must be brought up to date before this is read.
Value rt::ElementXScale(Instance self, Instance model) {
    return self[v::__scale_to_box_scale] * model[v::__fit_scale] * self[v::__post_xscale];
}
// The same product with the vertical transform scale. Only that last factor can differ between the
// axes.
Value rt::ElementYScale(Instance self, Instance model) {
    return self[v::__scale_to_box_scale] * model[v::__fit_scale] * self[v::__post_yscale];
}

// Arguments: the draw position, then the pointer, both in room coordinates. The pointer goes back
// through the same product that drawing installs, so any transform still finds the glyphs.
TXL_SCRIPT(__zuduraze_element_region_detect) {
    // A hit test needs a laid-out model, so one is built here if none is cached; without one the
    // answer is undefined, the same as for no hit.
    L(1); Value model = rt::Call(self[v::__get_model], self, true);
    if (!bi::is_struct(model).Truthy()) return Value();
    L(2); Value regions = PageRegions(self, model);
    // This has to come before the inverse is tested: when the position or a setting has changed,
    // the matrix update clears the cached inverse. It also stores the given position as the
    // matrix's own, so detecting at one position and drawing at another rebuilds the matrix each
    // time.
    L(3); Value matrix = rt::Call(self[v::__update_matrix], self, {model, argument[0], argument[1]});
    // Inverting is done once per rebuilt matrix, so several pointer tests at the same position
    // share one inverse.
    L(4); if (Value(self[v::__matrix_inverse]).IsUndefined())
        self[v::__matrix_inverse] = scr::__zuduraze_matrix_inverse(bi::matrix_multiply({matrix, bi::matrix_get(kWorldMatrix)}));
    // The pointer is moved into the model's own space, where the region boxes are stored, so the
    // boxes need no transforming. With a plain placement at (100, 50), a pointer at (110, 55) is
    // tested as (10, 5).
    L(5); Value point = bi::matrix_transform_vertex({self[v::__matrix_inverse], argument[2], argument[3], 0});
    Value x = bi::array_get({point, 0}), y = bi::array_get({point, 1});
    // The later of two overlapping regions wins; edges count as inside.
    L(6); for (int r = bi::array_length(regions).Int() - 1; r >= 0; --r) {
        Instance region = rt::Obj(bi::array_get({regions, r}));
        const Value boxes = region[v::__bbox_array];
        // A region may hold several boxes, and a hit in one of them is enough to return the
        // region's name.
        for (int b = 0, n = bi::array_length(boxes).Int(); b < n; ++b) {
            Instance box = rt::Obj(bi::array_get({boxes, b}));
            if (x >= box[v::__x1] && y >= box[v::__y1] && x <= box[v::__x2] && y <= box[v::__y2]) return region[v::__name];
        }
    }
    L(7); return Value();
}

TXL_SCRIPT(__zuduraze_element_region_set_active) {
    // A string selects a region by name; a value of another type clears the selection. Both ways
    // return undefined, so this setter cannot be chained like the others.
    L(1); Value name = argument[0];
    if (bi::is_string(name).Truthy()) {
        L(2); Value model = rt::Call(self[v::__get_model], self, true);
        if (!bi::is_struct(model).Truthy()) return Value();
        L(3); Value regions = PageRegions(self, model);
        // Searches from the front, so the first of several regions with the same name supplies the
        // glyph range, while detection searches from the back.
        for (int r = 0, n = bi::array_length(regions).Int(); r < n; ++r) {
            Instance region = rt::Obj(bi::array_get({regions, r}));
            if (region[v::__name] != name) continue;
            self[v::__region_active] = name;
            // The glyph range is copied from the region of the page shown now. It is not looked up
            // again here when the page changes.
            self[v::__region_glyph_start] = Value(region[v::__start_glyph]);
            self[v::__region_glyph_end] = Value(region[v::__end_glyph]);
            self[v::__region_colour] = argument[1];
            self[v::__region_blend] = argument[2];
            return Value();
        }
        // The search covers the current page only, so a name that exists on another page ends here
        // too, and the earlier selection stays as it was.
        L(4); scr::__zuduraze_error({"Region \"", name, "\" not found"});
        return Value();
    }
    // Undefined stands for no active region, and the range, colour and blend go back to the zeros
    // they had when the element was created.
    L(5); self[v::__region_active] = Value();
    for (const auto* field : {&v::__region_glyph_start, &v::__region_glyph_end, &v::__region_colour, &v::__region_blend})
        self[*field] = 0;
    return Value();
}

TXL_SCRIPT(__zuduraze_element_region_get_active) { return self[v::__region_active]; }

// The model's box of the current page, with padding, carried to where it lies relative to the
// draw position: origin, then scale, then rotation, as drawing places it but without the
// placement itself.
TXL_SCRIPT(__zuduraze_element_update_bbox_matrix) {
    // Must run before the flag below is read, because a changed box scale raises that flag. The
    // other way round, this query would return a box at the old scale.
    L(1); rt::CallMember(self, v::__update_scale_to_box_scale);
    L(2); if (!Value(self[v::__bbox_dirty]).Truthy()) return Value();
    self[v::__bbox_dirty] = false;
    // Moves the origin point to (0, 0), so that the scale and rotation below turn about it.
    L(3); Value origin = bi::matrix_build({-Value(self[v::__origin_x]), -Value(self[v::__origin_y]), 0, 0, 0, 0, 1, 1, 1});
    Value model = rt::Call(self[v::__get_model], self, true);
    const txl::VariableName* const sides[] = {&v::__bbox_aabb_left, &v::__bbox_aabb_top, &v::__bbox_aabb_right,
                                              &v::__bbox_aabb_bottom};
    // The corners run top left, top right, bottom left, bottom right, matching the px and py
    // arrays below. Changing one order without the other would swap corners.
    const txl::VariableName* const corners[][2] = {{&v::__bbox_obb_x0, &v::__bbox_obb_y0},
                                                   {&v::__bbox_obb_x1, &v::__bbox_obb_y1},
                                                   {&v::__bbox_obb_x2, &v::__bbox_obb_y2},
                                                   {&v::__bbox_obb_x3, &v::__bbox_obb_y3}};
    if (!bi::is_struct(model).Truthy()) {
        // The widths keep what they were: only the position collapses to the origin.
        self[v::__bbox_matrix] = origin;
        for (const auto* side : sides) self[*side] = 0;
        for (const auto& corner : corners) {
            self[*corner[0]] = 0;
            self[*corner[1]] = 0;
        }
        return Value();
    }
    Instance m = rt::Obj(model);
    L(4); Value xs = rt::ElementXScale(self, m), ys = rt::ElementYScale(self, m);
    L(5); Instance box = rt::Obj(rt::Call(m[v::__get_bbox], m, {self[v::__page], self[v::__padding_l], self[v::__padding_t],
                                                           self[v::__padding_r], self[v::__padding_b]}));
    const Value left = box[v::left], top = box[v::top], right = box[v::right], bottom = box[v::bottom];
    // The edges count as inside, so one is added: from 0 to 100 is 101 wide. These raw sizes are
    // taken before scale and rotation.
    L(6); self[v::__bbox_raw_width] = Value(1) + right - left;
    self[v::__bbox_raw_height] = Value(1) + bottom - top;
    const Value px[4] = {left, right, left, right}, py[4] = {top, top, bottom, bottom};
    // With no scaling or turning the box only shifts by the origin, so the matrix products are
    // skipped and the upright box and the four corners hold the same edges.
    L(7); if (xs == 1 && ys == 1 && self[v::__post_angle] == 0) {
        self[v::__bbox_matrix] = origin;
        const Value ox = self[v::__origin_x], oy = self[v::__origin_y];
        self[v::__bbox_aabb_left] = left - ox;
        self[v::__bbox_aabb_top] = top - oy;
        self[v::__bbox_aabb_right] = right - ox;
        self[v::__bbox_aabb_bottom] = bottom - oy;
        for (int k = 0; k < 4; ++k) {
            self[*corners[k][0]] = px[k] - ox;
            self[*corners[k][1]] = py[k] - oy;
        }
    } else {
        L(8); Value scale = bi::matrix_build({0, 0, 0, 0, 0, 0, xs, ys, 1});
        Value rotation = bi::matrix_build({0, 0, 0, 0, 0, self[v::__post_angle], 1, 1, 1});
        // The left factor is applied to a point first: origin, then scale, then rotation.
        Value matrix = bi::matrix_multiply({origin, bi::matrix_multiply({scale, rotation})});
        self[v::__bbox_matrix] = matrix;
        Value cx[4], cy[4];
        for (int k = 0; k < 4; ++k) {
            Value vertex = bi::matrix_transform_vertex({matrix, px[k], py[k], 0});
            cx[k] = bi::array_get({vertex, 0});
            cy[k] = bi::array_get({vertex, 1});
            self[*corners[k][0]] = cx[k];
            self[*corners[k][1]] = cy[k];
        }
        // After a turn a corner's index no longer says which side it is on, so the upright box
        // takes the extremes. A box from (0, 0) to (100, 20) turned by 180 degrees gets left -100,
        // top -20, right 0 and bottom 0.
        self[v::__bbox_aabb_left] = bi::min({cx[0], cx[1], cx[2], cx[3]});
        self[v::__bbox_aabb_top] = bi::min({cy[0], cy[1], cy[2], cy[3]});
        self[v::__bbox_aabb_right] = bi::max({cx[0], cx[1], cx[2], cx[3]});
        self[v::__bbox_aabb_bottom] = bi::max({cy[0], cy[1], cy[2], cy[3]});
    }
    // Inclusive as above: from -100 to 0 gives 101. Both branches share these lines, so they must
    // set all four sides first.
    L(9); self[v::__bbox_aabb_width] = Value(1) + self[v::__bbox_aabb_right] - self[v::__bbox_aabb_left];
    self[v::__bbox_aabb_height] = Value(1) + self[v::__bbox_aabb_bottom] - self[v::__bbox_aabb_top];
    return Value();
}

void rt::BindElementQueryMethods(Instance statics) {
    const rt::ElementMethod methods[] = {
        {"region_detect", &txl_Script___zuduraze_element_region_detect},
        {"region_set_active", &txl_Script___zuduraze_element_region_set_active},
        {"region_get_active", &txl_Script___zuduraze_element_region_get_active},
        {"__update_bbox_matrix", &txl_Script___zuduraze_element_update_bbox_matrix},
    };
    // Binds this file's methods, then those of the four other groups, so one call gives the class
    // all its queries.
    rt::BindElementTable(statics, methods);
    rt::BindElementBoxMethods(statics);
    rt::BindElementPageMethods(statics);
    rt::BindElementRevealMethods(statics);
    rt::BindElementTypewriterMethods(statics);
}
