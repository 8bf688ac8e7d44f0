/*
 * Runs a private Xvfb display for the tests and plays the user on it through Xlib and XTest:
 * finding a program's window, capturing its pixels, typing and closing. Start launches the server
 * as a child process, learns its display number through a pipe and connects; Stop undoes both and
 * also serves as the cleanup for a Start that fails partway. The connection and the child's
 * process id are the state the other methods rest on, so Start comes first. Input methods end in
 * Sync, so the server has handled a request before the caller goes on.
 */
#include "XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

Display* Dpy(void* display) { return static_cast<Display*>(display); }

// A window may go away between listing it and reading it; that is an answer, not a fault.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
XErrorHandler s_previousHandler = nullptr;

// Walks PATH entry by entry: for "/usr/bin:/bin" it tries /usr/bin/Xvfb, then /bin/Xvfb. An empty
// entry is skipped, and an unset PATH finds nothing.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// Reads the display number Xvfb writes once it accepts connections; false on end of output or
// when the time is up.
bool ReadDisplayNumber(int fd, Clock::time_point deadline, std::string* number) {
    char c = 0;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The wait is at least 1 ms: a remainder rounded down to 0 would make the loop spin, and a
        // negative one would make poll wait without limit.
        if (poll(&p, 1, int(std::max<long>(left.count(), 1))) <= 0) continue;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0) return false;
        if (c == '\n') return !number->empty();
        *number += c;
    }
    return false;
}

// Returns -1 when the property is missing or has another type, format or length, which matches no
// real process id.
long WindowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// Scales the masked bits to 0..255, whatever the channel's width. With mask 0xF800 the shift is 11
// and top is 31, so a value of 31 gives 255 and 16 gives 131.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long value = (pixel & mask) >> shift, top = mask >> shift;
    return uint8_t(value * 255 / top);
}

}  // namespace

// Counts pixels with any colour above zero; alpha is left out because Screenshot sets it to 255
// even on black.
size_t XServerImage::LitPixels() const {
    size_t lit = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] | rgba[i + 1] | rgba[i + 2]) ++lit;
    return lit;
}

XServer::~XServer() { Stop(); }

bool XServer::XvfbInstalled() { return OnPath("Xvfb"); }

bool XServer::Start(std::chrono::milliseconds timeout, std::string* error, const std::vector<std::string>& arguments) {
    Stop();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = "no pipe for Xvfb's display number";
        return false;
    }
    // Everything the child needs is made before the fork: after it only exec-safe calls.
    const std::string fd = std::to_string(fds[1]);
    // The array only borrows its strings, so fd and the caller's arguments must outlive the fork.
    // The caller's come last, after the fixed ones.
    std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    server_ = fork();
    if (server_ == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        // pipe2 marked both ends close-on-exec; clearing the flag here lets just the write end
        // survive into Xvfb.
        fcntl(fds[1], F_SETFD, 0);  // the display number goes out through it
        execvp("Xvfb", const_cast<char* const*>(argv.data()));
        // Reached only if exec failed. _exit skips the exit handlers and stream flushes the child
        // copied from the test process.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early gives end of output at once, and
    // ReadDisplayNumber need not wait out the timeout.
    close(fds[1]);
    if (server_ < 0) {
        close(fds[0]);
        *error = "fork failed";
        return false;
    }
    std::string number;
    const bool ready = ReadDisplayNumber(fds[0], Clock::now() + timeout, &number);
    close(fds[0]);
    if (!ready) {
        *error = "Xvfb did not report a display within the time allowed";
        Stop();
        return false;
    }
    displayName_ = ":" + number;
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_) s_previousHandler = XSetErrorHandler(IgnoreXError);
    int event = 0, errorBase = 0, major = 0, minor = 0;
    // The message is built before Stop, which clears both display_ and displayName_.
    if (!display_ || !XTestQueryExtension(Dpy(display_), &event, &errorBase, &major, &minor)) {
        *error = display_ ? "the X server has no XTest extension" : "cannot connect to " + displayName_;
        Stop();
        return false;
    }
    return true;
}

