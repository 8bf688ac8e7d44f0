// The pseudo-3D toolkit: a camera in globals, conversions of world-plane points to screen offsets,
// and two textured planes drawn in perspective as bands converging on the horizon.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include <cmath>
#include <vector>

// Stores the camera that the other fps scripts read, so it must run before them. The eye is
// shifted by argument[5] along the view angle. Height and view distance are stored already
// multiplied by the scale, x and y are not.
TXL_SCRIPT(fps_set_projection) {
    L(1); G[v::fps_camera_x] = argument[0] + bi::lengthdir_x({argument[5], argument[3]});
    L(2); G[v::fps_camera_y] = argument[1] + bi::lengthdir_y({argument[5], argument[3]});
    L(3); G[v::fps_camera_z] = argument[2] * argument[6];
    L(4); G[v::fps_camera_angle] = argument[3];
    L(5); G[v::fps_camera_tilt] = argument[4];
    L(6); G[v::fps_camera_scale] = argument[6];
    L(7); G[v::fps_camera_maxdist] = argument[7] * argument[6];
    return Value();
}
TXL_SCRIPT_ASSET(fps_set_projection, fps_set_projection)

TXL_SCRIPT(fps_get_direction) {
    // Measured from the point to the camera, so a point straight ahead gives 180, not 0. This is
    // what makes forward distances negative in fps_get_y. The difference is not brought into 0 to
    // 360, which its use as an angle does not need.
    L(1); return bi::point_direction({argument[0], argument[1], G[v::fps_camera_x].Get(), G[v::fps_camera_y].Get()}) -
                 G[v::fps_camera_angle].Get();
}
TXL_SCRIPT_ASSET(fps_get_direction, fps_get_direction)

TXL_SCRIPT(fps_get_distance) {
    L(1); return bi::point_distance({argument[0], argument[1], G[v::fps_camera_x].Get(), G[v::fps_camera_y].Get()}) *
                 G[v::fps_camera_scale].Get();
}
TXL_SCRIPT_ASSET(fps_get_distance, fps_get_distance)

// In front of the eye (d <= 0) 500 d / (500 - d), behind it a quickly growing power.
TXL_SCRIPT(fps_calculate_z) {
    L(1); Value d = argument[0];
    // For d = -500 this is 5000 / -20 = -250. Further away the result approaches -500 without
    // reaching it, and that limit forms the horizon.
    L(2); if (d <= 0) return -(10 * d) / (d / 50 - 10);
    L(3); if (d > 0) return bi::power({0.8 * d, d / 2500 + 1});
    return Value();
}
TXL_SCRIPT_ASSET(fps_calculate_z, fps_calculate_z)

TXL_SCRIPT(fps_get_y) {
    L(1); Value distance = scr::fps_get_distance({argument[0], argument[1]});
          Value direction = scr::fps_get_direction({argument[0], argument[1]});
    // Projects the distance onto the view axis. A point 500 scaled units straight ahead has
    // direction 180, so lengthdir_x gives -500 and the result is -250. A sideways offset does not
    // change it.
    L(2); return scr::fps_calculate_z(bi::lengthdir_x({distance, direction}));
}
TXL_SCRIPT_ASSET(fps_get_y, fps_get_y)

TXL_SCRIPT(fps_get_z) {
    L(1); Value h0 = scr::__view_get({3, 0});
    // The screen height of a plane right at the eye, where the perspective term is 0: a plane
    // level with the camera lies at half the view height.
    L(2); return argument[0] * G[v::fps_camera_scale].Get() + h0 / 2 - G[v::fps_camera_z].Get();
}
TXL_SCRIPT_ASSET(fps_get_z, fps_get_z)

TXL_SCRIPT(fps_get_ver) {
    L(1); Value hc = scr::__view_get({3, txl::BuiltinGlobal(v::view_current)});
    // The factor by which the perspective term moves a row. As that term nears -500, y - term *
    // factor becomes hc / 2 + 500 * tilt whatever y was, so planes at different heights meet on
    // one horizon.
    L(2); return G[v::fps_camera_tilt].Get() + (-(argument[0] - hc / 2)) / 500;
}
TXL_SCRIPT_ASSET(fps_get_ver, fps_get_ver)

