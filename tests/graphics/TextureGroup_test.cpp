// Texture groups and the load manager on the recording device: external page names, group
// status while loading, cancel and retry, missing and corrupt pages, the TGIN chunk, and pages
// read and decoded on real job workers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CaptureConsole.h"
#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "GameChunks.h"
#include "Graphics_ImageLoad.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Image_Decode.h"
#include "ImageWriter.h"
#include "JobManager.h"
#include "MemoryManager.h"
#include "ReplacedNeed.h"

namespace {

// The files beside the game, as the manager's reader sees them (read on workers).
std::mutex g_filesLock;
// Keyed by the exact name the reader is asked for, such as gfx/ui_0.png for a group page or
// sheet.png for a sprite image. Jobs on worker threads look names up while a test may be adding
// some, so the two sides share g_filesLock.
std::map<std::string, std::vector<uint8_t>> g_files;

// Copies the file into a block from MemoryManager_Alloc, so the caller gets memory independent of
// the map and a later PutFile cannot change it. The extra byte keeps the request above zero even
// for an empty file. A missing name gives null and leaves *size untouched.
uint8_t* ReadTestFile(const char* name, int32_t* size) {
    std::lock_guard<std::mutex> guard(g_filesLock);
    auto it = g_files.find(name);
    if (it == g_files.end()) return nullptr;
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(it->second.size() + 1, __FILE__, __LINE__, true));
    std::memcpy(block, it->second.data(), it->second.size());
    *size = int32_t(it->second.size());
    return block;
}

// Jobs held until the test runs them: work caught "in flight".
std::deque<std::pair<void (*)(void*), void*>> g_held;
// Stands in for the manager's job queue: it reports the job as accepted but runs nothing, so a
// load stays in its reading state until RunHeld.
bool HoldJob(void (*work)(void*), void* argument) {
    g_held.emplace_back(work, argument);
    return true;
}
// The same for image decodes. Both kinds go into one deque, so RunHeld runs them in the order they
// were queued, whichever side queued them. Each job gets the same non-zero return value, 1.
int64_t HoldImageJob(ImageJobWork work, void* record, int64_t) {
    g_held.emplace_back(work, record);
    return 1;
}
// Takes each entry out of the deque before calling it, so a job may queue another one while it
// runs. Such a job is run in this same call, because the loop ends only when the deque is empty.
void RunHeld() {
    while (!g_held.empty()) {
        auto [work, argument] = g_held.front();
        g_held.pop_front();
        work(argument);
    }
}

// Three real job workers for the manager, as the program has them.
struct Workers {
    // The fixture's SetUp has already created the manager once. It is created again here, after
    // g_JobManager points at started workers, and the file reader is then set again on it.
    Workers() {
        jobs.Init(3);
        jobs.StartThreads();
        g_JobManager = &jobs;
        TextureLoadManager_Create();
        TextureLoadManager_SetFileReader(ReadTestFile);
    }
    // Runs at the end of the test body, before the fixture's TearDown, so a test must finish or
    // drop its loads first, as the two users do with Reset and Shutdown. The threads stop before
    // the global pointer is cleared, so no worker is left running when jobs is destroyed.
    ~Workers() {
        jobs.StopThreads();
        g_JobManager = nullptr;
        Image_SetJobQueue(nullptr);
    }
    // g_JobManager points at this member, so the Workers object has to stay in place for as long
    // as jobs may be queued.
    JobManager jobs;
};

