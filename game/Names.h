// The game's name list: every variable (v::), built-in (bi::) and script (scr::) that game code
// names, and the object indices (obj::). Each library of game code keeps its own list beside its sources, and this file includes
// each list once: a new library adds one line here, a new name one line in its library's list.
// Every game file sees the whole list, so a name is listed once, by the library that needed it
// first. Include it before Facade.h.
#pragma once

#include "Facade.h"
#include "Objects.h"  // obj::<name>: written by the build from game/assets/objects.txt

#include "scripts/startup/Names_startup.h"
#include "scripts/compat/Names_compat.h"
#include "scripts/compat3d/Names_compat3d.h"
#include "scripts/richtext/Names_richtext.h"
#include "scripts/richtext/Names_richtext_fonts.h"
#include "scripts/richtext/Names_richtext_parser.h"
#include "scripts/richtext/Names_richtext_layout.h"
#include "scripts/richtext/Names_richtext_scripts.h"
#include "scripts/richtext/Names_richtext_model.h"
#include "scripts/richtext/Names_richtext_element.h"
#include "scripts/richtext/Names_richtext_element2.h"
#include "scripts/richtext/Names_richtext_api.h"
#include "scripts/richtext/Names_richtext_typist.h"
#include "scripts/richtext/Names_richtext_draw.h"
#include "scripts/richtext/Names_richtext_fonts2.h"
#include "scripts/tween/Names_tween.h"
#include "scripts/controller/Names_controller.h"
#include "scripts/helpers_3d/Names_helpers_3d.h"
#include "scripts/helpers_ui/Names_helpers_ui.h"
#include "scripts/reverb/Names_reverb.h"
#include "scripts/helpers_save/Names_helpers_save.h"
#include "scripts/actors/Names_actors.h"
#include "objects/notices/Names_notices.h"
#include "objects/menus/Names_menus.h"
