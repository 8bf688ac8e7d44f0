// What the tests of the controller's step, rooms, sound and drawing share: the controller made in
// the start-up room with its settings applied, and small readers of the world's state.
#pragma once

#include <cstdint>

#include "ControllerTools.h"
#include "IO_Main.h"
#include "Names.h"
#include "Facade.h"

inline txl::Builtin kInstanceNumber{"instance_number"}, kKeyboardCheck{"keyboard_check"},
    kWindowWidth{"window_get_width"}, kWindowHeight{"window_get_height"}, kGuiWidth{"display_get_gui_width"},
    kGuiHeight{"display_get_gui_height"}, kWindowCursor{"window_get_cursor"}, kMasterGain{"audio_get_master_gain"},
    kInstanceFind{"instance_find"};

constexpr int kEventOther = 7, kGameStart = 2;

inline int32_t CountOf(GameWorld& world, const char* object) {
    return kInstanceNumber(world.ObjectIndex(object)).Int();
}

// The controller as the game has it after Game Start (no settings file: the defaults).
inline CInstance* MakeController(GameWorld& world) {
    CInstance* controller = world.Create(0, 0, "obj_controller");
    if (bi::file_exists("config.dat").Truthy()) bi::file_delete("config.dat");
    world.RunEvent(controller, kEventOther, kGameStart);
    return controller;
}

inline void UserEvent(GameWorld& world, CInstance* controller, int n) { world.RunEvent(controller, kEventOther, 10 + n); }

// A key goes down (or up) for the checks of the next step.
inline void PostKey(int key, bool down) {
    if (down) IO_PostKeyDown(key, false);
    else IO_PostKeyUp(key);
}

// The sprite of the instance a value names.
inline double SpriteOf(const Value& instance) {
    txl::Instance self{nullptr};
    double sprite = -1;
    TXL_WITH(instance) sprite = Value(self.sprite_index).Real();
    return sprite;
}
