// What the title screen and its key prompt share: the actions they read and the menu sounds.
#pragma once

namespace front_end {
// Actions: the indices of global.key[] and global.button[].
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kJump = 4, kRunShoot = 5, kSpin = 6, kSwitch = 7,
              kReserve = 8, kPause = 9;

constexpr int kCursorSound = 101, kSelectSound = 49, kConfirmSound = 36, kKeyResetSound = 133;

constexpr int kWhite = 16777215, kBlack = 0;

// The prompt's rows: the slot each writes and the key Escape puts back.
constexpr int kRowCount = 10;
constexpr int kRowSlot[kRowCount] = {kRunShoot, kJump, kSpin, kReserve, kPause, kUp, kDown, kLeft, kRight, kSwitch};
constexpr int kRowDefault[kRowCount] = {88, 32, 16, 8, 13, 38, 40, 37, 39, 90};
}  // namespace front_end
