// tools/run.sh, the README's way to play: with a display it plays in a window until the player
// quits, and only a headless run (no display, TOLVANE_HOST=headless or -headless), which no one
// could quit, ends after 300 frames; TOLVANE_FRAMES decides when given. The script's choice is
// read from its run_frames, sourced into a shell with only the case's environment.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

namespace {

// What run_frames prints for the environment and the program's arguments.
std::string Frames(const std::string& env, const std::string& args) {
    // Sourced only once it is seen to define the choice: a script without it would run whole.
    const std::string script = "\"" TOLVANE_RUN_SCRIPT "\"";
    const std::string command = "env -i PATH=\"$PATH\" " + env + " bash -c 'grep -q \"^run_frames()\" " + script +
                                " && source " + script + " && run_frames " + args + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    return pclose(pipe) == 0 ? out : "failed: " + out;
}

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

}  // namespace