namespace {

// One row of the planes: both ends at one forward distance.
struct Row {
    // World points, not screen positions: l is the left end and r the right end as seen from the
    // camera.
    Value lx, ly, rx, ry;
};

// Rows from the eye out, spaced geometrically by the precision: d = F (j - 1) / 10 while j <= 11.
std::vector<Row> Rows(const Value& precision) {
    std::vector<Row> rows;
    // A precision of 1 gives a ratio of 1.1 and 26 rows; higher precision gives a smaller ratio
    // and more rows. Geometric steps put the rows close together near the eye, where the
    // perspective changes fastest.
    const Value ratio = 1 + (1 / precision) / 10;
    // The stored distance was multiplied by the scale, so this brings it back to world units, like
    // the camera's x and y.
    const Value far = G[v::fps_camera_maxdist].Get() / G[v::fps_camera_scale].Get();
    const Value angle = G[v::fps_camera_angle].Get();
    // The angle in degrees by which each edge leans away from the view direction; a width of 920
    // gives 5 + 40 = 45.
    const Value half = 5 + G[v::gw].Get() / 23;
    const double aL = bi::degtorad(angle + half).Real(), aR = bi::degtorad(angle - half).Real();
    const Value w = (G[v::gw].Get() / 2) / G[v::fps_camera_scale].Get();
    // Points to the left of the view direction and half a screen wide in world units, so the
    // nearest row already spans a width instead of starting from a single point.
    const Value ox = bi::lengthdir_x({w, angle + 90}), oy = bi::lengthdir_y({w, angle + 90});
    const Value camX = G[v::fps_camera_x].Get(), camY = G[v::fps_camera_y].Get();
    // The row count follows from the ratio; a ratio that never grows (no precision) ends after one row.
    for (Value j = 1; j <= 11; j = j * ratio) {
        const Value d = far * (j - 1) / 10;
        // The sine takes the negated angle because y grows downwards while angles turn
        // anticlockwise, matching lengthdir_y.
        rows.push_back({camX + ox + d * std::cos(aL), camY + oy + d * std::sin(-aL), camX - ox + d * std::cos(aR),
                        camY - oy + d * std::sin(-aR)});
        // Written as a negation so that a ratio that is not a number also stops the loop. The size
        // bound limits the work when a huge precision makes the ratio barely exceed 1.
        if (!(ratio > 1) || rows.size() > 100000) break;
    }
    return rows;
}

}  // namespace

