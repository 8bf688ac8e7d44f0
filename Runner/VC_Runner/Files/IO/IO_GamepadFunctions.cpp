// The gamepad built-ins: they read the slots as the step's input phase left them.
#include <strings.h>

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_String.h"
#include "Console.h"
#include "IO_Gamepad.h"
#include "IO_GamepadMapping.h"
#include "IO_Main.h"

namespace {

using Args = RValue*;

// An argument the script left out reads as 0 here and as empty text in PadText, so the functions
// below can ask for any index without checking argc themselves.
int32_t PadInt(int argc, Args args, int i) { return i < argc ? RValue_ToInt32(&args[i]) : 0; }
double PadReal(int argc, Args args, int i) { return i < argc ? RValue_ToReal(&args[i]) : 0; }
const char* PadText(int argc, Args args, int i) {
    const char* s = i < argc ? RValue_GetString(&args[i]) : nullptr;
    return s ? s : "";
}
// Argument 0 is the slot number. A call without arguments therefore asks for slot 0, and every
// caller tests the result for null before using it.
Gamepad* PadArg(int argc, Args args) { return Gamepad_Slot(PadInt(argc, args, 0)); }

// The signature shared by every built-in here. The two object parameters stay unnamed because none
// of the bodies uses them.
#define BUILTIN(name) void name(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* args)

BUILTIN(F_IsSupported) { (void)argc, (void)args, RValue_SetReal(&r, 1); }
BUILTIN(F_DeviceCount) { (void)argc, (void)args, RValue_SetReal(&r, Gamepad_SlotCount()); }
BUILTIN(F_IsConnected) {
    Gamepad* p = PadArg(argc, args);
    // The && gives a bool, so the script receives 1 or 0, and a null slot counts as not connected.
    RValue_SetReal(&r, p && p->connected);
}
BUILTIN(F_Description) {
    Gamepad* p = PadArg(argc, args);
    RValue_SetString(&r, p ? p->description.c_str() : "");
}
BUILTIN(F_Guid) {
    Gamepad* p = PadArg(argc, args);
    // Three answers: a null slot gives the range text, a slot with an empty GUID gives "none", and
    // otherwise the GUID itself is returned.
    RValue_SetString(&r, !p ? "device index out of range" : p->guid.empty() ? "none" : p->guid.c_str());
}
BUILTIN(F_Mapping) {
    Gamepad* p = PadArg(argc, args);
    if (!p) return (void)RValue_SetString(&r, "device index out of range");
    // ToString returns a temporary that lives until the end of this statement, so its c_str
    // pointer holds for the call and must not be kept beyond it.
    RValue_SetString(&r, p->mapping ? p->mapping->ToString().c_str() : "no mapping");
}
BUILTIN(F_ButtonCount) {
    Gamepad* p = PadArg(argc, args);
    RValue_SetReal(&r, p ? p->ButtonCount() : 0);
}
BUILTIN(F_AxisCount) {
    Gamepad* p = PadArg(argc, args);
    RValue_SetReal(&r, p ? p->AxisCount() : 0);
}
BUILTIN(F_HatCount) {
    Gamepad* p = PadArg(argc, args);
    RValue_SetReal(&r, p ? p->HatCount() : 0);
}

// The button constant is read only when the slot has a pad.
template <GamepadButtonTest Test>
BUILTIN(F_ButtonTest) {
    Gamepad* p = PadArg(argc, args);
    // The kind of test is a template argument, so one body yields three separate functions for the
    // registration table to point at.
    RValue_SetReal(&r, p ? double(Gamepad_TestButton(Test, *p, PadInt(argc, args, 1))) : 0.0);
}
BUILTIN(F_ButtonValue) {
    Gamepad* p = PadArg(argc, args);
    // The script's constant is first translated for this slot by Gamepad_MapButtonConstant, and
    // only the translated number reaches the pad. F_AxisValue does the same with its axis
    // constant.
    RValue_SetReal(&r, p ? double(p->GetButtonValue(Gamepad_MapButtonConstant(p->slot, PadInt(argc, args, 1)))) : 0.0);
}
BUILTIN(F_AxisValue) {
    Gamepad* p = PadArg(argc, args);
    RValue_SetReal(&r, p ? p->GetAxisValue(Gamepad_MapAxisConstant(p->slot, PadInt(argc, args, 1))) : 0.0);
}
BUILTIN(F_HatValue) {
    Gamepad* p = PadArg(argc, args);
    // Unlike buttons and axes, the hat number goes to the pad as the script gave it, with no
    // constant to translate.
    RValue_SetReal(&r, p ? p->HatValue(PadInt(argc, args, 1)) : 0);
}
BUILTIN(F_GetThreshold) {
    Gamepad* p = PadArg(argc, args);
    RValue_SetReal(&r, p ? p->buttonThreshold : 0);
}
// Settings of 0..1; anything else is the script's error and keeps the old value.
void SetUnitSetting(int argc, Args args, float Gamepad::*field, const char* error) {
    Gamepad* p = PadArg(argc, args);
    // A null slot ends the call before the value is looked at, so a bad value for it raises no
    // error.
    if (!p) return;
    const double v = PadReal(argc, args, 1);
    // The test is written as a negation so that NaN, for which both comparisons are false, is
    // refused as well. 0 and 1 pass, 1.01 does not.
    if (!(v >= 0 && v <= 1)) return Error_ReportText(error);
    // The member pointer selects which setting is written, buttonThreshold or axisDeadzone, so
    // both setters share one range check.
    p->*field = float(v);
}
BUILTIN(F_SetThreshold) {
    (void)r;
    SetUnitSetting(argc, args, &Gamepad::buttonThreshold, "Button threshold is outside the accepted range");
}
BUILTIN(F_GetDeadzone) {
    Gamepad* p = PadArg(argc, args);
    RValue_SetReal(&r, p ? p->axisDeadzone : 0);
}
BUILTIN(F_SetDeadzone) {
    (void)r;
    SetUnitSetting(argc, args, &Gamepad::axisDeadzone, "Axis dead zone is outside the accepted range");
}
BUILTIN(F_SetVibration) {
    (void)r;
    // A second or third argument that is missing becomes 0. The values are passed on as given,
    // with no range check at this level.
    if (Gamepad* p = PadArg(argc, args)) p->SetVibration(float(PadReal(argc, args, 1)), float(PadReal(argc, args, 2)));
}
// Accepts the call and does nothing. It is registered under both spellings, so scripts using
// either one still run.
BUILTIN(F_SetColour) { (void)r, (void)argc, (void)args; }
BUILTIN(F_TestMapping) {
    (void)r;
    // The parsed record is newly allocated and stays out of the database, so other lookups never
    // meet it. Text with fewer than two commas parses to null, and that null is passed on.
    if (Gamepad* p = PadArg(argc, args)) p->SetOwnedMapping(Gamepad_ParseMapping(PadText(argc, args, 1)));
}
BUILTIN(F_RemoveMapping) {
    (void)r;
    if (Gamepad* p = PadArg(argc, args)) p->DropMapping();
}
BUILTIN(F_AddMappingString) {
    (void)r;
    // The result is dropped because the callee prints its own message for a bad line. A good row
    // goes to the front of the database, where lookups meet it before older rows with the same
    // GUID.
    Gamepad_AddMappingString(PadText(argc, args, 0));
}
// The script gets the number of rows added, which is 0 for an empty name or a file that could not
// be read.
BUILTIN(F_AddMappingFile) { RValue_SetReal(&r, Gamepad_LoadMappingFile(PadText(argc, args, 0))); }
BUILTIN(F_HardwareMappings) {
    (void)argc, (void)args;
    std::string all;
    // Walks the whole database, newest row first, including built-in rows and rows for other
    // platforms. Mappings obtained from the host are kept in a separate list and do not appear.
    for (const GamepadMapping* m = Gamepad_FirstMapping(); m; m = m->next) all += m->ToString() + "\n";
    RValue_SetString(&r, all.c_str());
}
// Pads here have no options: both answer through their failure path.
BUILTIN(F_GetOption) {
    (void)r;
    Console_Output("Could not get option '%s' for gamepad %d.\n", PadText(argc, args, 1), PadInt(argc, args, 0));
}
BUILTIN(F_SetOption) {
    RValue_SetBool(&r, false);
    Console_Output("Failed to set option '%s' for gamepad %d.\n", PadText(argc, args, 1), PadInt(argc, args, 0));
}

#undef BUILTIN

}  // namespace

