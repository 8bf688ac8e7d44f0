// The input state: what the window posts between frames and the frame's snapshot of it.
#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>
#include <string>

#include "CommandLine.h"
#include "Console.h"
#include "HostSystem.h"
#include "IO_FrameState.h"
#include "IO_Gamepad.h"
#include "IO_InputRecorder.h"
#include "IO_Main.h"

namespace {

// These codes index the key tables directly, without a range check, so they must stay below
// kIOKeyCount.
constexpr int32_t kShift = 16, kLeftShift = 160, kRightShift = 161;

using FrameState = IOFrameState;

// The half that the IO_Post functions write. Down tables and touch flags are levels and last until
// the opposite event; pressed, released and wheel flags are edges, which IO_MergePostedInput hands
// to the frame once and then clears.
struct PostedState {
    // previousKey remembers the key that was current before the latest one, so that letting go of
    // the latest can fall back to it.
    int32_t lastKey = 0, key = 0, previousKey = 0, lastChar = 0;
    uint8_t keyDown[kIOKeyCount] = {}, keyReleased[kIOKeyCount] = {}, keyPressed[kIOKeyCount] = {};
    int32_t mouseButton = 0, mouseLastButton = 0;
    uint8_t mouseDown[kIOButtonCount] = {}, mouseReleased[kIOButtonCount] = {}, mousePressed[kIOButtonCount] = {};
    uint8_t wheelUp = 0, wheelDown = 0;
    int32_t windowMouseX = 0, windowMouseY = 0;
    // Bit 0 of touch says that the device's pointer is down. Comparing it with the value kept from
    // the last merge gives the press and release edges.
    uint32_t touch[kIODeviceCount] = {}, touchLastMerge[kIODeviceCount] = {};
    PointerRecord pointers[kIOPointerCount];
    bool firstMerge = true;
    // Whether the text or the pointer records were written since the last merge: most steps
    // post neither, and the merge then leaves the frame's copies as they are.
    bool textPosted = true, pointersPosted = true;
};

// Queries read the frame half and posting writes mostly the posted half, so answers to key and
// button queries stay the same throughout a step even when events arrive during it.
struct InputState {
    FrameState frame;
    PostedState posted;
    // The text is shared by both halves: the window appends, the frame reads it after the merge.
    uint32_t postedText[kIOTextCapacity + 1] = {};
    uint32_t text[kIOTextCapacity + 1] = {};
    // One count serves both texts. IO_PostChar changes it at once, while the frame's text catches
    // up at the next merge.
    int32_t textLength = 0;
    int32_t keyMap[kIOKeyCount] = {};
    // Holds the bytes behind the pointer that IO_GetKeyboardString returns, so that pointer is
    // good only until the next call.
    std::string textUtf8;
    IOVirtualKey virtualKeys[kIOVirtualKeyCount];
    std::bitset<kIOVirtualKeyCount> virtualHits;  // last step's keys under a pointer
    bool framePointerActive = false;  // any of the frame's pointer records, as last merged
};

InputState g_Input;
bool g_PauseRegistered = false;
bool g_Paused = false;
void (*g_MessagePump)() = nullptr;

bool KeyInRange(int32_t key) { return key >= 0 && key < kIOKeyCount; }
// Buttons are numbered from 1 but stored from 0, which is why the tables are indexed with button -
// 1 after this check.
bool ButtonInRange(int32_t button) { return button >= 1 && button <= kIOButtonCount; }
bool DeviceInRange(int32_t device) { return device >= 0 && device < kIODeviceCount; }

void ClearPointer(PointerRecord& record) { record = PointerRecord{}; }

// The first ten records are the devices; the rest only carry further touches. The record found
// is there to be written.
PointerRecord* FindPointer(int32_t id, int32_t limit) {
    // Set even when the search finds nothing: an unneeded mark costs one extra copy at the next
    // merge, a missing one would hide a change from the frame.
    g_Input.posted.pointersPosted = true;
    for (int32_t i = 0; i < limit; ++i)
        if ((g_Input.posted.pointers[i].state & kPointerActive) && g_Input.posted.pointers[i].id == id)
            return &g_Input.posted.pointers[i];
    return nullptr;
}

// Claims the first inactive record below limit and returns its index, or -1 when all are taken.
// The mouse passes kIODeviceCount so that its record is also a device; touches may use the whole
// table.
int32_t TakeFreePointer(int32_t id, int32_t limit, int32_t x, int32_t y) {
    g_Input.posted.pointersPosted = true;
    for (int32_t i = 0; i < limit; ++i) {
        PointerRecord& r = g_Input.posted.pointers[i];
        if (r.state & kPointerActive) continue;
        r.state = kPointerActive | 3;
        r.x = x;
        r.y = y;
        r.id = id;
        return i;
    }
    return -1;
}

// Writes one code point as one to four bytes. For example 0xE9 becomes C3 A9, and 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | ((c >> 18) & 0x07));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one code point; malformed bytes stand for themselves so that nothing is lost or read
// past the end.
uint32_t DecodeUtf8(const unsigned char*& p) {
    unsigned char b = *p;
    // The lead byte tells how many continuation bytes follow: C3 means one, E2 means two. A stray
    // continuation byte such as 0x80 gets 0 and is returned as it is.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // Strips the length marker from the lead byte. The mask is 0x1F, 0x0F or 0x07 for one, two or
    // three further bytes.
    uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // The terminating zero fails this test too, which is what stops a truncated sequence at
        // the end of the string. Only the lead byte is consumed, so C3 41 decodes as 0xC3 and then
        // 0x41.
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return b;
        }
        // Each continuation byte adds six bits. For C3 A9, c starts at 3 and becomes (3 << 6) |
        // 0x29 = 0xE9.
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra + 1;
    return c;
}