void XServer::Stop() {
    if (display_) {
        XCloseDisplay(Dpy(display_));
        // Restored after the close, so errors that arrive while closing are still ignored.
        XSetErrorHandler(s_previousHandler);
    }
    display_ = nullptr;
    // The test matters: kill with -1 would signal every process the user may signal, and with 0
    // the whole process group.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int status = 0;
        // WNOHANG gives 0 while the child still runs; any other result ends the wait. After five
        // seconds SIGKILL follows, and the blocking waitpid reaps the child so no zombie stays.
        while (waitpid(server_, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                kill(server_, SIGKILL);
                waitpid(server_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    server_ = -1;
    displayName_.clear();
}

void XServer::Sync() { XSync(Dpy(display_), False); }

// Polls the root's direct children every 50 ms for a viewable window carrying the pid; 0 means
// none came in time. The check comes before the clock, so even a zero timeout looks once.
unsigned long XServer::WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout) {
    if (!display_) return 0;
    Display* display = Dpy(display_);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const auto deadline = Clock::now() + timeout;
    do {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                    WindowPid(display, children[i], pidAtom) == long(pid))
                    found = children[i];
            }
            if (children) XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    return 0;
}

bool XServer::Screenshot(unsigned long window, XServerImage* image) {
    if (!display_) return false;
    Display* display = Dpy(display_);
    XWindowAttributes attributes{};
    // XGetImage fails on a window that is not viewable, so that is ruled out first.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* shot = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                             ZPixmap);
    if (!shot) return false;
    image->width = attributes.width;
    image->height = attributes.height;
    image->rgba.resize(size_t(image->width) * size_t(image->height) * 4);
    uint8_t* out = image->rgba.data();
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x, out += 4) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            out[0] = Channel(pixel, shot->red_mask);
            out[1] = Channel(pixel, shot->green_mask);
            out[2] = Channel(pixel, shot->blue_mask);
            out[3] = 255;
        }
    XDestroyImage(shot);
    return true;
}

void XServer::Focus(unsigned long window) {
    if (!display_) return;
    XRaiseWindow(Dpy(display_), window);
    XSetInputFocus(Dpy(display_), window, RevertToPointerRoot, CurrentTime);
    Sync();
}

void XServer::KeyDown(unsigned long keysym) {
    if (!display_) return;
    XTestFakeKeyEvent(Dpy(display_), XKeysymToKeycode(Dpy(display_), keysym), True, CurrentTime);
    Sync();
}

void XServer::KeyUp(unsigned long keysym) {
    if (!display_) return;
    XTestFakeKeyEvent(Dpy(display_), XKeysymToKeycode(Dpy(display_), keysym), False, CurrentTime);
    Sync();
}

bool XServer::MapKeysyms(const std::vector<std::pair<unsigned long, unsigned long>>& pairs) {
    Display* d = Dpy(display_);
    int low = 0, high = 0;
    XDisplayKeycodes(d, &low, &high);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &perCode);
    if (!map) return false;
    int spare = high;
    // The mapping is one flat array with perCode keysyms for each keycode, starting at low; a
    // keycode is free when all its entries are NoSymbol.
    const auto empty = [&](int code) {
        for (int i = 0; i < perCode; ++i)
            if (map[(code - low) * perCode + i] != NoSymbol) return false;
        return true;
    };
    bool placed = true;
    for (const auto& [lower, upper] : pairs) {
        // A keysym that already has a keycode keeps it and uses up no spare one.
        if (XKeysymToKeycode(d, KeySym(lower)) != 0) continue;
        while (spare >= low && !empty(spare)) --spare;
        if (spare < low) {
            placed = false;
            break;
        }
        // The first entry is what the key gives alone, the second what it gives with Shift.
        KeySym both[2] = {KeySym(lower), KeySym(upper)};
        XChangeKeyboardMapping(d, spare, 2, both, 1);
        // The local copy is not fetched again, so it must be marked or the next pair would land on
        // the same keycode.
        map[(spare - low) * perCode] = KeySym(lower);  // taken
    }
    XFree(map);
    Sync();
    return placed;
}

// Modifiers go down in the given order and come up in reverse, so they enclose the key as a
// typist's would.
void XServer::PressKey(unsigned long keysym, const std::vector<unsigned long>& modifiers) {
    for (unsigned long modifier : modifiers) KeyDown(modifier);
    KeyDown(keysym);
    KeyUp(keysym);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) KeyUp(*it);
}

// True means the request was sent, not that the window has closed; the program decides what to do
// with it.
bool XServer::RequestClose(unsigned long window) {
    if (!display_) return false;
    Display* display = Dpy(display_);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // A window manager only sends it to a window that takes part in the protocol.
    Atom* offered = nullptr;
    int count = 0;
    bool takesPart = false;
    if (XGetWMProtocols(display, window, &offered, &count)) {
        for (int i = 0; i < count; ++i) takesPart = takesPart || offered[i] == deleteWindow;
        XFree(offered);
    }
    if (!takesPart) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    Sync();
    return true;
}

// Unlike RequestClose, this removes the window on the server without asking its program.
void XServer::DestroyWindow(unsigned long window) {
    if (!display_) return;
    XDestroyWindow(Dpy(display_), window);
    Sync();
}
