// tools/run.sh, the README's way to play: with a display it plays in a window until the player
// quits, and only a headless run (no display, TOLVANE_HOST=headless or -headless), which no one
// could quit, ends after 300 frames; TOLVANE_FRAMES decides when given; and it says what it does.
// The script's choice is read from its run_frames and run_says, sourced into a shell with only
// the case's environment.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

namespace {

// What the script's function prints, called with `args` in the environment.
std::string Sourced(const std::string& function, const std::string& env, const std::string& args) {
    // Sourced only once it is seen to define the function: a script without it would run whole.
    const std::string script = "\"" TOLVANE_RUN_SCRIPT "\"";
    const std::string command = "env -i PATH=\"$PATH\" " + env + " bash -c 'grep -q \"^" + function + "()\" " + script +
                                " && source " + script + " && " + function + " " + args + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    return pclose(pipe) == 0 ? out : "failed: " + out;
}

// What run_frames prints for the environment and the program's arguments.
std::string Frames(const std::string& env, const std::string& args) { return Sourced("run_frames", env, args); }

TEST(RunScript, PlaysInAWindowUntilTheQuitAndHeadlessForAFewFrames) {
    struct Case {
        const char* name;
        const char* env;
        const char* args;
        const char* frames;  // "" for no limit
    };
    const Case cases[] = {
        {"a display", "DISPLAY=:5", "", ""},
        {"a Wayland display", "WAYLAND_DISPLAY=wayland-0", "", ""},
        {"a display and the window host asked for", "DISPLAY=:5 TOLVANE_HOST=sdl", "", ""},
        {"no display", "", "", "300"},
        {"a display but the headless host asked for", "DISPLAY=:5 TOLVANE_HOST=headless", "", "300"},
        {"a display but -headless", "DISPLAY=:5", "-headless", "300"},
        {"a display and a frame count", "DISPLAY=:5 TOLVANE_FRAMES=40", "", "40"},
        {"no display and no limit asked for", "TOLVANE_FRAMES=-1", "", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Frames(c.env, c.args), std::string(c.frames) + "\n");
    }
}

// What the last phase says it does, as the program then does it: -headless prepares the game and
// plays no frame, whatever the frame limit; otherwise the frames chosen, or a window.
TEST(RunScript, SaysWhatTheRunDoes) {
    struct Case {
        const char* name;
        const char* args;  // the frames run_frames chose, then the program's arguments
        const char* says;
    };
    const Case cases[] = {
        {"-headless", "300 -headless", "preparing build/game/data.win (the program's -headless plays no frame and ends)"},
        {"-headless among others", "\"\" -noaudio -headless", "preparing build/game/data.win (the program's -headless plays no frame and ends)"},
        {"a frame limit", "300", "playing build/game/data.win for 300 frames"},
        {"a window", "\"\"", "playing build/game/data.win in a window until you quit (close the window, or Exit on the title)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sourced("run_says", "", c.args), std::string("run.sh: [3/3] ") + c.says + "\n");
    }
}

}  // namespace
