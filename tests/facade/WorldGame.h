// The names of the test game, as the generated name list gives them to a real game.
#pragma once

#include "Facade.h"

TXL_DEFINE_VARIABLE(hp)
TXL_DEFINE_VARIABLE(score)
TXL_DEFINE_VARIABLE(taken)
TXL_DEFINE_VARIABLE(value)
TXL_DEFINE_VARIABLE(gx)
TXL_DEFINE_VARIABLE(seen)
TXL_DEFINE_VARIABLE(order)
TXL_DEFINE_BUILTIN(abs)
TXL_DEFINE_BUILTIN(variable_instance_get)
TXL_DEFINE_BUILTIN(max)
TXL_DEFINE_BUILTIN(ds_grid_create)
TXL_DEFINE_BUILTIN(ds_grid_set)
TXL_DEFINE_BUILTIN(ds_grid_get)
TXL_DEFINE_BUILTIN(ds_grid_destroy)
TXL_DEFINE_BUILTIN(merge_colour)
TXL_DEFINE_BUILTIN(draw_primitive_begin)
TXL_DEFINE_BUILTIN(draw_vertex_colour)
TXL_DEFINE_BUILTIN(draw_primitive_end)
TXL_DEFINE_BUILTIN(array_get)
TXL_DEFINE_BUILTIN(camera_create)
TXL_DEFINE_BUILTIN(camera_create_view)
TXL_DEFINE_BUILTIN(camera_destroy)
TXL_DEFINE_BUILTIN(camera_get_default)
TXL_DEFINE_BUILTIN(camera_get_proj_mat)
TXL_DEFINE_BUILTIN(camera_set_proj_mat)
TXL_DEFINE_BUILTIN(camera_set_view_size)
TXL_DEFINE_BUILTIN(matrix_build_projection_perspective)
TXL_DEFINE_BUILTIN(room_get_camera)
TXL_DEFINE_BUILTIN(room_set_camera)
TXL_DECLARE_SCRIPT(scr_add)
TXL_DECLARE_SCRIPT(scr_line)
TXL_DECLARE_SCRIPT(scr_other)
TXL_DECLARE_SCRIPT(scr_note)
TXL_DECLARE_SCRIPT(scr_throw_in_with)
TXL_DECLARE_SCRIPT(scr_with_else)

// Object indices: obj_hero 0, obj_item 1, obj_coin 2 (a child of obj_item).
constexpr int32_t kObjCoin = 2;
