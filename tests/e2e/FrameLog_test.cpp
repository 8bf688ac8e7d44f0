// Two frame logs of one recording compared: where they part, with both lines, and the runs' logs
// kept for a mismatch to be read after the test's folder is gone.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "Same_Frames.h"
#include "Temp_Folder.h"

namespace {

namespace fs = std::filesystem;

// One row of the FirstParting table. An empty `parting` means the two texts are expected to be
// identical; otherwise it holds the 0-based line index and the text of that line on each side.
struct PartingCase {
    const char* name;
    std::string first, second;
    std::optional<frame_log::Parting> parting;
};

// Has to stay above the case table: objects in one source file are initialised in order of
// definition, and the rows copy this string. Its closing newline matters too, since the last two
// rows are about a log that lacks one.
const std::string kLog = "0 0 aa\n1 0 bb\n2 1 cc\n3 1 dd\n";

const PartingCase kPartingCases[] = {
    {"Alike", kLog, kLog, std::nullopt},
    {"OtherHashMidway", kLog, "0 0 aa\n1 0 bb\n2 1 xx\n3 1 dd\n", frame_log::Parting{2, "2 1 cc", "2 1 xx"}},
    {"OtherRoomAtTheStart", kLog, "0 3 aa\n1 0 bb\n2 1 cc\n3 1 dd\n", frame_log::Parting{0, "0 0 aa", "0 3 aa"}},
    {"SecondEndsSooner", kLog, "0 0 aa\n1 0 bb\n", frame_log::Parting{2, "2 1 cc", ""}},
    {"FirstEndsSooner", "0 0 aa\n", kLog, frame_log::Parting{1, "", "1 0 bb"}},
    {"LastLineCutShort", kLog, "0 0 aa\n1 0 bb\n2 1 cc\n3 1 d", frame_log::Parting{3, "3 1 dd", "3 1 d"}},
    // Alike but for the last newline: the last line is where they part, though it reads alike.
    {"LastNewlineMissing", kLog, "0 0 aa\n1 0 bb\n2 1 cc\n3 1 dd", frame_log::Parting{3, "3 1 dd", "3 1 dd"}},
};

class FrameLogParting : public ::testing::TestWithParam<PartingCase> {};

TEST_P(FrameLogParting, FindsTheFirstLineThatIsNotAlikeWithBothLines) {
    const PartingCase& c = GetParam();
    const std::optional<frame_log::Parting> parting = frame_log::FirstParting(c.first, c.second);
    // Fatal, because the comparisons below dereference both optionals.
    ASSERT_EQ(parting.has_value(), c.parting.has_value());
    if (!parting) return;
    EXPECT_EQ(parting->line, c.parting->line);
    EXPECT_EQ(parting->first, c.parting->first);
    EXPECT_EQ(parting->second, c.parting->second);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Logs, FrameLogParting, ::testing::ValuesIn(kPartingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest still picture of a log, and the check that none outstays the limit.
std::string Log(std::initializer_list<std::tuple<int, int, const char*>> stretches) {
    std::string log;
    // Runs on across stretches, so a stretch starts at the sum of the lengths before it: after {5,
    // 1, "a"}, the next begins at turn 5.
    long long turn = 0;
    for (const auto& [turns, room, hash] : stretches)
        for (int k = 0; k < turns; ++k) log += std::to_string(turn++) + " " + std::to_string(room) + " " + hash + "\n";
    return log;
}

struct StillCase {
    const char* name;
    std::string log;
    // The empty log leaves StillRun at its defaults: from -1, no turns, room -1.
    long long from, turns;
    int room;
    bool keepsChanging;
};

// Of equally long stretches the first wins, as LongestStill replaces its result only on a strictly
// greater count: SamePictureAgainLater has 200 turns at 0 and again at 201, and expects 0. In
// FrozenAcrossARoomChange the two "f" stretches join to 200 + 200 = 400 turns from turn 10, with
// the room it began in, 65.
const StillCase kStillCases[] = {
    {"Empty", "", -1, 0, -1, true},
    {"EveryFrameNew", Log({{1, 0, "a"}, {1, 0, "b"}, {1, 0, "c"}}), 0, 1, 0, true},
    {"HeldUpToTheLimit", Log({{5, 1, "a"}, {frame_log::kMaxStillTurns, 1, "b"}, {3, 1, "c"}}), 5,
     frame_log::kMaxStillTurns, 1, true},
    {"HeldPastTheLimit", Log({{5, 1, "a"}, {frame_log::kMaxStillTurns + 1, 1, "b"}}), 5, frame_log::kMaxStillTurns + 1,
     1, false},
    // The level's last picture held on through the map: one stretch, counted from the level.
    {"FrozenAcrossARoomChange", Log({{10, 65, "a"}, {200, 65, "f"}, {200, 46, "f"}, {4, 46, "m"}}), 10, 400, 65, false},
    // Two stretches of one picture with another between are two stretches.
    {"SamePictureAgainLater", Log({{200, 2, "t"}, {1, 2, "u"}, {200, 2, "t"}}), 0, 200, 2, true},
};

class FrameLogStill : public ::testing::TestWithParam<StillCase> {};

TEST_P(FrameLogStill, FindsTheLongestStretchOfOnePictureAndFailsPastTheLimit) {
    const StillCase& c = GetParam();
    const frame_log::StillRun still = frame_log::LongestStill(c.log);
    EXPECT_EQ(still.from, c.from);
    EXPECT_EQ(still.turns, c.turns);
    EXPECT_EQ(still.room, c.room);
    // The limit itself still passes: 300 turns are accepted, 301 are not. The result is compared
    // as a value, so a froze verdict is what some rows expect and does not fail them.
    EXPECT_EQ(bool(frame_log::KeepsChanging(c.log)), c.keepsChanging);
}

INSTANTIATE_TEST_SUITE_P(Logs, FrameLogStill, ::testing::ValuesIn(kStillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs' homes as the replay tests leave them.
class SameFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path the run folders would resolve against the working directory; a fatal
        // failure here keeps the test body from running.
        ASSERT_FALSE(runs_.path.empty());
        ASSERT_FALSE(kept_.path.empty());
    }
    // Each stream is a temporary that closes at the end of its statement, so both files are fully
    // written on return. Binary mode keeps the newlines as given.
    void WriteRun(const char* run, const std::string& frames, const std::string& output) {
        fs::create_directories(runs_.path / run);
        std::ofstream(runs_.path / run / "frames.txt", std::ios::binary) << frames;
        std::ofstream(runs_.path / run / "output.txt", std::ios::binary) << output;
    }

    TempFolder runs_{"tolvane_same_frames_runs"};
    TempFolder kept_{"tolvane_same_frames_kept"};
};

TEST_F(SameFramesTest, AlikeLogsPassAndKeepNothing) {
    // The outputs differ on purpose: the pass below shows that equal frame logs are enough.
    WriteRun("first", kLog, "one");
    WriteRun("second", kLog, "two");
    EXPECT_TRUE(frame_log::SameFrames(kLog, kLog, runs_.path, kept_.path));
    EXPECT_TRUE(fs::is_empty(kept_.path));
}

TEST_F(SameFramesTest, AMismatchNamesTheTurnAndBothLinesAndKeepsBothRunsWhereItSays) {
    const std::string other = "0 0 aa\n1 0 bb\n2 1 xx\n3 1 dd\n";
    WriteRun("first", kLog, "first output");
    WriteRun("second", other, "second output");
    const ::testing::AssertionResult result = frame_log::SameFrames(kLog, other, runs_.path, kept_.path);
    // Fatal, since the message and the kept files checked below belong to a mismatch.
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("from turn 2 (line 3)"), std::string::npos) << message;
    EXPECT_NE(message.find("first:  2 1 cc\n"), std::string::npos) << message;
    EXPECT_NE(message.find("second: 2 1 xx\n"), std::string::npos) << message;

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The kept copies are expected in a folder named after the running test, suite and name joined
    // by a dot.
    const fs::path kept = kept_.path / (std::string(info->test_suite_name()) + "." + info->name());
    const struct {
        const char* file;
        std::string content;
    } expected[] = {{"first/frames.txt", kLog},
                    {"second/frames.txt", other},
                    {"first/output.txt", "first output"},
                    {"second/output.txt", "second output"}};
    for (const auto& e : expected) {
        // ReadFile gives an empty string for a file it cannot open, and no expected content is
        // empty, so a match also proves the copy exists.
        EXPECT_EQ(frame_log::ReadFile(kept / e.file), e.content) << e.file;
        EXPECT_NE(message.find("kept " + (kept / e.file).string() + "\n"), std::string::npos) << message;
    }
}

}  // namespace
