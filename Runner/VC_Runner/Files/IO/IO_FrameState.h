// The frame half of the input state, for the parts of the input layer that read or replace it
// whole (recording and playback). Everything else goes through IO_Main.h.
#pragma once

#include <cstdint>

#include "IO_Main.h"

struct IOFrameState {
    int32_t lastKey = 0, key = 0, lastChar = 0;
    int32_t mouseLastButton[kIODeviceCount] = {};
    int32_t mouseButton[kIODeviceCount] = {};
    uint8_t keyDown[kIOKeyCount] = {}, keyReleased[kIOKeyCount] = {}, keyPressed[kIOKeyCount] = {};
    uint8_t mouseDown[kIODeviceCount][kIOButtonCount] = {};
    uint8_t mouseReleased[kIODeviceCount][kIOButtonCount] = {};
    uint8_t mousePressed[kIODeviceCount][kIOButtonCount] = {};
    uint8_t wheelUp[kIODeviceCount] = {}, wheelDown[kIODeviceCount] = {};
    uint8_t forcedAny[3] = {};
    int32_t cursorX = 0, cursorY = 0;
    int32_t windowMouseX = 0, windowMouseY = 0;
    int32_t deviceX[kIODeviceCount] = {}, deviceY[kIODeviceCount] = {};
    int32_t deltaX = 0, deltaY = 0, previousX = 0, previousY = 0;
    PointerRecord pointers[kIOPointerCount];
};

IOFrameState& IO_Frame();
// keyboard_string as code points, zero-terminated within kIOTextCapacity + 1 entries.
uint32_t* IO_FrameText();
// After the text was replaced in place: its length is counted again and the window's half
// follows it.
void IO_FrameTextChanged();