void ClearKeyArrays(bool posted, bool frame) {
    if (posted) {
        std::memset(g_Input.posted.keyDown, 0, sizeof g_Input.posted.keyDown);
        std::memset(g_Input.posted.keyPressed, 0, sizeof g_Input.posted.keyPressed);
        std::memset(g_Input.posted.keyReleased, 0, sizeof g_Input.posted.keyReleased);
    }
    if (frame) {
        std::memset(g_Input.frame.keyDown, 0, sizeof g_Input.frame.keyDown);
        std::memset(g_Input.frame.keyPressed, 0, sizeof g_Input.frame.keyPressed);
        std::memset(g_Input.frame.keyReleased, 0, sizeof g_Input.frame.keyReleased);
    }
}

// Shift comes as one generic key; the sides are read from the system while it is held.
void DeriveShiftSides() {
    PostedState& p = g_Input.posted;
    const FrameState& f = g_Input.frame;
    const int32_t sides[2] = {kLeftShift, kRightShift};
    for (int32_t key : sides) {
        bool physical = Host()->IsKeyDown(key);
        // A side counts as held only while the generic key is posted as down too, so clearing
        // Shift in the posted table also drops both sides.
        bool held = physical && p.keyDown[kShift];
        if (held) {
            p.keyDown[key] = 1;
            p.keyReleased[key] = 0;
            // Compares with the frame's table as the last step left it, so this function has to
            // run before the merge copies the posted table over it. A side that stays held is then
            // pressed in one step only.
            p.keyPressed[key] = uint8_t(held != bool(f.keyDown[key]));
        } else {
            p.keyDown[key] = 0;
            p.keyPressed[key] = 0;
            p.keyReleased[key] = uint8_t(physical != bool(f.keyDown[key]));
        }
    }
}

// Derives the left button of each device from its touch flag, starting at first. The merge passes
// 1 when the mouse itself drives device 0, so that the state copied from the mouse is not
// overwritten.
void UpdateTouchButtons(int32_t first) {
    PostedState& p = g_Input.posted;
    FrameState& f = g_Input.frame;
    for (int32_t d = first; d < kIODeviceCount; ++d) {
        bool now = p.touch[d] & 1, before = p.touchLastMerge[d] & 1;
        f.mouseDown[d][0] = uint8_t(now);
        // Edges are only raised here and never lowered; the lowering was done by
        // ClearOneFrameFlags at the start of the step.
        if (now && !before) f.mousePressed[d][0] = 1;
        if (!now && before) f.mouseReleased[d][0] = 1;
        p.touchLastMerge[d] = p.touch[d];
    }
}

// Resets what may last one step only. The down tables are left alone, and the merge relies on this
// having run because it only adds edges to the flags.
void ClearOneFrameFlags() {
    FrameState& f = g_Input.frame;
    std::memset(f.keyPressed, 0, sizeof f.keyPressed);
    std::memset(f.keyReleased, 0, sizeof f.keyReleased);
    std::memset(f.mousePressed, 0, sizeof f.mousePressed);
    std::memset(f.mouseReleased, 0, sizeof f.mouseReleased);
    std::memset(f.wheelUp, 0, sizeof f.wheelUp);
    std::memset(f.wheelDown, 0, sizeof f.wheelDown);
}

}  // namespace