void InitFunctions_Gamepad() {
    Function_Add("gamepad_is_supported", F_IsSupported, 0, true);
    Function_Add("gamepad_get_device_count", F_DeviceCount, 0, true);
    Function_Add("gamepad_is_connected", F_IsConnected, 1, true);
    Function_Add("gamepad_get_description", F_Description, 1, true);
    Function_Add("gamepad_get_guid", F_Guid, 1, true);
    Function_Add("gamepad_get_mapping", F_Mapping, 1, true);
    Function_Add("gamepad_button_count", F_ButtonCount, 1, true);
    Function_Add("gamepad_axis_count", F_AxisCount, 1, true);
    Function_Add("gamepad_hat_count", F_HatCount, 1, true);
    Function_Add("gamepad_button_check", F_ButtonTest<GamepadButtonTest::Down>, 2, true);
    Function_Add("gamepad_button_check_pressed", F_ButtonTest<GamepadButtonTest::Pressed>, 2, true);
    Function_Add("gamepad_button_check_released", F_ButtonTest<GamepadButtonTest::Released>, 2, true);
    Function_Add("gamepad_button_value", F_ButtonValue, 2, true);
    Function_Add("gamepad_axis_value", F_AxisValue, 2, true);
    Function_Add("gamepad_hat_value", F_HatValue, 2, true);
    Function_Add("gamepad_get_button_threshold", F_GetThreshold, 1, true);
    Function_Add("gamepad_set_button_threshold", F_SetThreshold, 2, true);
    Function_Add("gamepad_get_axis_deadzone", F_GetDeadzone, 1, true);
    Function_Add("gamepad_set_axis_deadzone", F_SetDeadzone, 2, true);
    Function_Add("gamepad_set_vibration", F_SetVibration, 3, true);
    Function_Add("gamepad_set_color", F_SetColour, 2, true);
    Function_Add("gamepad_set_colour", F_SetColour, 2, true);
    Function_Add("gamepad_test_mapping", F_TestMapping, 2, true);
    Function_Add("gamepad_remove_mapping", F_RemoveMapping, 1, true);
    Function_Add("gamepad_add_hardware_mapping_from_string", F_AddMappingString, 1, true);
    Function_Add("gamepad_add_hardware_mapping_from_file", F_AddMappingFile, 1, true);
    Function_Add("gamepad_get_hardware_mappings", F_HardwareMappings, 0, true);
    Function_Add("gamepad_get_option", F_GetOption, 2, true);
    Function_Add("gamepad_set_option", F_SetOption, 3, true);
    // Loading frees the old database before rebuilding it, so a second call would discard rows
    // that scripts have added and invalidate every pointer into the list.
    Gamepad_LoadMappingDatabase();
}
