// A private X server for end-to-end window tests: its own Xvfb on a free display, and what a
// user and a window manager do to a program's window there (find it, look at it, type into it,
// ask it to close). Every wait is bounded; the server ends with this object.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct XServerImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first
    // Pixels that are not black.
    size_t LitPixels() const;
};

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Whether an Xvfb program is on the PATH.
    static bool XvfbInstalled();

    // Starts Xvfb (screen 1280x720x24, no TCP, and the arguments given: "-extension GLX" leaves
    // that one out) and connects to it. False with the reason.
    bool Start(std::chrono::milliseconds timeout, std::string* error, const std::vector<std::string>& arguments = {});
    // ":N", for the DISPLAY of a child.
    const std::string& DisplayName() const { return displayName_; }

    // The viewable top-level window whose _NET_WM_PID is pid, waiting for it; 0 when none came.
    unsigned long WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout);
    // The window's contents; false when it cannot be read (gone, not viewable).
    bool Screenshot(unsigned long window, XServerImage* image);

    // Gives the window the keyboard focus, as clicking into it would.
    void Focus(unsigned long window);
    // Key presses and releases through the XTest extension; keysyms are X keysyms (XK_*).
    void KeyDown(unsigned long keysym);
    void KeyUp(unsigned long keysym);
    // The key pressed and released with the modifiers held around it.
    void PressKey(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});
    // Puts each pair (lower, upper case) of keysyms the keyboard's map lacks on a spare keycode,
    // so that a client typing them (xdotool type) finds them mapped: a letter it must map for
    // itself lives on a keycode it takes back as soon as it typed it, and a program slow to read
    // its event then reads another letter. False when no spare keycode was left.
    bool MapKeysyms(const std::vector<std::pair<unsigned long, unsigned long>>& pairs);

    // What a window manager sends for the close button: WM_PROTOCOLS / WM_DELETE_WINDOW.
    bool RequestClose(unsigned long window);
    // What another client can do to any window (xdotool windowclose): destroy it outright.
    void DestroyWindow(unsigned long window);

private:
    void Stop();
    void Sync();

    pid_t server_ = -1;
    void* display_ = nullptr;  // Display*
    std::string displayName_;
};