IOFrameState& IO_Frame() { return g_Input.frame; }
uint32_t* IO_FrameText() { return g_Input.text; }
void IO_FrameTextChanged() {
    // Closes the text before it is measured, whatever the caller wrote through the IO_FrameText
    // pointer.
    g_Input.text[kIOTextCapacity] = 0;
    int32_t length = 0;
    while (length < kIOTextCapacity && g_Input.text[length]) ++length;
    g_Input.textLength = length;
    // The posted copy has to follow, or the next merge with new characters would bring the old
    // text back.
    std::memcpy(g_Input.postedText, g_Input.text, sizeof g_Input.text);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void IO_Init() {
    g_PauseRegistered = g_Paused = false;
    g_Input = InputState{};
    // The fresh state holds a map full of zeros, which would turn every key into key 0, so each
    // key is pointed at itself before any event is posted.
    for (int32_t k = 0; k < kIOKeyCount; ++k) g_Input.keyMap[k] = k;
    IO_InitJoysticks();
    Gamepad_Init();
    InputRecorder_Reset();
    InputRaw_Open(g_Switches.inputRecording ? g_Switches.recordFile.c_str() : nullptr,
                  g_Switches.inputPlayback ? g_Switches.playbackFile.c_str() : nullptr);
}

void IO_Shutdown() {
    Gamepad_Shutdown();
    InputRaw_Close();
    InputRecorder_Reset();
}
void IO_SetMessagePump(void (*pump)()) { g_MessagePump = pump; }

TOLVANE_NEEDS_TABLE(InputHooks, IO_Hooks, "Input hook", INPUT_HOOKS)

// While a raw recording plays, it replaces the live input whole, also after its end.

void IO_StepInput() {
    if (InputRaw_PlaybackOn()) {
        // The playback branch does not go through IO_StartStep, which otherwise clears these
        // flags.
        ClearOneFrameFlags();
        InputRaw_ReadFrame();
    } else {
        IO_StartStep();
        Gamepad_Poll();
        InputRecorder_StepFrame();
    }
    // Written after either branch, so the recorder is called on the finished frame. The stepped
    // hook comes last for the same reason.
    InputRaw_WriteFrame();
    IO_Hooks().stepped();
}

void IO_StartStep() {
    ClearOneFrameFlags();
    IO_MergePostedInput();
    FrameState& f = g_Input.frame;
    // Movement since the last step: from 100 to 130 gives 30. The previous position is then
    // replaced, so a mouse at rest gives 0 in the next step.
    f.deltaX = f.windowMouseX - f.previousX;
    f.deltaY = f.windowMouseY - f.previousY;
    f.previousX = f.windowMouseX;
    f.previousY = f.windowMouseY;
    // Has to follow the merge, which overwrites the frame's whole keyDown table and with it the
    // keys that virtual keys were holding.
    IO_UpdateVirtualKeys();
}

IOVirtualKey* IO_VirtualKeys() { return g_Input.virtualKeys; }

// Every active pointer (a held mouse button or a touch) holds the keys under it: a key held acts
// as its key down, pressed in the step it is first held, released in the step after the last.
// Key code 0 names no mouse button here, and codes outside the key table do nothing.
void IO_UpdateVirtualKeys() {
    FrameState& f = g_Input.frame;
    std::bitset<kIOVirtualKeyCount> hits;
    if (g_Input.framePointerActive) {
        for (const PointerRecord& r : f.pointers) {
            if (!(r.state & kPointerActive)) continue;
            // x and y start as the raw position, so they hold a defined value even if the hook
            // leaves them unwritten.
            float x = float(r.x), y = float(r.y);
            IO_Hooks().toGUI(float(r.x), float(r.y), &x, &y);
            for (int32_t i = 0; i < kIOVirtualKeyCount; ++i) {
                const IOVirtualKey& k = g_Input.virtualKeys[i];
                // Right and bottom edges are excluded, so of two keys that share an edge only one
                // is hit. A key spanning 0 to 32 takes x = 31 but not x = 32.
                if ((k.flags & kIOVirtualKeyInUse) && x >= k.left && x < k.right && y >= k.top && y < k.bottom)
                    hits.set(size_t(i));
            }
        }
    }
    // No key under a pointer now nor in the last step: none is held, pressed or released.
    if (hits.none() && g_Input.virtualHits.none()) return;
    for (int32_t i = 0; i < kIOVirtualKeyCount; ++i) {
        const IOVirtualKey& k = g_Input.virtualKeys[i];
        const bool now = hits[size_t(i)], changed = now != g_Input.virtualHits[size_t(i)];
        if (!(k.flags & kIOVirtualKeyInUse) || k.key == 0 || !KeyInRange(k.key)) continue;
        if (now) {
            // Written in every step the key is held, because each merge replaces the table with
            // the posted keys. The pressed flag is raised only in the first of those steps.
            f.keyDown[k.key] = 1;
            if (changed) f.keyPressed[k.key] = 1;
        } else if (changed) {
            f.keyDown[k.key] = 0;
            f.keyReleased[k.key] = 1;
        }
    }
    // Stored after the loop, since changed is worked out against the hits of the last step.
    g_Input.virtualHits = hits;
}

// Moves the posted half into the frame in a fixed order: derive Shift sides, copy levels, add
// edges, decide which device the mouse drives, and finally clear the posted edges so that none is
// delivered twice.
void IO_MergePostedInput() {
    FrameState& f = g_Input.frame;
    PostedState& p = g_Input.posted;
    // Runs once and in the opposite direction: values set in the frame before the first step are
    // copied to the posted half, otherwise the copies below would erase them.
    if (p.firstMerge) {
        p.firstMerge = false;
        p.lastChar = f.lastChar;
        std::memcpy(g_Input.postedText, g_Input.text, sizeof g_Input.text);
        p.lastKey = f.lastKey;
        p.key = f.key;
        std::memcpy(p.keyDown, f.keyDown, sizeof p.keyDown);
        std::memcpy(p.keyPressed, f.keyPressed, sizeof p.keyPressed);
        std::memcpy(p.keyReleased, f.keyReleased, sizeof p.keyReleased);
        std::memcpy(p.mouseDown, f.mouseDown[0], sizeof p.mouseDown);
        p.mouseButton = f.mouseButton[0];
        p.mouseLastButton = f.mouseLastButton[0];
        p.wheelUp = f.wheelUp[0];
        p.wheelDown = f.wheelDown[0];
    }
    DeriveShiftSides();
    f.lastChar = p.lastChar;
    // Outside posting, the text is only ever replaced in both halves at once.
    if (p.textPosted) std::memcpy(g_Input.text, g_Input.postedText, sizeof g_Input.text);
    p.textPosted = false;
    f.lastKey = p.lastKey;
    f.key = p.key;
    std::memcpy(f.keyDown, p.keyDown, sizeof f.keyDown);
    // Most steps press and release no key: both tables are tested whole, eight keys at a time,
    // before any key is.
    uint64_t posted = 0;
    // Joins the flags of eight keys per round. Going through memcpy reads the bytes as one word
    // without any alignment demand, and the step of 8 fits because kIOKeyCount is asserted below
    // to be a multiple of it.
    for (int32_t k = 0; k < kIOKeyCount; k += 8) {
        uint64_t pressed, released;
        std::memcpy(&pressed, &p.keyPressed[k], 8);
        std::memcpy(&released, &p.keyReleased[k], 8);
        posted |= pressed | released;
    }
    if (posted) {
        for (int32_t k = 0; k < kIOKeyCount; ++k) {
            // Flags are set and not copied, so a zero in the posted table does not erase an edge
            // the frame already has.
            if (p.keyPressed[k]) f.keyPressed[k] = 1;
            if (p.keyReleased[k]) f.keyReleased[k] = 1;
        }
    }
    f.mouseLastButton[0] = p.mouseLastButton;
    f.mouseButton[0] = p.mouseButton;
    std::memcpy(f.mouseDown[0], p.mouseDown, sizeof p.mouseDown);
    f.wheelUp[0] = p.wheelUp;
    f.wheelDown[0] = p.wheelDown;
    Host()->MousePosition(&f.cursorX, &f.cursorY);
    f.windowMouseX = p.windowMouseX;
    f.windowMouseY = p.windowMouseY;
    if (p.pointersPosted) {
        std::copy(std::begin(p.pointers), std::end(p.pointers), std::begin(f.pointers));
        // Remembered with the copy, so that IO_UpdateVirtualKeys can skip its pointer loop without
        // scanning the records in each step.
        g_Input.framePointerActive = std::any_of(std::begin(f.pointers), std::end(f.pointers),
                                                 [](const PointerRecord& r) { return r.state & kPointerActive; });
        p.pointersPosted = false;
    }

    // The mouse is the device whose record it holds (left button down); else device 0, unless a
    // touch holds record 0, and then the mouse moves no device at all.
    int32_t device = -1;
    for (int32_t i = 0; i < kIODeviceCount; ++i) {
        PointerRecord& r = p.pointers[i];
        if ((r.state & kPointerActive) && r.id == 0) {
            device = i;
            // Mouse moves update only the window position, not the record, so a held left button
            // gets its current place here.
            r.x = f.windowMouseX = p.windowMouseX;
            r.y = f.windowMouseY = p.windowMouseY;
            r.state = kPointerActive | 2;
            // The records were copied to the frame further up, so this mark makes the next merge
            // copy them again with the new position.
            p.pointersPosted = true;
            break;
        }
    }
    bool applyMouse = true;
    if (device >= 0) {
        UpdateTouchButtons(0);
    } else {
        device = 0;
        const PointerRecord& r0 = p.pointers[0];
        // An active record 0 with another id belongs to a touch. Device 0 then takes its state
        // from that touch, and the mouse's position and edges are not applied to any device.
        if ((r0.state & kPointerActive) && r0.id != 0) {
            applyMouse = false;
            UpdateTouchButtons(0);
        } else {
            UpdateTouchButtons(1);
            // Device 0 still hears the end of the touch or click that held record 0, and keeps
            // its history, so the next touch there counts as a press.
            if (!(p.touch[0] & 1) && (p.touchLastMerge[0] & 1)) f.mouseReleased[0][0] = 1;
            p.touchLastMerge[0] = p.touch[0];
        }
    }
    if (applyMouse) {
        f.deviceX[device] = f.windowMouseX;
        f.deviceY[device] = f.windowMouseY;
        for (int32_t b = 0; b < kIOButtonCount; ++b) {
            // Joined with OR because UpdateTouchButtons may already have raised the same edge for
            // this device.
            f.mousePressed[device][b] |= p.mousePressed[b];
            f.mouseReleased[device][b] |= p.mouseReleased[b];
        }
    }
    // Only edges are dropped; the down tables stay until an up event or a clear. A key pressed and
    // released between two merges thus shows both edges in one step, with keyDown at 0.
    std::memset(p.keyPressed, 0, sizeof p.keyPressed);
    std::memset(p.keyReleased, 0, sizeof p.keyReleased);
    std::memset(p.mousePressed, 0, sizeof p.mousePressed);
    std::memset(p.mouseReleased, 0, sizeof p.mouseReleased);
    p.wheelUp = p.wheelDown = 0;
}

// ---- Posting ---------------------------------------------------------------------------------

int32_t IO_MapKey(int32_t key) { return KeyInRange(key) ? g_Input.keyMap[key] : key; }
// The code is stored unchecked, as the posting functions test the mapped key before they index
// with it.
void IO_SetKeyMap(int32_t key, int32_t code) {
    if (KeyInRange(key)) g_Input.keyMap[key] = code;
}
void IO_ResetKeyMap() {
    for (int32_t k = 0; k < kIOKeyCount; ++k) g_Input.keyMap[k] = k;
}

void IO_PostKeyDown(int32_t key, bool repeat) {
    key = IO_MapKey(key);
    if (!KeyInRange(key)) return;  // a map entry may point anywhere
    PostedState& p = g_Input.posted;
    // Example: with 65 held, pressing 66 leaves previousKey 65 and key 66. Releasing 66 then makes
    // 65 the current key again.
    p.previousKey = p.key;
    p.key = key;
    p.lastKey = key;
    // A press needs the key to have been up and the event not to be an automatic repeat, so
    // holding a key gives a single press.
    if (!p.keyDown[key] && !repeat) p.keyPressed[key] = 1;
    p.keyDown[key] = 1;
}

void IO_PostKeyUp(int32_t key) {
    key = IO_MapKey(key);
    if (!KeyInRange(key)) return;
    PostedState& p = g_Input.posted;
    if (p.key == key) {
        // The fallback applies only if the earlier key is a different one and still down;
        // otherwise no key is current and the code becomes 0.
        bool earlierHeld = p.previousKey != key && KeyInRange(p.previousKey) && p.keyDown[p.previousKey];
        p.key = earlierHeld ? p.previousKey : 0;
    }
    p.keyDown[key] = 0;
    p.keyReleased[key] = 1;
}

void IO_PostChar(uint32_t codepoint) {
    // Recorded before any filtering, so backspace and other control characters count as the last
    // character though they are not added to the text.
    g_Input.posted.lastChar = int32_t(codepoint);
    g_Input.posted.textPosted = true;
    int32_t& length = g_Input.textLength;
    uint32_t* text = g_Input.postedText;
    // A full text starts over with its last character alone, which leaves room for one more
    // character and the closing zero.
    if (length >= kIOTextCapacity - 1) {
        text[0] = text[length - 1];
        length = 1;
    }
    // Backspace removes one character and does nothing on an empty text. Other codes below 32
    // leave the text as it is.
    if (codepoint == 8) {
        if (length > 0) --length;
    } else if (codepoint >= 32) {
        text[length++] = codepoint;
    }
    text[length] = 0;
}

void IO_PostMouseDown(int32_t button, int32_t x, int32_t y) {
    if (!ButtonInRange(button)) return;
    PostedState& p = g_Input.posted;
    p.mouseButton = p.mouseLastButton = button;
    if (!p.mouseDown[button - 1]) p.mousePressed[button - 1] = 1;
    p.mouseDown[button - 1] = 1;
    if (button == 1) {
        // The mouse takes a device record under id 0. If touches hold all of them the result is
        // -1, and only the button tables record the click.
        int32_t d = TakeFreePointer(0, kIODeviceCount, x, y);
        if (d >= 0) p.touch[d] = 1;
    }
}

void IO_PostMouseUp(int32_t button, int32_t x, int32_t y) {
    if (!ButtonInRange(button)) return;
    PostedState& p = g_Input.posted;
    p.mouseButton = 0;
    p.mouseDown[button - 1] = 0;
    p.mousePressed[button - 1] = 0;
    p.mouseReleased[button - 1] = 1;
    if (button == 1) {
        if (PointerRecord* r = FindPointer(0, kIODeviceCount)) {
            r->x = x;
            r->y = y;
            // The position in the table is also the device number, which is how the matching touch
            // flag is found.
            int32_t d = int32_t(r - p.pointers);
            ClearPointer(*r);
            p.touch[d] = 0;
        }
    }
}

void IO_PostMouseMove(int32_t x, int32_t y) {
    g_Input.posted.windowMouseX = x;
    g_Input.posted.windowMouseY = y;
}
// A flag and not a counter: several notches between two merges reach the frame as one.
void IO_PostWheelUp() { g_Input.posted.wheelUp = 1; }
void IO_PostWheelDown() { g_Input.posted.wheelDown = 1; }

// Touch pointer ids are the system's; id 0 belongs to the mouse, so touches start at 1.
void IO_PostPointerDown(int32_t id, int32_t x, int32_t y) {
    int32_t i = TakeFreePointer(id, kIOPointerCount, x, y);
    if (i < 0 || i >= kIODeviceCount) return;  // beyond the table, or no device of its own
    // Device positions go straight to the frame without waiting for the merge, while the touch
    // flag below waits for it to become a press.
    g_Input.frame.deviceX[i] = x;
    g_Input.frame.deviceY[i] = y;
    g_Input.posted.touch[i] = 1;
}

void IO_PostPointerMove(int32_t id, int32_t x, int32_t y) {
    PointerRecord* r = FindPointer(id, kIOPointerCount);
    // An id without a record is ignored, for instance a touch that arrived when the table was
    // full.
    if (!r) return;
    r->state = kPointerActive | 2;
    r->x = x;
    r->y = y;
    int32_t i = int32_t(r - g_Input.posted.pointers);
    if (i < kIODeviceCount) {
        g_Input.frame.deviceX[i] = x;
        g_Input.frame.deviceY[i] = y;
    }
}

void IO_PostPointerUp(int32_t id, int32_t x, int32_t y) {
    PointerRecord* r = FindPointer(id, kIOPointerCount);
    if (!r) return;
    int32_t i = int32_t(r - g_Input.posted.pointers);
    ClearPointer(*r);
    if (i < kIODeviceCount) {
        g_Input.frame.deviceX[i] = x;
        g_Input.frame.deviceY[i] = y;
        // The next merge sees the flag fall and raises the release for this device.
        g_Input.posted.touch[i] = 0;
    }
}

// ---- Frame state -----------------------------------------------------------------------------

bool IO_KeyDown(int32_t key) { return KeyInRange(key) && g_Input.frame.keyDown[key]; }
bool IO_KeyPressed(int32_t key) { return KeyInRange(key) && g_Input.frame.keyPressed[key]; }
bool IO_KeyReleased(int32_t key) { return KeyInRange(key) && g_Input.frame.keyReleased[key]; }
// Eight keys at a time: most steps hold no key, or one or two. The lowest key's byte is the word's
// lowest.
static_assert(kIOKeyCount % 8 == 0 && std::endian::native == std::endian::little);
// Finds the first key at or after from that is down, pressed or released, and returns kIOKeyCount
// when there is none. Going on with the result plus one visits all such keys in rising order.
int32_t IO_NextKeyWithState(int32_t from) {
    const FrameState& f = g_Input.frame;
    int32_t k = std::max(from, 0);
    // Goes key by key up to the next multiple of 8, so that the word loop starts on a whole group
    // and no key before from is reported.
    for (; k < kIOKeyCount && (k % 8) != 0; ++k)
        if (f.keyDown[k] | f.keyPressed[k] | f.keyReleased[k]) return k;
    for (; k + 8 <= kIOKeyCount; k += 8) {
        uint64_t down, pressed, released;
        std::memcpy(&down, &f.keyDown[k], 8);
        std::memcpy(&pressed, &f.keyPressed[k], 8);
        std::memcpy(&released, &f.keyReleased[k], 8);
        // The count of trailing zero bits divided by 8 is the byte, and so the key within the
        // group. With key 66 down and k = 64, the lowest set bit is 16, and 64 + 16 / 8 = 66.
        if (const uint64_t any = down | pressed | released) return k + __builtin_ctzll(any) / 8;
    }
    return kIOKeyCount;
}
bool IO_MouseButtonDown(int32_t button, int32_t device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_Input.frame.mouseDown[device][button - 1];
}
bool IO_MouseButtonPressed(int32_t button, int32_t device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_Input.frame.mousePressed[device][button - 1];
}
bool IO_MouseButtonReleased(int32_t button, int32_t device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_Input.frame.mouseReleased[device][button - 1];
}
bool IO_WheelUp(int32_t device) { return DeviceInRange(device) && g_Input.frame.wheelUp[device]; }
bool IO_WheelDown(int32_t device) { return DeviceInRange(device) && g_Input.frame.wheelDown[device]; }
bool IO_ForcedAnyKey(int32_t which) { return which >= 0 && which < 3 && g_Input.frame.forcedAny[which]; }

int32_t IO_GetKeyboardKey() { return g_Input.frame.key; }
int32_t IO_GetKeyboardLastKey() { return g_Input.frame.lastKey; }
int32_t IO_GetKeyboardLastChar() { return g_Input.frame.lastChar; }
// Changes the frame only, so the next merge replaces the code with the posted key.
void IO_SetKeyboardKey(int32_t code) {
    if (code < kIOKeyCount) g_Input.frame.key = code;
}
void IO_SetKeyboardLastKey(int32_t code) {
    // Set in both halves so that the merge keeps it. Clearing the posted current key makes
    // IO_GetKeyboardKey fall to 0 at the next merge unless a new key has been posted by then.
    g_Input.frame.lastKey = g_Input.posted.lastKey = code;
    g_Input.posted.key = 0;
}
void IO_SetKeyboardLastChar(int32_t code) {
    // Keeps the low byte as a signed value, so codes from 128 up turn negative: 0xE9 is stored as
    // -23.
    g_Input.frame.lastChar = g_Input.posted.lastChar = int32_t(int8_t(code & 0xFF));
}
int32_t IO_GetMouseButton(int32_t device) { return DeviceInRange(device) ? g_Input.frame.mouseButton[device] : 0; }
int32_t IO_GetMouseLastButton(int32_t device) {
    return DeviceInRange(device) ? g_Input.frame.mouseLastButton[device] : 0;
}
// Writes the frame only. For device 0 the value lasts until the next merge, which copies the
// posted mouse button over it.
void IO_SetMouseButton(int32_t button, int32_t device) {
    if (ButtonInRange(button) && DeviceInRange(device)) g_Input.frame.mouseButton[device] = button;
}
void IO_SetMouseLastButton(int32_t button, int32_t device) {
    if (ButtonInRange(button) && DeviceInRange(device)) g_Input.frame.mouseLastButton[device] = button;
}

const char* IO_GetKeyboardString() {
    g_Input.textUtf8.clear();
    for (int32_t i = 0; i < kIOTextCapacity && g_Input.text[i]; ++i) AppendUtf8(g_Input.textUtf8, g_Input.text[i]);
    return g_Input.textUtf8.c_str();
}

// Null or empty text clears the string. The limit counts code points, not bytes, and the arrays
// have one place more than the capacity for the closing zero.
void IO_SetKeyboardString(const char* utf8) {
    int32_t length = 0;
    if (utf8) {
        auto p = reinterpret_cast<const unsigned char*>(utf8);
        while (*p && length < kIOTextCapacity) g_Input.text[length++] = DecodeUtf8(p);
    }
    g_Input.text[length] = 0;
    g_Input.textLength = length;
    std::memcpy(g_Input.postedText, g_Input.text, sizeof g_Input.text);
}

int32_t IO_KeyboardStringLength() { return g_Input.textLength; }

void IO_GetWindowMouse(int32_t* x, int32_t* y) {
    *x = g_Input.frame.windowMouseX;
    *y = g_Input.frame.windowMouseY;
}
void IO_GetDeviceMouse(int32_t device, int32_t* x, int32_t* y) {
    *x = DeviceInRange(device) ? g_Input.frame.deviceX[device] : 0;
    *y = DeviceInRange(device) ? g_Input.frame.deviceY[device] : 0;
}
void IO_GetMouseDelta(int32_t* x, int32_t* y) {
    *x = g_Input.frame.deltaX;
    *y = g_Input.frame.deltaY;
}
const PointerRecord* IO_FramePointers() { return g_Input.frame.pointers; }

// ---- Clearing --------------------------------------------------------------------------------

void IO_ClearKeys() {
    FrameState& f = g_Input.frame;
    PostedState& p = g_Input.posted;
    // Both halves are cleared: with the frame alone, the next merge would bring back the keys
    // still held in the posted half.
    f.lastKey = f.key = f.lastChar = 0;
    p.lastKey = p.key = p.previousKey = p.lastChar = 0;
    std::memset(f.forcedAny, 0, sizeof f.forcedAny);
    ClearKeyArrays(true, true);
}

void IO_ClearInput() {
    IO_ClearKeys();
    IO_SetKeyboardString(nullptr);
    // Only device 0 is reset here; the buttons and touch flags of the other devices keep their
    // state.
    IO_ClearMouseDevice(0);
}

void IO_ClearKey(int32_t key) {
    if (!KeyInRange(key)) return;
    g_Input.frame.keyDown[key] = g_Input.frame.keyPressed[key] = g_Input.frame.keyReleased[key] = 0;
    // If the key is still held, an automatic repeat marks it down again but does not count as a
    // new press.
    g_Input.posted.keyDown[key] = g_Input.posted.keyPressed[key] = g_Input.posted.keyReleased[key] = 0;
}

void IO_ClearMouseButton(int32_t button, int32_t device) {
    if (!ButtonInRange(button) || !DeviceInRange(device)) return;
    FrameState& f = g_Input.frame;
    f.mouseDown[device][button - 1] = f.mousePressed[device][button - 1] = f.mouseReleased[device][button - 1] = 0;
    PostedState& p = g_Input.posted;
    // The posted mouse tables describe the mouse, whose levels the merge copies to device 0, so
    // they are cleared for that device alone.
    if (device == 0) p.mouseDown[button - 1] = p.mousePressed[button - 1] = p.mouseReleased[button - 1] = 0;
    // The left button is also derived from the device's touch flag: forget it, or the next merge
    // would bring the button back while it is still held.
    if (button == 1) p.touch[device] = p.touchLastMerge[device] = 0;
}

void IO_ClearMouseDevice(int32_t device) {
    if (!DeviceInRange(device)) return;
    FrameState& f = g_Input.frame;
    f.mouseButton[device] = f.mouseLastButton[device] = 0;
    // Goes through the single-button function so that the device's touch flags are forgotten along
    // with button 1.
    for (int32_t b = 1; b <= kIOButtonCount; ++b) IO_ClearMouseButton(b, device);
    f.wheelUp[device] = f.wheelDown[device] = 0;
    if (device == 0) {
        PostedState& p = g_Input.posted;
        p.mouseButton = p.mouseLastButton = 0;
        p.wheelUp = p.wheelDown = 0;
    }
}

void IO_RunMessagePump() {
    if (g_MessagePump) g_MessagePump();
}

// ---- Pause event: one step's signal that the player switched to another application -------------

void PauseEvent_Register() { g_PauseRegistered = true; }
bool PauseEvent_IsPaused() { return g_Paused; }

// A registration is used up by the next step, which turns the pause on; the step after that turns
// it off unless another registration has arrived in between.
void PauseEvent_Step() {
    if (g_PauseRegistered) {
        Console_Output("Pause event has been registered for this frame\n");
        g_Paused = true;
        g_PauseRegistered = false;
    } else if (g_Paused) {
        Console_Output("Pause event has been unregistered\n");
        g_Paused = false;
    }
}

void VirtualKeys_ClearStates() {
    // Zeroing the flags also removes kIOVirtualKeyInUse, so IO_UpdateVirtualKeys passes over each
    // key until it is set up again.
    for (IOVirtualKey& k : g_Input.virtualKeys) k.flags = 0;
}
