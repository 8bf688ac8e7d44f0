// The older projection calls: matrices from the engine's builders handed to cameras. Nothing is
// kept between calls; the cameras hold the result.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade_Draw.h"
#include "Facade.h"

#include <vector>

namespace {

constexpr int kViews = 8;
constexpr int kPerspectiveElement = 11;  // 1 in a perspective projection, 0 in an orthographic one

// view_camera[1]: the older calls place their projections on view 1.
Value ViewOneCamera() { return bi::view_get_camera(1); }

// An eye over the rectangle's centre looking down at z 0, the up vector turned by the angle.
Value LookDownAt(const Value& x, const Value& y, const Value& w, const Value& h, const Value& eyeZ, const Value& angle) {
    Value cx = x + w / 2;
    Value cy = y + h / 2;
    Value upX = bi::dsin(-angle);
    Value upY = bi::dcos(-angle);
    return bi::matrix_build_lookat({cx, cy, eyeZ, cx, cy, 0, upX, upY, 0});
}

void PlaceOnViewOne(const Value& view, const Value& projection) {
    bi::camera_set_view_mat({ViewOneCamera(), view});
    bi::camera_set_proj_mat({ViewOneCamera(), projection});
    bi::camera_apply(ViewOneCamera());
}

}  // namespace

// Outside 3D mode every request is for orthographic projection. Cameras already of the
// requested kind, and cameras without a view size, are left alone.
TXL_SCRIPT(d3d_set_perspective) {
    L(1); Value wanted = argument[0];
          if (G[v::__d3d] == false) wanted = false;
    L(2); Value defaultProjection = bi::camera_get_proj_mat(bi::camera_get_default());
          if (!bi::is_array(defaultProjection).Truthy()) defaultProjection = bi::array_create({kPerspectiveElement + 1, 0});
          bi::array_set({defaultProjection, kPerspectiveElement, wanted.Truthy() ? 1 : 0});
          bi::camera_set_proj_mat({bi::camera_get_default(), defaultProjection});
    // Every room's cameras, the current room's views first; a camera may be listed twice.
    L(3); std::vector<Value> cameras;
          for (int view = 0; view < kViews; ++view) {
              Value camera = bi::view_get_camera(view);
              if (camera != -1) cameras.push_back(camera);
          }
    L(4); for (Value room = txl::BuiltinGlobal(v::room_first); room != -1; room = bi::room_next(room)) {
              for (int view = 0; view < kViews; ++view) {
                  Value camera = txl::RoomCamera(bi::room_get_camera, room, view);
                  if (camera != -1) cameras.push_back(camera);
              }
          }
    L(5); for (const Value& camera : cameras) {
              const bool perspective = txl::CameraProjectionElement(bi::camera_get_proj_mat, bi::array_get, camera,
                                                                    kPerspectiveElement) != 0;
              if (Value(perspective) == wanted) continue;
              if (!(bi::camera_get_view_width(camera) > 0)) continue;
              Value w = bi::camera_get_view_width(camera);
              Value h = bi::camera_get_view_height(camera);
              Value rebuilt = wanted.Truthy() ? bi::matrix_build_projection_perspective({1, -(h / w), 1, 32000})
                                              : bi::matrix_build_projection_ortho({w, h, -16000, 16000});
              bi::camera_set_proj_mat({camera, rebuilt});
          }
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_perspective, d3d_set_perspective)

TXL_SCRIPT(d3d_set_projection) {
    L(1); Value view = bi::matrix_build_lookat({argument[0], argument[1], argument[2], argument[3], argument[4],
                                               argument[5], argument[6], argument[7], argument[8]});
    L(2); Value camera = ViewOneCamera();
          bi::camera_set_view_mat({camera, view});
    // Outside 3D mode the projection follows the view's size; in it the caller's projection stays.
    L(3); if (!G[v::__d3d].Get().Truthy()) {
              Value w = bi::camera_get_view_width(camera);
              Value h = bi::camera_get_view_height(camera);
              bi::camera_set_proj_mat({camera, bi::matrix_build_projection_ortho({w, h, 1, 32000})});
          }
    L(4); bi::camera_apply(camera);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_projection, d3d_set_projection)

// The older angle and aspect run the other way: both are negated.
TXL_SCRIPT(d3d_set_projection_ext) {
    L(1); Value view = bi::matrix_build_lookat({argument[0], argument[1], argument[2], argument[3], argument[4],
                                               argument[5], argument[6], argument[7], argument[8]});
    L(2); Value projection = bi::matrix_build_projection_perspective_fov({-argument[9], -argument[10], argument[11], argument[12]});
    L(3); bi::camera_set_view_mat({bi::camera_get_active(), view});
          bi::camera_set_proj_mat({bi::camera_get_active(), projection});
          bi::camera_apply(bi::camera_get_active());
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_projection_ext, d3d_set_projection_ext)

TXL_SCRIPT(d3d_set_projection_ortho) {
    L(1); Value x = argument[0], y = argument[1], w = argument[2], h = argument[3];
          Value view = LookDownAt(x, y, w, h, -16000, argument[4]);
    L(2); Value projection = bi::matrix_build_projection_ortho({w, h, 1, 32000});
    L(3); PlaceOnViewOne(view, projection);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_projection_ortho, d3d_set_projection_ortho)

// The eye stands one width away; the projection's width is w / w, so 1 for any non-zero width.
TXL_SCRIPT(d3d_set_projection_perspective) {
    L(1); Value x = argument[0], y = argument[1], w = argument[2], h = argument[3];
          Value view = LookDownAt(x, y, w, h, -w, argument[4]);
    L(2); Value width = w / w;
          Value height = -h / w;
          Value projection = bi::matrix_build_projection_perspective({width, height, 1, 32000});
    L(3); PlaceOnViewOne(view, projection);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_projection_perspective, d3d_set_projection_perspective)
