// The shipped game booted in a benchmark's own process and played to the first world map as the
// recorded paths reach it now: a new game's slot in a save area of the process's own, continued
// from the title by the program's own playback (a new game itself opens with the story).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CommandLine.h"
#include "IO_InputRecorder.h"
#include "Path_Recording.h"
#include "Slot_Map.h"

namespace map_start {

// The process's folder: the save area and the playback file; removed at exit. Empty when it could
// not be made. Never destroyed: the exit handler that removes it runs after a static's destructor.
inline const std::filesystem::path& Folder() {
    static const std::filesystem::path* folder = [] {
        char pattern[] = "/tmp/tolvane_mapstart_XXXXXX";
        auto* made = new std::filesystem::path(mkdtemp(pattern) ? pattern : "");
        if (!made->empty())
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(Folder(), ignored);
            });
        return made;
    }();
    return *folder;
}

inline std::string& PlaybackFile() {
    static std::string file;
    return file;
}

// Before the world is made: the save area holds a new game's slot, and the keys to the map are
// written for `turns` loop turns (none held past the title). False, with the reason, when not.
inline bool NewGamesSaveArea(int turns, std::string* why) {
    const std::filesystem::path& folder = Folder();
    if (folder.empty() || !slot_map::WriteSlot(folder / "data" / "Tolvane")) {
        *why = "no save area for a new game's slot";
        return false;
    }
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    PlaybackFile() = (folder / "to_the_map.rec").string();
    const std::string records = path_recording::Recording(path_recording::ContinueToTheMap(), turns);
    if (!std::ofstream(PlaybackFile(), std::ios::binary).write(records.data(), std::streamsize(records.size()))) {
        *why = "no playback file for the way to the map";
        return false;
    }
    return true;
}

// The playback set up before the game starts (TestWorld::BeforeStart), as -playback does it.
inline void PlaybackToTheMap() {
    g_Switches.inputPlayback = true;
    g_Switches.playbackFile = PlaybackFile();
}

// Once on the map: the keys a benchmark posts are the game's again.
inline void PlaybackOff() {
    InputRaw_Close();
    g_Switches.inputPlayback = false;
}

}  // namespace map_start