// Runs the manager against the Recording backend and the in-memory files. By default no job is
// held; a test that wants to see the states in between installs HoldJob and HoldImageJob itself.
// ImageLoadTest builds on the same setup.
class TextureGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        // A failure here leaves SetUp at once and the test body is skipped, but TearDown still
        // runs, so it has to cope with a device that was never made.
        ASSERT_TRUE(GR_D3D_Init(nullptr, 16, 16, 0));
        TextureLoadManager_Create();
        TextureLoadManager_SetFileReader(ReadTestFile);
        std::lock_guard<std::mutex> guard(g_filesLock);
        g_files.clear();
    }
    void TearDown() override {
        // Held jobs carry raw pointers to load records, so they run before the reset. The deque is
        // global: a job left in it would be run by the next test, with an argument from this one.
        RunHeld();
        TextureLoadManager_Reset();
        TextureLoadManager_SetFileReader(nullptr);
        TextureLoadManager_SetJobQueue(nullptr);
        Image_SetJobQueue(nullptr);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // Replaces a file of the same name, which is how a test swaps the good page written by Group
    // for a damaged one.
    static void PutFile(const std::string& name, std::vector<uint8_t> bytes) {
        std::lock_guard<std::mutex> guard(g_filesLock);
        g_files[name] = std::move(bytes);
    }
    // Opaque green, a value that reads the same whether red or blue comes first in the pixel.
    static std::vector<uint8_t> Png(int w, int h) {
        return datafile::encode_png(std::vector<uint32_t>(size_t(w) * size_t(h), 0xFF00FF00u), w, h);
    }
    // A dynamic group of n external pages, each file present unless listed as missing.
    int32_t Group(const char* name, int n, const char* directory = "gfx", int32_t loadType = 1) {
        // A loadType of 1 makes the group dynamic, and 0 makes it a default group that cannot be
        // unloaded.
        TextureGroup g;
        g.name = name, g.directory = directory, g.extension = ".png", g.loadType = loadType;
        for (int i = 0; i < n; ++i) g.pages.push_back(GR_TexturePage_CreateListed(nullptr, 0, false, 8, 8));
        const int32_t index = TextureGroup_Add(g);
        // The group must be added first, since a page's file name comes from its group and its
        // place in it. Each file is 8 + i pixels wide although every page is listed as 8 x 8, so a
        // page's width after loading tells whether the size came from the file.
        for (int i = 0; i < n; ++i) PutFile(TextureGroup_PageFileName(g.pages[size_t(i)]), Png(8 + i, 8));
        return index;
    }
    // Looks the group up afresh on each call. The group must exist and i must be below its page
    // count, as neither is checked.
    static int32_t Page(int32_t group, int i) { return TextureGroup_Get(group)->pages[size_t(i)]; }
    ConsoleCapture console;
};

// The number in the name is the page's place in its group, not its page number: the fourth page of
// ui is gfx/ui_3.png. An empty directory adds no slash. A page in no group is named by its page
// number, with another extension.
TEST_F(TextureGroupTest, ExternalPagesAreNamedByGroupDirectoryAndIndex) {
    const int32_t withDir = Group("ui", 4), plain = Group("hud", 2, "");
    EXPECT_EQ(TextureGroup_PageFileName(Page(withDir, 3)), "gfx/ui_3.png");
    EXPECT_EQ(TextureGroup_PageFileName(Page(plain, 1)), "hud_1.png");
    const int32_t loose = GR_TexturePage_CreateListed(nullptr, 0, false, 8, 8);
    EXPECT_EQ(TextureGroup_PageFileName(loose), "texture_" + std::to_string(GR_Texture_GetValid(loose)->pageNumber) + ".qbtex");
}

// With the last argument false the whole load is finished when the call returns, without an
// Update. Unloading frees the device objects but keeps the page records, so Page still works
// afterwards. An index with no group gives its own status rather than unloaded.
TEST_F(TextureGroupTest, ASynchronousLoadFetchesEveryPageAndUnloadReturnsToUnloaded) {
    const int32_t g = Group("ui", 3);
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_UNLOADED);
    EXPECT_TRUE(TextureLoadManager_LoadGroup(g, true, false));
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_FETCHED);
    EXPECT_EQ(GR_Texture_GetValid(Page(g, 2))->width, 10);  // the file's size, not the listed one
    EXPECT_TRUE(TextureLoadManager_UnloadGroup(g));
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_UNLOADED);
    EXPECT_FALSE(GR_Texture_OwnsObject(Page(g, 0)));
    EXPECT_EQ(GR_TextureGroup_GetStatus(99), TEXGROUP_UNKNOWN);
}

