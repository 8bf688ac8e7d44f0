// The game window, its procedure and the thread messages, the wallpaper link and its frame
// timer, the splash, the cursor and the window's state as the frame loop asks for it.
#pragma once

#include <cstdint>
#include <string>

struct HostEvent;

// False with the host's reason in *why.
bool Win32_CreateMainWindow(int32_t width, int32_t height, std::string* why);
void Win32_DestroyMainWindow();
void Win32_WindowProc(const HostEvent& event);
void Win32_HandleThreadMessage(uint32_t message, int64_t wparam, int64_t lparam);
void Win32_ArmFrameTimer();   // wallpaper mode only
void Win32_RunFrameTimer();   // in wait mode, after each wait: runs the frame when the timer is due
void Window_ResetState();
bool Win32_IsGameWindowActive();
bool Win32_IsWindowCovered();  // wallpaper mode: no monitor shows any part of the window
void Window_SetCursor(int32_t cursor);
void Window_ResetMapping();

bool Splash_Load();
void Splash_Draw(int32_t frame);  // -1 releases the splash

void Wallpaper_StartNetwork();