// Builds one set of rows and uses it for both planes, which differ only in height, texture and
// texture scale. Alpha, colour and texture repeat are left as set here, so the caller must restore
// them if later drawing relies on other values.
TXL_SCRIPT(fps_draw_floor_ceiling) {
    const Value& tex1 = argument[0];
    const Value& tex2 = argument[1];
    L(1); bi::draw_set_alpha(argument[10]);
          bi::draw_set_colour(argument[9]);
          bi::gpu_set_tex_repeat(argument[4]);
    // World units per unit of texture coordinate: moving argument[7] along x moves u by exactly
    // one texture width.
    L(2); const Value sx1 = argument[7] / bi::texture_get_width(tex1), sy1 = argument[8] / bi::texture_get_height(tex1);
          const Value sx2 = argument[7] / bi::texture_get_width(tex2), sy2 = argument[8] / bi::texture_get_height(tex2);
    L(3); G[v::zz1] = scr::fps_get_z(argument[5]);
          // Depends on the height stored just before it, so the order within each pair matters.
          G[v::_ver1] = scr::fps_get_ver(G[v::zz1].Get());
          G[v::zz2] = scr::fps_get_z(argument[6]);
          G[v::_ver2] = scr::fps_get_ver(G[v::zz2].Get());
    L(4); const std::vector<Row> rows = Rows(argument[2]);
          const Value gw = G[v::gw].Get();
          auto screenY = [&](const Row& row, int plane) {
              // The left end is enough, because both ends of a row lie at the same forward
              // distance and so share one screen height.
              const Value g = scr::fps_get_y({row.lx, row.ly});
              return plane == 1 ? G[v::zz1].Get() - g * G[v::_ver1].Get() : G[v::zz2].Get() - g * G[v::_ver2].Get();
          };
    // Mode 1 cuts each plane at the middle of the screen and draws two strips, so the texture is
    // also pinned at the centre of every row and not only at its ends.
    L(5); if (argument[3] == 1) {
              Value ver1 = bi::array_create({0, 0}), ver2 = bi::array_create({0, 0});
              Value xtex1 = bi::array_create({0, 0}), ytex1 = bi::array_create({0, 0});
              Value xtex2 = bi::array_create({0, 0}), ytex2 = bi::array_create({0, 0});
              for (size_t i = 0; i < rows.size(); ++i) {
                  const int at = int(i);
                  bi::array_set({ver1, at, screenY(rows[i], 1)});
                  bi::array_set({ver2, at, screenY(rows[i], 2)});
                  // The midpoint of the row in world space, which belongs to the middle of the
                  // screen; the left and right strips share it and so join without a seam.
                  const Value mx = (rows[i].lx + rows[i].rx) / 2, my = (rows[i].ly + rows[i].ry) / 2;
                  bi::array_set({xtex1, at, mx / sx1});
                  bi::array_set({ytex1, at, my / sy1});
                  bi::array_set({xtex2, at, mx / sx2});
                  bi::array_set({ytex2, at, my / sy2});
              }
              G[v::ver1] = ver1, G[v::ver2] = ver2, G[v::xtex1] = xtex1, G[v::ytex1] = ytex1;
              G[v::xtex2] = xtex2, G[v::ytex2] = ytex2;
              G[v::wview] = gw / 2;
              const Value wview = G[v::wview].Get();
              // The entries hold references to the textures, arrays and scales above, which must
              // stay alive until the strips are drawn.
              const struct {
                  const Value& texture;
                  const Value &ver, &xtex, &ytex, &sx, &sy;
                  bool right;
              } strips[4] = {{tex1, ver1, xtex1, ytex1, sx1, sy1, false},
                             {tex1, ver1, xtex1, ytex1, sx1, sy1, true},
                             {tex2, ver2, xtex2, ytex2, sx2, sy2, false},
                             {tex2, ver2, xtex2, ytex2, sx2, sy2, true}};
              for (const auto& s : strips) {
                  bi::draw_primitive_begin_texture({5, s.texture});
                  for (size_t i = 0; i < rows.size(); ++i) {
                      const int at = int(i);
                      const Value y = bi::array_get({s.ver, at});
                      const Row& row = rows[i];
                      // Each row adds its outer vertex and then the middle one. The order must be
                      // the same in every row, since two neighbouring rows bound one band.
                      if (s.right) bi::draw_vertex_texture({gw, y, row.rx / s.sx, row.ry / s.sy});
                      else bi::draw_vertex_texture({0, y, row.lx / s.sx, row.ly / s.sy});
                      bi::draw_vertex_texture({wview, y, bi::array_get({s.xtex, at}), bi::array_get({s.ytex, at})});
                  }
                  bi::draw_primitive_end();
              }
          } else {
              // Plane 2 is drawn after plane 1, as in the other mode.
              for (int plane = 1; plane <= 2; ++plane) {
                  const Value& sx = plane == 1 ? sx1 : sx2;
                  const Value& sy = plane == 1 ? sy1 : sy2;
                  bi::draw_primitive_begin_texture({5, plane == 1 ? tex1 : tex2});
                  for (const Row& row : rows) {
                      const Value y = screenY(row, plane);
                      bi::draw_vertex_texture({0, y, row.lx / sx, row.ly / sy});
                      bi::draw_vertex_texture({gw, y, row.rx / sx, row.ry / sy});
                  }
                  bi::draw_primitive_end();
              }
          }
    return Value();
}
TXL_SCRIPT_ASSET(fps_draw_floor_ceiling, fps_draw_floor_ceiling)