// Holding both queues shows who moves a page on: the jobs themselves mark a read as complete,
// while Update starts the reads, queues the decodes and makes the objects. The group counts as
// loading from the request until the last page is done.
TEST_F(TextureGroupTest, AnAsynchronousLoadMovesThroughLoadingOnceAndOnlyOnce) {
    TextureLoadManager_SetJobQueue(HoldJob);
    Image_SetJobQueue(HoldImageJob);
    const int32_t g = Group("ui", 2);
    EXPECT_TRUE(TextureLoadManager_LoadGroup(g, true, true));
    EXPECT_FALSE(TextureLoadManager_LoadGroup(g, true, true));  // already pending: no second request
    EXPECT_EQ(TextureLoadManager_PendingGroupRequests(), 1);
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_LOADING);
    TextureLoadManager_Update();  // new -> reading (the reads are held)
    EXPECT_EQ(TextureLoadManager_PageLoadState(Page(g, 0)), PAGELOAD_READING);
    RunHeld();                    // reads complete
    EXPECT_EQ(TextureLoadManager_PageLoadState(Page(g, 0)), PAGELOAD_START_DECODE);
    TextureLoadManager_Update();  // decodes queued
    EXPECT_EQ(TextureLoadManager_PageLoadState(Page(g, 0)), PAGELOAD_DECODING);
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_LOADING);
    RunHeld();                    // decodes complete
    // Decoded pixels become an object only in Update. Two pages fit into one update, and the
    // further ones leave room for the group request to be closed.
    for (int i = 0; i < 3; ++i) TextureLoadManager_Update();
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_FETCHED);
    EXPECT_EQ(TextureLoadManager_PendingPageLoads(), 0);
    EXPECT_EQ(TextureLoadManager_PendingGroupRequests(), 0);
}

// The first round of update and RunHeld reads the files and the second decodes them, so all five
// pages wait for their objects together. Each update then makes at most two: 2, 2 + 2 = 4, and the
// last one makes 5.
TEST_F(TextureGroupTest, PagesDecodedTogetherAreMadeIntoObjectsTwoPerFrame) {
    TextureLoadManager_SetJobQueue(HoldJob);
    Image_SetJobQueue(HoldImageJob);
    const int32_t g = Group("ui", 5);
    ASSERT_TRUE(TextureLoadManager_LoadGroup(g, true, true));
    TextureLoadManager_Update();
    RunHeld();
    TextureLoadManager_Update();
    RunHeld();  // all five decoded at once
    const int expected[] = {2, 4, 5};
    for (int made : expected) {
        TextureLoadManager_Update();
        int owned = 0;
        for (int i = 0; i < 5; ++i) owned += GR_Texture_OwnsObject(Page(g, i)) ? 1 : 0;
        EXPECT_EQ(owned, made);
    }
}

// The held decodes still point at their load records when the group is unloaded. The records must
// therefore outlive the cancel until the jobs have run, and only later updates may drop them. The
// decoded result must not become an object.
TEST_F(TextureGroupTest, UnloadingWhileDecodingCancelsAndLeavesRecordsWithoutObjects) {
    TextureLoadManager_SetJobQueue(HoldJob);
    Image_SetJobQueue(HoldImageJob);
    const int32_t g = Group("ui", 2);
    ASSERT_TRUE(TextureLoadManager_LoadGroup(g, true, true));
    TextureLoadManager_Update();
    RunHeld();
    TextureLoadManager_Update();
    ASSERT_EQ(TextureLoadManager_PageLoadState(Page(g, 1)), PAGELOAD_DECODING);
    EXPECT_TRUE(TextureLoadManager_UnloadGroup(g));
    RunHeld();
    for (int i = 0; i < 3; ++i) TextureLoadManager_Update();
    EXPECT_EQ(TextureLoadManager_PendingPageLoads(), 0);
    EXPECT_EQ(TextureLoadManager_PendingGroupRequests(), 0);
    EXPECT_FALSE(GR_Texture_OwnsObject(Page(g, 0)));
    EXPECT_FALSE(GR_Texture_OwnsObject(Page(g, 1)));
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_UNLOADED);
}

