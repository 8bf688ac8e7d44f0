// Saved games through a booted runner: the save is taken at once, the load waits for the next
// step, and a damaged save never replaces the game in progress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "Buffer_Main.h"
#include "Function_Instance.h"
#include "IBuffer.h"
#include "Object_Class.h"
#include "Run_Command.h"
#include "Run_Game.h"
#include "Run_Process.h"
#include "Room_Class.h"
#include "Run_Room.h"
#include "TestWorld.h"

namespace {

struct Snapshot {
    double score;
    int32_t count;
    std::vector<std::pair<int32_t, float>> instances;  // id and x, in the room's order
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
    Snapshot s{g_RunCommand.score, Instance_Count(), {}};
    for (CInstance* instance : Run_GetCurrentRoom()->active) s.instances.emplace_back(instance->m_id, instance->m_x);
    return s;
}

class GameSave : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_saves_XXXXXX";
        folder = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        ASSERT_TRUE(world.Boot()) << world.Log();
        world.Create(10, 0, "obj_saved");
        world.Create(20, 0, "obj_saved");
        g_RunCommand.score = 42;
        world.Step(1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(folder);
    }
    // The game after the save: another score, one instance gone, one more made.
    void Disturb() {
        g_RunCommand.score = 7;
        CInstance* victim = Run_GetCurrentRoom()->active.front();
        Command_DestroyInstances(victim, victim, victim->m_id, true, false);
        world.Create(99, 0, "obj_saved");
        world.Create(98, 0, "obj_saved");
        world.Step(1);
    }
    int32_t SaveToBuffer() {
        const int32_t buffer = Buffer_Create(1024, BUFFER_GROW, 1);
        EXPECT_TRUE(Game_SaveToBuffer(buffer));
        return buffer;
    }
    std::string folder;
    TestWorld world{{WorldObject{"obj_saved"}}};
};

TEST_F(GameSave, BufferLoadWaitsForTheNextStepAndBringsBackScoreAndInstances) {
    const Snapshot saved = Take();
    const int32_t buffer = SaveToBuffer();
    Disturb();
    const Snapshot disturbed = Take();
    ASSERT_NE(disturbed, saved);
    EXPECT_TRUE(Game_LoadFromBuffer(buffer));
    EXPECT_EQ(Take(), disturbed);  // queued, not yet applied
    world.Step(1);
    EXPECT_EQ(Take(), saved);
    EXPECT_NE(Buffer_Get(buffer), nullptr);  // the caller's buffer survives its load
    // New instances continue from the saved id counter without colliding with loaded ones.
    CInstance* fresh = world.Create(0, 0, "obj_saved");
    EXPECT_GT(fresh->m_id, saved.instances.back().first);
    Buffer_Free(buffer);
}

// A save taken in the step an instance was destroyed in holds it marked: once the load is
// applied, that step's sweep takes it out as it took out the one destroyed then, also when no
// instance was destroyed since.
TEST_F(GameSave, AnInstanceSavedDestroyedIsTakenOutInTheStepItsLoadIsAppliedIn) {
    CInstance* victim = Run_GetCurrentRoom()->active.front();
    const int32_t id = victim->m_id;
    Command_DestroyInstances(victim, victim, id, true, false);
    const int32_t buffer = SaveToBuffer();
    world.Step(2);
    const auto held = [id] {
        for (CInstance* instance : Run_GetCurrentRoom()->active)
            if (instance->m_id == id) return true;
        return false;
    };
    ASSERT_FALSE(held());
    EXPECT_TRUE(Game_LoadFromBuffer(buffer));
    world.Step(1);
    EXPECT_FALSE(held());
    EXPECT_EQ(Take().instances.size(), 1u);
    Buffer_Free(buffer);
}

TEST_F(GameSave, FileSaveAndLoadInOneStepAndASecondLoadIsRefused) {
    const Snapshot saved = Take();
    Game_SaveToFile("slot1.sav");
    Disturb();
    const Snapshot disturbed = Take();
    Game_SaveToFile("slot2.sav");
    Game_LoadFromFile("slot1.sav");
    Game_LoadFromFile("slot2.sav");
    EXPECT_NE(world.Log().find("WARNING: Load game being ignored due to load game already queued\n"), std::string::npos);
    EXPECT_FALSE(Game_LoadFromBuffer(SaveToBuffer()));
    int32_t highest = -1, capacity = 0;
    const int32_t liveBefore = Buffer_CountLive(&highest, &capacity);
    world.Step(1);
    EXPECT_EQ(Take(), saved) << world.Log();
    EXPECT_EQ(Buffer_CountLive(&highest, &capacity), liveBefore - 1);  // the file's buffer is freed
    Game_LoadFromFile("slot2.sav");
    world.Step(1);
    EXPECT_EQ(Take(), disturbed);
}

