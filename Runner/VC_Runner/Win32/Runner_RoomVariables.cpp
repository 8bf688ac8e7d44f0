// The room's background and view slots behind the background_* and view_* global variables.
#include "Background_Class.h"
#include "Background_Main.h"
#include "Room_Class.h"
#include "Run_Room.h"
#include "Runner_Startup.h"
#include "Variable_Global.h"

namespace {

// Every field as a pointer into the room, so reading and writing share one table.
struct SlotFieldRef {
    // The kind must match the real type behind the pointer, because both accessors cast by it
    // alone: a Flag is read and written as a bool, an Int as int32_t, a Colour as uint32_t and a
    // Real as float. A wrong kind would reinterpret the bytes, and could write past a bool into
    // its neighbours.
    enum Kind { Flag, Int, Colour, Real } kind;
    void* at;
};

// Expects a slot already checked against ROOM_SLOT_COUNT: both slot references are formed before
// the switch, even for the fields that belong to the whole room. The pointer returned is into the
// room itself, so use it at once and don't keep it across a room change.
SlotFieldRef FieldOf(CRoom* room, RoomSlotField field, int32_t slot) {
    RoomBackground& b = room->backgrounds[slot];
    RoomView& v = room->views[slot];
    using F = RoomSlotField;
    switch (field) {
    // Whole-room fields ignore the slot, so slot 0 and slot 5 reach the same background colour.
    case F::BackgroundColour: return {SlotFieldRef::Colour, &room->backgroundColour};
    case F::BackgroundShowColour: return {SlotFieldRef::Flag, &room->showBackgroundColour};
    case F::BackgroundVisible: return {SlotFieldRef::Flag, &b.visible};
    case F::BackgroundForeground: return {SlotFieldRef::Flag, &b.foreground};
    case F::BackgroundIndex: return {SlotFieldRef::Int, &b.index};
    case F::BackgroundX: return {SlotFieldRef::Real, &b.x};
    case F::BackgroundY: return {SlotFieldRef::Real, &b.y};
    case F::BackgroundHTiled: return {SlotFieldRef::Flag, &b.htiled};
    case F::BackgroundVTiled: return {SlotFieldRef::Flag, &b.vtiled};
    case F::BackgroundXScale: return {SlotFieldRef::Real, &b.xscale};
    case F::BackgroundYScale: return {SlotFieldRef::Real, &b.yscale};
    case F::BackgroundHSpeed: return {SlotFieldRef::Real, &b.hspeed};
    case F::BackgroundVSpeed: return {SlotFieldRef::Real, &b.vspeed};
    case F::BackgroundBlend: return {SlotFieldRef::Colour, &b.blend};
    case F::BackgroundAlpha: return {SlotFieldRef::Real, &b.alpha};
    case F::ViewEnabled: return {SlotFieldRef::Flag, &room->enableViews};
    case F::ViewVisible: return {SlotFieldRef::Flag, &v.visible};
    case F::ViewXView: return {SlotFieldRef::Real, &v.viewX};
    case F::ViewYView: return {SlotFieldRef::Real, &v.viewY};
    case F::ViewWView: return {SlotFieldRef::Real, &v.viewW};
    case F::ViewHView: return {SlotFieldRef::Real, &v.viewH};
    case F::ViewXPort: return {SlotFieldRef::Int, &v.portX};
    case F::ViewYPort: return {SlotFieldRef::Int, &v.portY};
    case F::ViewWPort: return {SlotFieldRef::Int, &v.portW};
    case F::ViewHPort: return {SlotFieldRef::Int, &v.portH};
    case F::ViewAngle: return {SlotFieldRef::Real, &v.angle};
    case F::ViewHBorder: return {SlotFieldRef::Int, &v.borderH};
    case F::ViewVBorder: return {SlotFieldRef::Int, &v.borderV};
    case F::ViewHSpeed: return {SlotFieldRef::Int, &v.speedH};
    case F::ViewVSpeed: return {SlotFieldRef::Int, &v.speedV};
    case F::ViewObject: return {SlotFieldRef::Int, &v.object};
    case F::ViewCamera: return {SlotFieldRef::Int, &v.camera};
    case F::ViewSurface: return {SlotFieldRef::Int, &v.surface};
    }
    // A field without a case ends here with a null pointer, which both accessors test before they
    // cast.
    return {SlotFieldRef::Int, nullptr};
}

// Returns false and leaves *out alone when there is no current room, the slot is out of range or
// the field has no case. The integer kinds fit a double exactly; a Real shows its float precision,
// so 0.1 written reads back as about 0.1000000015.
bool ReadRoomSlot(RoomSlotField field, int32_t slot, double* out) {
    CRoom* room = g_RunRoom.current;
    if (!room || slot < 0 || slot >= ROOM_SLOT_COUNT) return false;
    const SlotFieldRef ref = FieldOf(room, field, slot);
    if (!ref.at) return false;
    switch (ref.kind) {
    case SlotFieldRef::Flag: *out = *static_cast<bool*>(ref.at) ? 1 : 0; break;
    case SlotFieldRef::Int: *out = *static_cast<int32_t*>(ref.at); break;
    case SlotFieldRef::Colour: *out = *static_cast<uint32_t*>(ref.at); break;
    case SlotFieldRef::Real: *out = *static_cast<float*>(ref.at); break;
    }
    return true;
}

// The variable rows have already made the value whole or a flag where the field wants one.
void WriteRoomSlot(RoomSlotField field, int32_t slot, double value) {
    CRoom* room = g_RunRoom.current;
    if (!room || slot < 0 || slot >= ROOM_SLOT_COUNT) return;
    const SlotFieldRef ref = FieldOf(room, field, slot);
    if (!ref.at) return;
    switch (ref.kind) {
    case SlotFieldRef::Flag: *static_cast<bool*>(ref.at) = value != 0; break;
    case SlotFieldRef::Int: *static_cast<int32_t*>(ref.at) = int32_t(value); break;
    // Going through int64_t keeps the low 32 bits of a negative value: -1 becomes 0xFFFFFFFF.
    // Converting a negative double straight to uint32_t is undefined in C++.
    case SlotFieldRef::Colour: *static_cast<uint32_t*>(ref.at) = uint32_t(int64_t(value)); break;
    case SlotFieldRef::Real: *static_cast<float*>(ref.at) = float(value); break;
    }
}

// Width and height are written only when the background exists, so the caller must test the result
// before using them.
bool BackgroundImageSize(int32_t index, int32_t* width, int32_t* height) {
    const CBackground* background = Background_Get(index);
    if (!background) return false;
    *width = background->GetWidth();
    *height = background->GetHeight();
    return true;
}

}  // namespace

// One installation serves every room, since the accessors look up g_RunRoom.current on each call.
void Runner_InstallRoomVariables() {
    GlobalVariableServices& s = GlobalVariable_Services();
    s.roomSlotGet = ReadRoomSlot;
    s.roomSlotSet = WriteRoomSlot;
    s.backgroundSize = BackgroundImageSize;
}
