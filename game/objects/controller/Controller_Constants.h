// Numbers the controller's events share (one unity batch compiles them together).
#pragma once

namespace controller {
constexpr int kStartRoom = 0;   // the start-up room
constexpr int kSecondRoom = 1;  // the room that follows it
constexpr int kLowPass = 3;     // the sound library's low-pass effect
constexpr int kCloseCommand = 61536;
constexpr int kNoticeDepth = -999999;
constexpr int kWhite = 0xFFFFFF;
}  // namespace controller