TEST_F(TextureGroupTest, AMissingPageFailsTheGroupAndIsTriedAgainOnItsNextUse) {
    const int32_t g = Group("ui", 2);
    const std::string missing = TextureGroup_PageFileName(Page(g, 1));
    // Kept as a copy, so that the very same file can be put back after the failed load.
    const std::vector<uint8_t> bytes = g_files[missing];
    {
        std::lock_guard<std::mutex> guard(g_filesLock);
        g_files.erase(missing);
    }
    // One missing page is enough to fail the load: the group is marked failed and reads as
    // unloaded, and the page itself carries loadError -1.
    EXPECT_FALSE(TextureLoadManager_LoadGroup(g, true, false));
    EXPECT_TRUE(TextureGroup_Get(g)->failed);
    EXPECT_EQ(GR_Texture_GetValid(Page(g, 1))->loadError, -1);
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_UNLOADED);
    PutFile(missing, bytes);
    // The earlier error does not block the page. Using it again reads the file anew, and success
    // also clears the group's failed mark.
    EXPECT_TRUE(GR_Texture_EnsureLoaded(Page(g, 1), false, false, true, true));
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_FETCHED);
    EXPECT_FALSE(TextureGroup_Get(g)->failed);
}

// The same junk goes through the synchronous and the asynchronous path, which must end alike. The
// third case has a valid PNG signature and announces a 13-byte IHDR but holds only one byte of it,
// so a check of the signature alone would let it through.
TEST_F(TextureGroupTest, CorruptPagesEndAsFailedWithoutAnObject) {
    const struct {
        bool async;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {false, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {true, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {true, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0xFF}},  // cut short
    };
    // Goes up when the group is named, so the messages below count from 1: the first case reports
    // 1.
    int n = 0;
    for (const auto& c : cases) {
        const int32_t g = Group(("bad" + std::to_string(n++)).c_str(), 1);
        PutFile(TextureGroup_PageFileName(Page(g, 0)), c.bytes);
        TextureLoadManager_LoadGroup(g, true, c.async);
        // A page passes through reading, decoding and object making, one step per update at the
        // slowest seen with held jobs, so eight updates are ample. The synchronous case needs none
        // of them.
        for (int i = 0; i < 8; ++i) TextureLoadManager_Update();
        EXPECT_FALSE(GR_Texture_OwnsObject(Page(g, 0))) << n;
        EXPECT_EQ(GR_Texture_GetValid(Page(g, 0))->loadError, -1) << n;
        EXPECT_TRUE(TextureGroup_Get(g)->failed) << n;
        EXPECT_EQ(TextureLoadManager_PendingGroupRequests(), 0) << n;
    }
}

// Asking to load a default group still returns true, with a console message, since its pages are
// there from the start. Unloading one is refused with false, and so is loading an index that has
// no group.
TEST_F(TextureGroupTest, DefaultGroupsAreLoadedFromTheStartAndCannotBeUnloaded) {
    const int32_t g = Group("main", 1, "", 0);
    EXPECT_TRUE(TextureLoadManager_LoadGroup(g, true, true));
    EXPECT_NE(console.Text().find("Only dynamic groups can be loaded with texturegroup_load() - \"main\" is of type Default"),
              std::string::npos);
    EXPECT_FALSE(TextureLoadManager_UnloadGroup(g));
    EXPECT_NE(console.Text().find("Texture group main is in WAD and can't be unloaded"), std::string::npos);
    EXPECT_FALSE(TextureLoadManager_LoadGroup(7, true, true));
}

// The two EnsureLoaded calls differ only in the third argument, which forces the load. With
// loading on demand switched off, the unforced call returns false and leaves the group unloaded.
TEST_F(TextureGroupTest, WithoutLoadOnDemandOnlyForcedUsesLoadAPage) {
    const int32_t g = Group("ui", 1);
    TextureLoadManager_SetLoadOnDemand(false);
    EXPECT_FALSE(GR_Texture_EnsureLoaded(Page(g, 0), false, false, true, true));
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_UNLOADED);
    EXPECT_TRUE(GR_Texture_EnsureLoaded(Page(g, 0), false, true, true, true));
    EXPECT_EQ(GR_TextureGroup_GetStatus(g), TEXGROUP_FETCHED);
}

