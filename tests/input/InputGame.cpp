/*
 * Appends a short text for each listed event of obj_input to one shared log, so a test can compare
 * a frame's events and their order.
 */
#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "InputGame.h"

// Entries last across tests until a caller clears them, as the fixture does in SetUp and Frame.
std::vector<std::string>& InputEvents() {
    static std::vector<std::string> log;
    return log;
}

#define LOG_EVENT(Event, text) \
    TXL_EVENT(obj_input, Event) { InputEvents().push_back(text); }

// An event without a line here leaves no trace: pressing key 66 would log K1 and P1 but no K66.
LOG_EVENT(Keyboard_0, "K0")
LOG_EVENT(Keyboard_1, "K1")
LOG_EVENT(Keyboard_37, "K37")
LOG_EVENT(Keyboard_65, "K65")
LOG_EVENT(Keyboard_144, "K144")
LOG_EVENT(KeyPress_0, "P0")
LOG_EVENT(KeyPress_1, "P1")
LOG_EVENT(KeyPress_37, "P37")
LOG_EVENT(KeyPress_65, "P65")
LOG_EVENT(KeyPress_144, "P144")
LOG_EVENT(KeyRelease_0, "R0")
LOG_EVENT(KeyRelease_1, "R1")
LOG_EVENT(KeyRelease_37, "R37")
LOG_EVENT(KeyRelease_65, "R65")
LOG_EVENT(KeyRelease_144, "R144")
LOG_EVENT(Mouse_12, "M12")
LOG_EVENT(Mouse_13, "M13")
LOG_EVENT(Mouse_50, "M50")
LOG_EVENT(Mouse_53, "M53")
LOG_EVENT(Mouse_56, "M56")
LOG_EVENT(Mouse_60, "M60")
LOG_EVENT(Mouse_61, "M61")