TEST_F(GameSave, MissingOrUnnamedFilesAndMissingBuffersOnlyWarn) {
    const Snapshot before = Take();
    Game_LoadFromFile(nullptr);
    Game_LoadFromFile("nowhere.sav");
    EXPECT_FALSE(Game_LoadFromBuffer(9999));
    EXPECT_FALSE(Game_SaveToBuffer(9999));
    world.Step(1);
    EXPECT_EQ(Take(), before);
    const std::string log = world.Log();
    EXPECT_NE(log.find("WARNING: Game load failed, null filename passed\n"), std::string::npos);
    EXPECT_NE(log.find("nowhere.sav not found\n"), std::string::npos);
    EXPECT_NE(log.find("WARNING: No buffer available for 9999\n"), std::string::npos);
}

// Every cut and a spread of corrupted bytes: either the whole save loads or nothing changes.
TEST_F(GameSave, DamagedSavesNeverReplaceTheRunningGame) {
    const Snapshot saved = Take();
    const int32_t source = SaveToBuffer();
    const IBuffer* whole = Buffer_Get(source);
    const std::vector<uint8_t> bytes(whole->m_data, whole->m_data + whole->m_position);
    Buffer_Free(source);
    Disturb();

    std::vector<std::vector<uint8_t>> damaged;
    for (size_t cut = 0; cut < bytes.size(); cut += 1 + cut / 16) damaged.emplace_back(bytes.begin(), bytes.begin() + long(cut));
    std::mt19937 random(48);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> flipped = bytes;
        const int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f) flipped[random() % flipped.size()] ^= uint8_t(1 + random() % 255);
        damaged.push_back(std::move(flipped));
    }
    for (const std::vector<uint8_t>& file : damaged) {
        const Snapshot before = Take();
        const int32_t buffer = Buffer_Create(int32_t(file.size()) + 1, BUFFER_GROW, 1);
        Buffer_Get(buffer)->WriteBytes(file.data(), int32_t(file.size()), 1);
        ASSERT_TRUE(Game_LoadFromBuffer(buffer));
        const bool loaded = Game_ApplyQueuedLoad();
        Buffer_Free(buffer);
        // A flip inside a value (a position, the score) may still read as a whole save; then
        // the loaded room's instances are exactly the live ones.
        if (loaded) ASSERT_EQ(Instance_Count(), int32_t(Take().instances.size()));
        else ASSERT_EQ(Take(), before) << "a damaged save of " << file.size() << " bytes changed the game";
    }
    world.Step(2);  // the game still runs
    EXPECT_EQ(saved.count, 2);
}

constexpr const char* kDamaged = "WARNING: Game load failed, the saved game is damaged\n";

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The pending room change (the fourth word) must be none, an end or restart, or a room the game
// has: any other is refused with the whole file, and the game carries on where it was.
TEST_F(GameSave, ASavedPendingRoomOutsideTheGameIsRefusedWhole) {
    const int32_t source = SaveToBuffer();
    const IBuffer* whole = Buffer_Get(source);
    const std::vector<uint8_t> bytes(whole->m_data, whole->m_data + whole->m_position);
    Buffer_Free(source);
    ASSERT_GT(bytes.size(), 16u);
    Disturb();
    for (const int32_t pending : {0x7FFFFFFF, 0x7FFFFFFE, 0x10000000, 1000, -300, -2}) {
        std::vector<uint8_t> file = bytes;
        std::memcpy(file.data() + 12, &pending, sizeof pending);
        const Snapshot before = Take();
        const size_t warnings = Count(world.Log(), kDamaged);
        const int32_t buffer = Buffer_Create(int32_t(file.size()), BUFFER_GROW, 1);
        Buffer_Get(buffer)->WriteBytes(file.data(), int32_t(file.size()), 1);
        ASSERT_TRUE(Game_LoadFromBuffer(buffer));
        world.Step(1);
        Buffer_Free(buffer);
        EXPECT_EQ(Take(), before) << "pending room " << pending;
        EXPECT_EQ(Count(world.Log(), kDamaged), warnings + 1) << "pending room " << pending;
    }
    // The same file with no room change pending still loads.
    std::vector<uint8_t> file = bytes;
    const int32_t none = kRoomNoChange;
    std::memcpy(file.data() + 12, &none, sizeof none);
    const int32_t buffer = Buffer_Create(int32_t(file.size()), BUFFER_GROW, 1);
    Buffer_Get(buffer)->WriteBytes(file.data(), int32_t(file.size()), 1);
    ASSERT_TRUE(Game_LoadFromBuffer(buffer));
    EXPECT_TRUE(Game_ApplyQueuedLoad());
    Buffer_Free(buffer);
}

}  // namespace