TEST_F(TextureGroupTest, PagesLoadOnRealJobWorkers) {
    Workers workers;
    std::vector<int32_t> groups;
    for (int i = 0; i < 4; ++i) groups.push_back(Group(("g" + std::to_string(i)).c_str(), 5));
    for (int32_t g : groups) EXPECT_TRUE(TextureLoadManager_LoadGroup(g, true, true));
    bool all = false;
    // The limit makes a stuck load fail the test instead of hanging it: 20000 rounds of 200
    // microseconds are at least 4 seconds of waiting.
    for (int frame = 0; frame < 20000 && !all; ++frame) {
        TextureLoadManager_Update();
        all = true;
        for (int32_t g : groups) all = all && GR_TextureGroup_GetStatus(g) == TEXGROUP_FETCHED;
        if (!all) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(all);
    // Empties the manager while the threads still run, before the Workers destructor stops them.
    TextureLoadManager_Reset();
}

// The TGIN chunk as the writer makes it, and every cut or flipped byte of it read without harm.
// At exit, loads still reading on real workers are cancelled and waited for; nothing is left and
// no object is made afterwards, and the debug level is back at 0.
TEST_F(TextureGroupTest, ShutdownWaitsForLoadsOnWorkersAndLeavesNothing) {
    // Shutdown is called while the workers are alive, since a read in progress can only complete
    // on a running thread. The debug level is raised first, so that finding it at 0 afterwards
    // proves shutdown put it back.
    Workers workers;
    TextureLoadManager_SetDebugLevel(1);
    std::vector<int32_t> groups;
    for (int i = 0; i < 3; ++i) groups.push_back(Group(("s" + std::to_string(i)).c_str(), 6));
    for (int32_t g : groups) EXPECT_TRUE(TextureLoadManager_LoadGroup(g, true, true));
    TextureLoadManager_Update();  // reads start on the workers
    TextureLoadManager_Shutdown();
    EXPECT_EQ(TextureLoadManager_PendingPageLoads(), 0);
    EXPECT_EQ(TextureLoadManager_PendingGroupRequests(), 0);
    EXPECT_EQ(TextureLoadManager_DebugLevel(), 0);
}

// The read queue is held and RunHeld is not called before the check, so the page can only have
// been made by the call itself: a synchronous load does not go through that queue.
TEST_F(TextureGroupTest, TheDebugLevelLogsEachPageMadeFromItsFile) {
    TextureLoadManager_SetJobQueue(HoldJob);
    const int32_t g = Group("logged", 1);
    TextureLoadManager_SetDebugLevel(1);
    EXPECT_TRUE(TextureLoadManager_LoadGroup(g, false, false));
    const std::string name = TextureGroup_PageFileName(Page(g, 0));
    const size_t size = g_files[name].size();
    char expected[256];
    // The size appears in decimal and again as at least eight hexadecimal digits: 300 bytes would
    // read 300(0000012c).
    std::snprintf(expected, sizeof expected, "Loaded texture - %s - %zu(%08zx)\n", name.c_str(), size, size);
    EXPECT_NE(console.Text().find(expected), std::string::npos) << console.Text();
    TextureLoadManager_SetDebugLevel(0);
}

TEST_F(TextureGroupTest, TheGroupChunkReadsBackAndDamagedCopiesAreRefusedOrReadSafely) {
    datafile::DataFileWriter w;
    datafile::write_texture_groups(w, {{"__QB__internal", "", ".png", 0, {0}, {}, {}, {}},
                                       {"ui", "gfx", ".png", 1, {1, 2}, {4, 5}, {6}, {7, 8, 9}}});
    std::vector<uint8_t> bytes = w.finish();
    DataChunk chunk{};
    // The chunk found here holds an offset and a size within bytes, so it also fits the damaged
    // copies below, which have the same length and layout.
    DataFile_WalkChunks(bytes.data(), bytes.size(), [&](const DataChunk& c) {
        if (c.TagText() == "TGIN") chunk = c;
    });
    ASSERT_TRUE(TextureGroup_LoadChunk(chunk, {bytes.data(), bytes.size()}));
    ASSERT_EQ(TextureGroup_Count(), 2);
    const TextureGroup* ui = TextureGroup_Get(1);
    EXPECT_EQ(ui->directory, "gfx");
    EXPECT_EQ(ui->loadType, 1);
    EXPECT_EQ(ui->pages, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ui->tilesets, (std::vector<int32_t>{7, 8, 9}));
    int32_t found = -1;
    EXPECT_TRUE(GR_TextureGroup_FindByName("ui", &found));
    EXPECT_EQ(found, 1);
    // A group of load type 0 counts as loaded as soon as the chunk has been read.
    EXPECT_TRUE(TextureGroup_Get(0)->loaded);

    datafile::DataFileWriter v2;
    // The last argument makes a chunk of version 2, which must be refused even though it lists no
    // groups.
    datafile::write_texture_groups(v2, {}, 2);
    std::vector<uint8_t> newer = v2.finish();
    DataFile_WalkChunks(newer.data(), newer.size(), [&](const DataChunk& c) {
        if (c.TagText() == "TGIN") {
            EXPECT_FALSE(TextureGroup_LoadChunk(c, {newer.data(), newer.size()}));
        }
    });
    // Each byte of the chunk is set to three values in turn. In the high byte of a 32-bit number,
    // 0xFF makes it negative if signed and 0x7F makes it very large. The results are not checked,
    // because some damaged copies are still readable; what counts is that the reader returns
    // without a crash.
    for (size_t i = chunk.offset; i < chunk.offset + chunk.size; ++i)
        for (uint8_t value : {uint8_t(0xFF), uint8_t(0x00), uint8_t(0x7F)}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[i] = value;
            TextureGroup_LoadChunk(chunk, {damaged.data(), damaged.size()});
            DataChunk cut = chunk;
            // Cuts the chunk just before the changed byte, with sizes from 0 up to one less than
            // the full size. The buffer keeps its whole length, so the reader has to stop at the
            // chunk's size and not at the end of the data.
            cut.size = uint32_t(i - chunk.offset);
            TextureGroup_LoadChunk(cut, {damaged.data(), damaged.size()});
        }
}

// ---- Image loads of run-time sprites ----

std::vector<ImageLoadEvent> g_events;
// Keeps a copy of each posted event, so a test can count them as well as read them.
void CollectEvent(const ImageLoadEvent& e) { g_events.push_back(e); }
// The answers the two hooks below give. SetUp puts both back to true, so a case that changes them
// does not affect the next test.
bool g_spriteExists = true, g_buildWorks = true;
std::vector<ImageLoadImage> g_built;
bool SpriteExists(int32_t) { return g_spriteExists; }
// Records the images even when it is told to report failure. Each build replaces the list, so
// g_built shows the latest one only.
bool BuildSprite(int32_t, const std::vector<ImageLoadImage>& images, int32_t, int32_t, int32_t) {
    g_built = images;
    return g_buildWorks;
}

class ImageLoadTest : public TextureGroupTest {
protected:
    // The base SetUp comes first because it clears the file map; files put in before it would be
    // lost.
    void SetUp() override {
        TextureGroupTest::SetUp();
        g_events.clear();
        g_built.clear();
        g_spriteExists = g_buildWorks = true;
        ImageLoad_SetEventPoster(CollectEvent);
        PutFile("sheet.png", Png(6, 4));
        PutFile("junk.png", {'j', 'u', 'n', 'k'});
    }
    void TearDown() override {
        // Taken away before the base tears down, so a load dropped there cannot reach
        // CollectEvent.
        ImageLoad_SetEventPoster(nullptr);
        TextureGroupTest::TearDown();
    }
    // No queue is held in these tests, so repeated updates alone bring a load to its end. Twelve
    // are more than the steps of any case here.
    static void Settle() {
        for (int i = 0; i < 12; ++i) TextureLoadManager_Update();
    }
    // The sprite side, which the cases make answer otherwise.
    const NeedFault<ImageLoad_SpriteHooks, &ImageLoadSpriteHooks::exists> m_exists{SpriteExists};
    // As members, both replacements are in place before SetUp runs and last until after TearDown.
    const NeedFault<ImageLoad_SpriteHooks, &ImageLoadSpriteHooks::build> m_build{BuildSprite};
};

// Each case starts one load for sprite 7 and lets it end in its own way. Every end posts exactly
// one event, except a cancel by id, which posts none. Deleting the sprite also stops the load, but
// that is still reported.
TEST_F(ImageLoadTest, EveryEndPostsOneEventWithItsStatus) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // null: the sprite side never hands files
        int32_t webStatus, sideState;    // sideState: a state the sprite side sets instead
        bool exists, builds, spriteGone, cancel;
        std::vector<int32_t> statuses;   // the events (none when cancelled)
    } cases[] = {
        {"built", {"sheet.png"}, 200, -1, true, true, false, false, {IMGSTATUS_OK}},
        {"download failed", {}, 404, IMGLOAD_NO_READ, true, true, false, false, {IMGSTATUS_NO_READ}},
        {"no images", {}, 200, -1, true, true, false, false, {IMGSTATUS_NOTHING}},
        {"slot empty", {"sheet.png"}, 200, -1, false, true, false, false, {IMGSTATUS_NOTHING}},
        {"build failed", {"sheet.png"}, 200, -1, true, false, false, false, {IMGSTATUS_BUILD_FAILED}},
        {"sprite deleted", {"sheet.png"}, 200, -1, true, true, true, false, {IMGSTATUS_SPRITE_GONE}},
        {"cancelled", {"sheet.png"}, 200, -1, true, true, false, true, {}},
    };
    for (const Case& c : cases) {
        g_events.clear();
        g_spriteExists = c.exists, g_buildWorks = c.builds;
        const int32_t id = ImageLoad_Start("http://example.invalid/sheet.png", 7, 1, 0, 0, true);
        ImageLoad_SetWebStatus(id, c.webStatus);
        // Both kinds of cancel come before the images are handed over, so the load receives files
        // after it has been stopped and must still end as cancelled.
        if (c.spriteGone) TextureLoadManager_CancelSpriteLoads(7);
        if (c.cancel) ImageLoad_Cancel(id);
        // A case sets a state or hands over images, never both. The failed download sets its state
        // directly, while the case without images passes an empty list and gets a different
        // status.
        if (c.sideState >= 0) ImageLoad_SetState(id, c.sideState);
        else ImageLoad_SetImages(id, c.files);
        Settle();
        EXPECT_EQ(ImageLoad_State(id), -1) << c.what;  // finished and removed
        ASSERT_EQ(g_events.size(), c.statuses.size()) << c.what;
        // The cancelled case has passed its check with no events, so there is nothing to index
        // below.
        if (g_events.empty()) continue;
        EXPECT_EQ(g_events[0].status, c.statuses[0]) << c.what;
        EXPECT_EQ(g_events[0].sprite, 7) << c.what;
        EXPECT_EQ(g_events[0].httpStatus, c.webStatus) << c.what;
        EXPECT_EQ(g_events[0].fileName, "http://example.invalid/sheet.png") << c.what;
    }
}

