// The names the end-to-end test game uses, as the generated name list gives them to a real game.
#pragma once

#include "Facade.h"

TXL_DEFINE_VARIABLE(x)
TXL_DEFINE_VARIABLE(v)
TXL_DEFINE_VARIABLE(request)
TXL_DEFINE_VARIABLE(async_load)
TXL_DEFINE_BUILTIN(show_debug_message)
TXL_DEFINE_BUILTIN(string)
TXL_DEFINE_BUILTIN(real)
TXL_DEFINE_BUILTIN(variable_instance_get)
TXL_DEFINE_BUILTIN(parameter_count)
TXL_DEFINE_BUILTIN(parameter_string)
TXL_DEFINE_BUILTIN(display_set_all)
TXL_DEFINE_BUILTIN(audio_play_sound)
TXL_DEFINE_BUILTIN(audio_get_name)
TXL_DEFINE_BUILTIN(randomize)
TXL_DEFINE_BUILTIN(irandom)
TXL_DEFINE_BUILTIN(draw_rectangle)
TXL_DEFINE_BUILTIN(http_get)
TXL_DEFINE_BUILTIN(environment_get_variable)
TXL_DEFINE_BUILTIN(ds_map_find_value)
TXL_DEFINE_BUILTIN(game_end)
TXL_DEFINE_BUILTIN(video_open)
TXL_DEFINE_BUILTIN(video_get_status)
