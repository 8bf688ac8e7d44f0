// The check that two runs of one recording logged the same frames. On a mismatch it names the
// first turn where the logs part, with both lines, and keeps copies of both runs' frame logs and
// outputs where the failure says: the test's own folder is removed when the test ends.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Frame_Log.h"

namespace frame_log {

// `folder` holds the runs' homes, first/ and second/, each with its frames.txt and output.txt;
// the copies go to keptRoot/<test name>/first and /second.
inline ::testing::AssertionResult SameFrames(const std::string& first, const std::string& second,
                                             const std::filesystem::path& folder,
                                             const std::filesystem::path& keptRoot = std::filesystem::current_path() /
                                                                                     "kept_replays") {
    namespace fs = std::filesystem;
    const std::optional<Parting> parting = FirstParting(first, second);
    if (!parting) return ::testing::AssertionSuccess();

    // A line starts with its loop turn; a log that ended has no line there.
    const std::string& numbered = parting->first.empty() ? parting->second : parting->first;
    const auto shown = [](const std::string& line) { return line.empty() ? std::string("(the log ends)") : line; };
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the replay logged other frames from turn " << numbered.substr(0, numbered.find(' ')) << " (line "
            << parting->line + 1 << ")\n  first:  " << shown(parting->first) << "\n  second: " << shown(parting->second)
            << "\n";

    std::string test = "replay";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : test)
        if (c == '/') c = '_';
    const fs::path kept = fs::absolute(keptRoot / test);
    std::error_code ec;
    fs::remove_all(kept, ec);
    for (const char* run : {"first", "second"}) {
        fs::create_directories(kept / run, ec);
        for (const char* file : {"frames.txt", "output.txt"}) {
            const fs::path to = kept / run / file;
            if (fs::copy_file(folder / run / file, to, fs::copy_options::overwrite_existing, ec))
                failure << "  kept " << to.string() << "\n";
            else
                failure << "  could not keep " << (folder / run / file).string() << ": " << ec.message() << "\n";
        }
    }
    return failure;
}

}  // namespace frame_log