// The last argument of ImageLoad_Start chooses the form the sprite side receives: decoded pixels
// when true, the file's bytes when false. A file that is missing or cannot be decoded still keeps
// its place in the list, so the three names give three entries, and the build goes ahead with
// them.
TEST_F(ImageLoadTest, PrefetchDecodesOnWorkersOtherwiseTheSpriteGetsTheEncodedFiles) {
    const int32_t decoded = ImageLoad_Start("a", 1, 1, 0, 0, true);
    ImageLoad_SetImages(decoded, {"sheet.png", "junk.png", "missing.png"});
    Settle();
    ASSERT_EQ(g_built.size(), 3u);
    EXPECT_EQ(g_built[0].width, 6);
    EXPECT_EQ(g_built[0].pixels.size(), 6u * 4 * 4);
    EXPECT_TRUE(g_built[1].pixels.empty());  // not an image: left undecoded
    EXPECT_TRUE(g_built[2].data.empty());    // missing: nothing read
    const int32_t encoded = ImageLoad_Start("b", 1, 1, 0, 0, false);
    ImageLoad_SetImages(encoded, {"sheet.png"});
    Settle();
    ASSERT_EQ(g_built.size(), 1u);
    EXPECT_TRUE(g_built[0].pixels.empty());
    EXPECT_FALSE(g_built[0].data.empty());
    EXPECT_EQ(ImageLoad_Pending(), 0);
}

}  // namespace
