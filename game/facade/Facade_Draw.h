// What game code may ask of the current draw before it draws: whether a rectangle can show at
// all, so a helper that tiles or repeats pieces can leave out those that would reach no pixel.
// And two built-ins the hot drawing loops call with plain numbers, a colour merge and a
// primitive's vertex: a colour word the built-in's reader takes in line (a whole number from 0 up
// to 2^32) goes straight to the engine, without a built-in call; anything else is the built-in's
// own call, with its messages and results. And reads of the tables the drawing code asks every
// frame: a sprite's size, whether a surface exists, a camera's projection element (without the
// matrix array the built-in makes), a room's view camera and the area a view's camera shows.
#pragma once

#include "Facade.h"

namespace txl {

// Whether anything of the room rectangle from (left, top) to (right, bottom) may show in the
// current pass (the view or surface drawn to, under the world matrix, at the current depth):
// false only when it lies wholly outside; true while culling is off or a shader is set.
bool RectMayShow(double left, double top, double right, double bottom);

// merge({a, b, amount}).Real(), where merge is the game's merge_colour.
double MergeColourReal(const Builtin& merge, double a, double b, double amount);
// vertex({x, y, colour, alpha}), where vertex is the game's draw_vertex_colour.
void DrawVertexColour(const Builtin& vertex, double x, double y, double colour, double alpha);

// element({projection(camera), index}), where projection is the game's camera_get_proj_mat and
// element its array_get: a camera named by a number is read directly, its matrices rebuilt first
// when out of date as the built-in rebuilds them; anything else is the two calls.
Value CameraProjectionElement(const Builtin& projection, const Builtin& element, const Value& camera, int index);
// get(sprite), where get is the game's sprite_get_width or sprite_get_height: a sprite that exists,
// named by its reference or its whole number, is read directly; anything else is the built-in's call.
Value SpriteWidth(const Builtin& get, const Value& sprite);
Value SpriteHeight(const Builtin& get, const Value& sprite);
// Both sizes in one look-up, as width(sprite) and height(sprite) answer them (width and height the
// game's sprite_get_width and sprite_get_height): true with *w and *h set for a sprite that
// exists, named by its reference or its whole number; false, and nothing read, for anything else,
// which the caller asks the getters themselves.
bool SpriteSizeOf(const Builtin& width, const Builtin& height, const Value& sprite, double* w, double* h);
// The drawn size of an instance's sprite, as width(self.sprite_index) * self.image_xscale and
// height(self.sprite_index) * self.image_yscale answer it: true with *w and *h set for an instance
// whose sprite is one of the table, read from the instance and the table directly; false, and
// nothing read, for anything else, which the caller asks the getters and the fields themselves.
bool DrawnSpriteSize(const Builtin& width, const Builtin& height, const Instance& self, double* w, double* h);
// exists(surface).Truthy(), where exists is the game's surface_exists: a surface named by its
// reference or its whole number is looked up directly; anything else is the built-in's call.
bool SurfaceExists(const Builtin& exists, const Value& surface);
// The same of a user variable, its plain cell read where it lies, without a value made of it.
bool SurfaceExists(const Builtin& exists, const Member& surface);
// get({room, view}), where get is the game's room_get_camera: a room of the table named by its
// reference or its whole number is read directly; anything else is the built-in's call.
Value RoomCamera(const Builtin& get, const Value& room, int view);
// The area the camera of a view shows, each side as the game's camera_get_view_x, camera_get_view_y,
// camera_get_view_width and camera_get_view_height read it of get(view) (-1 each where no camera
// is), where get is the game's view_get_camera: read in one call, for code that asks it of every
// one of many instances. A view named by a number is read from the current room directly;
// anything else takes the built-in's call.
struct ViewArea {
    double x, y, width, height;
};
ViewArea ViewCameraArea(const Builtin& get, const Value& view);
// ViewCameraArea(get, view_current), without the built-in variable's read: for code that asks it
// of every one of many instances each step. In line while view 0 is current (as through the step)
// and its camera is the one the manager found last; anything else is the library's read.
ViewArea CurrentViewCameraAreaOutOfLine(const Builtin& get);
inline ViewArea CurrentViewCameraArea(const Builtin& get) {
    if (get.id >= 0 && ::g_ViewCurrent == 0)
        if (const void* camera = abi::View0CameraFoundLast())
            return {double(abi::LoadAt<float>(camera, abi::kCameraViewXOffset)),
                    double(abi::LoadAt<float>(camera, abi::kCameraViewYOffset)),
                    double(abi::LoadAt<float>(camera, abi::kCameraViewWOffset)),
                    double(abi::LoadAt<float>(camera, abi::kCameraViewHOffset))};
    return CurrentViewCameraAreaOutOfLine(get);
}

}  // namespace txl
