// The built-in variables' tables are in the program only when something in it uses them: the
// references here are weak, so that linking the stand-ins does not pull the tables in, and a
// program without them has nothing to fill.
#include "VariableStandIns.h"

#include "Variable_Global.h"
#include "Variable_Instance.h"

// Gives the built-in variables' two service tables fixed answers, so that code reading or writing
// such variables has something to call without a booted world. One entry point fills just the
// empty entries and keeps the rest; the other first resets both tables, then runs the same fill.
// Both check that a table is linked in before touching it.
[[gnu::weak]] GlobalVariableServices& GlobalVariable_Services();
[[gnu::weak]] InstanceVariableServices& InstanceVariable_Services();

namespace {

// Setters drop their value, so after setMouseButton(1) mouseButton still answers 0. A second fill
// changes nothing.
void FillGlobal(GlobalVariableServices& s) {
    // Answers false without writing through the pointer, so the caller's double keeps its old
    // value.
    if (!s.roomSlotGet) s.roomSlotGet = [](RoomSlotField, int32_t, double*) { return false; };
    if (!s.roomSlotSet) s.roomSlotSet = [](RoomSlotField, int32_t, double) {};
    if (!s.backgroundSize) s.backgroundSize = [](int32_t, int32_t*, int32_t*) { return false; };
    if (!s.mouseX) s.mouseX = [] { return 0.0; };
    if (!s.mouseY) s.mouseY = [] { return 0.0; };
    if (!s.mouseButton) s.mouseButton = [] { return int32_t(0); };
    if (!s.setMouseButton) s.setMouseButton = [](int32_t) {};
    if (!s.mouseLastButton) s.mouseLastButton = [] { return int32_t(0); };
    if (!s.setMouseLastButton) s.setMouseLastButton = [](int32_t) {};
    if (!s.keyboardKey) s.keyboardKey = [] { return int32_t(0); };
    if (!s.setKeyboardKey) s.setKeyboardKey = [](int32_t) {};
    if (!s.keyboardLastKey) s.keyboardLastKey = [] { return int32_t(0); };
    if (!s.setKeyboardLastKey) s.setKeyboardLastKey = [](int32_t) {};
    if (!s.keyboardLastChar) s.keyboardLastChar = [] { return ""; };
    if (!s.setKeyboardLastChar) s.setKeyboardLastChar = [](int8_t) {};
    if (!s.keyboardString) s.keyboardString = [] { return ""; };
    if (!s.setKeyboardString) s.setKeyboardString = [](const char*) {};
    if (!s.applicationSurface) s.applicationSurface = [] { return int32_t(-1); };
    if (!s.fontTexturePageSize) s.fontTexturePageSize = [] { return int32_t(0); };
    if (!s.setFontTexturePageSize) s.setFontTexturePageSize = [](int32_t) {};
    // Without the cast the lambda would return std::nullptr_t, not an object pointer.
    if (!s.audioBusMain) s.audioBusMain = [] { return static_cast<QBObjectBase*>(nullptr); };
}

void FillInstance(InstanceVariableServices& s) {
    // The SpriteMetrics passed in is left unwritten.
    if (!s.spriteMetrics) s.spriteMetrics = [](int32_t, SpriteMetrics*) { return false; };
    if (!s.asyncLoadMap) s.asyncLoadMap = [] { return int32_t(-1); };
    if (!s.eventDataMap) s.eventDataMap = [] { return int32_t(-1); };
    if (!s.iapDataMap) s.iapDataMap = [] { return int32_t(-1); };
    if (!s.displayAA) s.displayAA = [] { return int32_t(0); };
    if (!s.deltaTime) s.deltaTime = [] { return int64_t(0); };
}

}  // namespace

void StandIn_FillVariableServices() {
    // An unresolved weak function has a null address, so the test must precede the call. Each
    // table is tested alone: a program may link just one.
    if (&GlobalVariable_Services) FillGlobal(GlobalVariable_Services());
    if (&InstanceVariable_Services) FillInstance(InstanceVariable_Services());
}

void StandIn_VariableServices() {
    // The reset must come before the fill, which skips entries already set: a test's mouseX
    // answering 5 would otherwise survive instead of going back to 0.
    if (&GlobalVariable_Services) GlobalVariable_Services() = GlobalVariableServices{};
    if (&InstanceVariable_Services) InstanceVariable_Services() = InstanceVariableServices{};
    StandIn_FillVariableServices();
}
