// Two runs of the real program side by side from one recorded input, each headless and
// unthrottled in a home of its own with autosave on (and, when given, a save slot to start
// from), logging each loop turn's room and frame hash (TOLVANE_FRAME_LOG). Nobody reads their
// pixels: both draw on the recording device, so the logs can match turn by turn.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "Frame_Log.h"
#include "Program_Child.h"
#include "Slot_Map.h"

namespace recorded_runs {

struct Run {
    std::string frames;  // empty when the run did not end well
    std::string output;
};

struct Runs {
    Run first, second;
};

// The homes are `folder`/first and `folder`/second; the slot, when given, is their first save slot.
inline Runs RunTwice(const std::filesystem::path& folder, const std::string& records, int turns,
                     std::chrono::seconds timeout, const std::filesystem::path& slot = {}) {
    namespace fs = std::filesystem;
    const fs::path recording = folder / "input.rec";
    std::ofstream(recording, std::ios::binary).write(records.data(), std::streamsize(records.size()));
    const auto start = [&](const std::string& name) {
        const fs::path home = folder / name, saves = home / "data" / "Tolvane";
        fs::create_directories(saves);
        slot_map::WriteAutosaveSettings(saves);
        std::error_code ec;
        if (!slot.empty()) fs::copy_file(slot, saves / "ZPLSave1.sav", ec);
        return program_child::Start(home, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA, "-playback", recording.string()},
                                    {"TOLVANE_FRAMES=" + std::to_string(turns),
                                     "TOLVANE_FRAME_LOG=" + (home / "frames.txt").string(), program_child::kNoPixels});
    };
    const pid_t firstRun = start("first"), secondRun = start("second");
    const auto finish = [&](pid_t pid, const std::string& name) {
        const bool ended = program_child::Finish(pid, timeout);
        return Run{ended ? frame_log::ReadFile(folder / name / "frames.txt") : std::string(),
                   frame_log::ReadFile(folder / name / "output.txt")};
    };
    Runs runs;
    runs.first = finish(firstRun, "first");
    runs.second = finish(secondRun, "second");
    return runs;
}

}  // namespace recorded_runs
