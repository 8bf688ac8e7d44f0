// Protocol errors on the X display the SDL host draws on. Xlib's own handler prints the error
// and ends the process from wherever the request was made (inside the GL driver's context
// creation, inside a present into a window another client destroyed), so nothing of ours could
// say why or save anything. This handler keeps the process alive: an error naming the watched
// window marks the window as lost, any other is said on the console and left to the call that
// made it to fail.
#pragma once

struct SDL_Window;

// Installs the handler for the whole process (again after a display was reopened).
void HostX11_InstallErrorHandler();
// The window whose BadWindow or BadDrawable errors mean another client destroyed it; 0 for none.
void HostX11_WatchWindow(unsigned long window);
// The X window of an SDL window on the X11 driver; 0 on any other driver.
unsigned long HostX11_WindowOf(SDL_Window* window);
// True once after an error showed the watched window gone.
bool HostX11_TakeWindowLost();
