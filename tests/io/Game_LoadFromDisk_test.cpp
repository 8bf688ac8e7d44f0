// The game file read from disk while it is loaded: its large chunks (all but the strings) arrive
// on a worker (one of the job workers, else a thread of the loader's own) as the records are read.
// Every reader sees its chunk whole, the file ends up byte for byte as written, a damaged file
// fails exactly as the same file loaded from memory, and nothing reads into a file after it is
// replaced or freed. Also run under ThreadSanitizer.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <tuple>

#include "JobManager.h"
#include "LoaderTestSupport.h"
#include "Mutex.h"
#include "ReplacedNeed.h"
#include "RoomChunk.h"
#include "Room_Main.h"
#include "ObjectChunk.h"
#include "QueuedJobs.h"
#include "Object_Main.h"
#include "SoundChunk.h"

using namespace datafile;

namespace {

uint64_t Hash(const uint8_t* bytes, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = uint8_t(rng());
    return bytes;
}

// What the texture and audio readers saw of their bytes when they ran.
struct SeenBytes {
    std::vector<uint64_t> images, audio;
};
SeenBytes& Seen() {
    static SeenBytes seen;
    return seen;
}
int32_t SeeImage(const uint8_t* image, uint32_t length, bool, int32_t, int32_t) {
    Seen().images.push_back(Hash(image, length));
    return int32_t(Seen().images.size() - 1);  // the page's own index: the pages stay as written
}
bool SeeAudio(const DataChunk& chunk, const DataFileView&) {
    Seen().audio.push_back(Hash(chunk.payload, chunk.size));
    return true;
}

struct Layout {
    const char* name;
    size_t imageSize, audioSize;
    bool payloadFirst;  // texture and audio chunks before the record chunks, else after them
    int32_t tiles = 0;  // the room's tiles: enough make its chunk one the worker reads
    int32_t tileSeed = 0;  // their first one's place
};

struct WrittenGame {
    std::vector<uint8_t> file;
    std::vector<uint8_t> image;  // the file as the loaders leave it in memory
    std::vector<uint64_t> images, audio;  // what the readers must see
};

WrittenGame WriteGame(const Layout& layout) {
    WrittenGame game;
    DataFileWriter w;
    write_header(w, GameHeader{});
    std::vector<Texture> textures(2);
    for (size_t i = 0; i < textures.size(); ++i) {
        textures[i].image = Noise(layout.imageSize + i * 4099, uint32_t(i + 1));
        game.images.push_back(Hash(textures[i].image.data(), textures[i].image.size()));
    }
    auto payload = [&] {
        write_texture_pages(w, {TexturePage{0}, TexturePage{1}});
        write_textures(w, textures);
        write_audio_data(w, {Noise(layout.audioSize, 7), std::nullopt, Noise(layout.audioSize / 3, 8)});
    };
    auto records = [&] {
        write_features(w, {"one", "two"});
        write_index_list(w, "GLOB", {3, 1, 2});
        RoomEntry room;
        room.name = "rm_first";
        room.format_version = 2;
        room.layers.resize(1);
        room.layers[0].name = "Instances";
        for (int32_t i = 0; i < layout.tiles; ++i) room.tiles.push_back(RoomTileEntry{layout.tileSeed + i, -i, 2, (layout.tileSeed + i) % 7, 0, 16, 16, i, 10000001 + i});
        write_rooms(w, {room});
        ObjectEntry walker;
        walker.name = "walker";
        walker.events = {{0, 0, -1}, {3, 0, -1}};
        write_objects(w, {walker, std::nullopt, walker});
        // One variable read, patched to the slot it already holds: 0.
        CodeWriter code(true);
        code.variable_ref(code.add_entry("reads", {code_instruction(0x1C, true, 5), 0}), 1, "score", 0, 100000);
        code.write(w);
    };
    if (layout.payloadFirst) payload();
    records();
    if (!layout.payloadFirst) payload();
    game.file = w.finish();
    const uint32_t audo = mutate::find_chunk(game.file, "AUDO");
    game.audio.push_back(Hash(game.file.data() + audo, mutate::get_u32(game.file, audo - 4)));
    // The room loader marks the room's empty placed-instance list in the image: offset 0.
    game.image = game.file;
    const uint32_t room = mutate::get_u32(game.file, mutate::find_chunk(game.file, "ROOM") + 4);
    mutate::set_u32(game.image, room + 48, 0);
    return game;
}

const Layout kBig{"texture and audio chunks before the records", 300 << 10, 200 << 10, true};

struct Outcome {
    bool loaded;
    std::string error, reported, console;
};
// The disk load's outcome is the memory load's: loaded or not, the error, the report, the console.
void ExpectSameOutcome(const Outcome& disk, const Outcome& memory) {
    EXPECT_EQ(disk.loaded, memory.loaded);
    EXPECT_EQ(disk.error, memory.error);
    EXPECT_EQ(disk.reported, memory.reported);
    EXPECT_EQ(disk.console, memory.console);
}

// The loader fixture with a game folder, the seeing readers and, when asked, job workers.
class GameFileReadTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        char pattern[] = "/tmp/tolvane_read_XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/game.win";
        LoaderShell().settings.gameFilePath = path;
        LoaderShell().settings.headless = true;
        m_textureCreate.Replace(SeeImage);
        Game_SetChunkReader(GamePass::Second, DataFile_Tag("AUDO"), SeeAudio);
        Game_SetChunkReader(GamePass::Second, DataFile_Tag("ROOM"), Room_LoadChunk);
        Seen() = {};
    }
    void TearDown() override {
        LoaderTest::TearDown();
        Game_SetChunkReader(GamePass::Second, DataFile_Tag("AUDO"), Game_NullChunkReader);
        Game_SetChunkReader(GamePass::Second, DataFile_Tag("ROOM"), Game_NullChunkReader);
        StopJobWorkers();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    void StartJobWorkers() {
        g_JobManager = new JobManager();
        g_JobManager->Init(2);
        g_JobManager->StartThreads();
    }
    // Every job queued so far run and no worker in one: a job that never ends keeps this waiting.
    void AwaitIdleWorkers() {
        for (int i = 0; i < g_JobManager->WorkerCount(); ++i) {
            JobWorker* worker = g_JobManager->Worker(i);
            while (worker->queued.load() != 0 || worker->currentJob.load() != -1) std::this_thread::yield();
        }
    }
    // Lets a job queued by the last load run before the workers stop.
    void StopJobWorkers() {
        if (!g_JobManager) return;
        AwaitIdleWorkers();
        delete g_JobManager;
        g_JobManager = nullptr;
    }

    void Write(const std::vector<uint8_t>& file) {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(file.data()), file.size());
    }
    // Both passes over the file on disk, as start-up runs them.
    bool LoadFromDisk() { return RunnerLoadGame() && Game_FirstPassLoad() && LoadGameData(); }
    // Loads the written game from disk: the readers see every image and sound as written, and the
    // image ends up as the loaders leave it.
    void ExpectLoadsAsWritten(const WrittenGame& game) {
        Write(game.file);
        Seen() = {};
        ASSERT_TRUE(LoadFromDisk()) << Game_LastLoadError();
        EXPECT_EQ(Seen().images, game.images);
        EXPECT_EQ(Seen().audio, game.audio);
        EXPECT_TRUE(Loaded() == game.image);
        Game_FreeTables();
    }
    // Both passes over file, from disk or from memory; inspect sees the tables before they go.
    Outcome LoadOnce(bool fromDisk, const std::vector<uint8_t>& file, const std::function<void()>& inspect = {}) {
        LoaderReported().clear();
        Outcome o;
        if (fromDisk) {
            Write(file);
            EXPECT_TRUE(RunnerLoadGame());
        } else {
            Game_SetFileData(file.data(), file.size());
        }
        ConsoleCapture console(g_ErrorConsole);
        o.loaded = Game_FirstPassLoad() && LoadGameData();
        o.error = Game_LastLoadError();
        o.reported = LoaderReported();
        o.console = console.Text();
        if (inspect) inspect();
        Room_ResetTable();  // its layers name texts of the file
        Game_FreeTables();
        return o;
    }

    std::string folder, path;
    NeedFault<Game_Services, &GameLoaderServices::textureCreate> m_textureCreate;
};

}  // namespace

TEST_F(GameFileReadTest, EveryReaderSeesItsChunkWholeAndTheFileArrivesAsWritten) {
    const Layout layouts[] = {
        kBig,
        {"texture and audio chunks after the records", 300 << 10, 200 << 10, false},
        {"chunks too small for the worker", 1000, 600, true},
    };
    for (bool jobWorkers : {false, true}) {
        if (jobWorkers) StartJobWorkers();
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + (jobWorkers ? ", job workers" : ", a thread of its own"));
            ExpectLoadsAsWritten(WriteGame(layout));
        }
        StopJobWorkers();
    }
}

// The job that reads the payload runs only after the load has ended: the loader reads every
// chunk itself, and the job, when it runs, finds nothing left to read in a file already freed.
TEST_F(GameFileReadTest, AWorkerThatStartsLateLeavesTheWholeReadToTheLoader) {
    for (const Layout& layout : {kBig, Layout{"texture and audio chunks after the records", 300 << 10, 200 << 10, false}}) {
        SCOPED_TRACE(layout.name);
        g_JobManager = new JobManager();
        g_JobManager->Init(2);  // no threads yet: the job waits in its queue
        ExpectLoadsAsWritten(WriteGame(layout));
        g_JobManager->StartThreads();
        StopJobWorkers();
    }
}

// The damage lies in or behind the chunks the worker reads; the file on disk keeps a head that
// matches its size, so the passes meet the damage.
TEST_F(GameFileReadTest, ADamagedFileFailsAsTheSameFileFromMemory) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"cut inside the texture chunk", [](std::vector<uint8_t>& f) {
             mutate::truncate(f, mutate::find_chunk(f, "TXTR") + 1000);
             mutate::set_u32(f, 4, uint32_t(f.size() - 8));
         }},
        {"cut inside the audio chunk", [](std::vector<uint8_t>& f) {
             mutate::truncate(f, mutate::find_chunk(f, "AUDO") + 70000);
             mutate::set_u32(f, 4, uint32_t(f.size() - 8));
         }},
        {"texture chunk longer than the file", [](std::vector<uint8_t>& f) { mutate::overlong_chunk(f, "TXTR", 1 << 20); }},
        {"huge texture count", [](std::vector<uint8_t>& f) { mutate::huge_count(f, "TXTR"); }},
        {"texture entry outside the file", [](std::vector<uint8_t>& f) {
             mutate::set_u32(f, mutate::find_chunk(f, "TXTR") + 4, uint32_t(f.size() - 10));
         }},
        {"image running past the end", [](std::vector<uint8_t>& f) {
             const uint32_t entry = mutate::get_u32(f, mutate::find_chunk(f, "TXTR") + 4);
             mutate::set_u32(f, entry + 8, uint32_t(f.size()));
         }},
        {"bad string after the payload", [](std::vector<uint8_t>& f) {
             mutate::set_u32(f, mutate::find_chunk(f, "FEAT") + 4, uint32_t(f.size()));
         }},
    };
    for (bool payloadFirst : {true, false}) {
        Layout layout = kBig;
        layout.payloadFirst = payloadFirst;
        const WrittenGame game = WriteGame(layout);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (payloadFirst ? ", payload first" : ", payload last"));
            std::vector<uint8_t> file = game.file;
            c.damage(file);
            const Outcome memory = LoadOnce(false, file);
            const Outcome disk = LoadOnce(true, file);
            EXPECT_FALSE(memory.loaded);
            EXPECT_FALSE(memory.error.empty());
            ExpectSameOutcome(disk, memory);
        }
    }
}

// The file is handed out, replaced or freed while its chunks may still be arriving.
TEST_F(GameFileReadTest, NothingReadsIntoAFileAfterItIsHandedOutReplacedOrFreed) {
    const WrittenGame game = WriteGame(kBig);
    Write(game.file);
    for (bool jobWorkers : {false, true}) {
        SCOPED_TRACE(jobWorkers ? "job workers" : "a thread of its own");
        if (jobWorkers) StartJobWorkers();
        ASSERT_TRUE(RunnerLoadGame());
        EXPECT_TRUE(std::vector<uint8_t>(Game_FileData(), Game_FileData() + Game_FileSize()) == game.file);
        ASSERT_TRUE(RunnerLoadGame());
        Game_FreeTables();
        ASSERT_TRUE(RunnerLoadGame());
        ASSERT_TRUE(RunnerLoadGame());
        Seen() = {};
        ASSERT_TRUE(Game_FirstPassLoad() && LoadGameData()) << Game_LastLoadError();
        EXPECT_EQ(Seen().images, game.images);
        ASSERT_TRUE(RunnerLoadGame());
        Game_SetFileData(game.file.data(), game.file.size());
        EXPECT_TRUE(Loaded() == game.file);
        Game_FreeTables();
        StopJobWorkers();
    }
}

namespace {
uint32_t FirstTextureEntry(const std::vector<uint8_t>& f) { return mutate::get_u32(f, mutate::find_chunk(f, "TXTR") + 4); }
uint32_t FirstRoom(const std::vector<uint8_t>& f) { return mutate::get_u32(f, mutate::find_chunk(f, "ROOM") + 4); }
}  // namespace

// A damaged record points far into the texture chunk's image while the worker still reads it: a
// record chunk before the texture chunk, or the texture chunk's own table, whose reader runs as
// its chunk arrives. The reader waits for those bytes and reads what the same file gives from
// memory.
TEST_F(GameFileReadTest, ARecordPointingIntoArrivingBytesReadsThemAsFromMemory) {
    struct Case {
        const char* name;
        uint32_t (*field)(const std::vector<uint8_t>&);  // the offset field aimed at the image
        bool creator = true;  // a texture creator reads the images
    };
    const Case cases[] = {
        {"game name (first pass)", [](const std::vector<uint8_t>& f) { return mutate::find_chunk(f, "GEN8") + 40; }},
        {"feature name", [](const std::vector<uint8_t>& f) { return mutate::find_chunk(f, "FEAT") + 4; }},
        {"texture page entry (patched in place)",
         [](const std::vector<uint8_t>& f) { return mutate::find_chunk(f, "TPAG") + 4; }},
        {"texture entry", [](const std::vector<uint8_t>& f) { return mutate::find_chunk(f, "TXTR") + 4; }},
        {"texture image", [](const std::vector<uint8_t>& f) { return FirstTextureEntry(f) + 24; }},
        {"texture image, no creator", [](const std::vector<uint8_t>& f) { return FirstTextureEntry(f) + 24; }, false},
        {"room record", [](const std::vector<uint8_t>& f) { return mutate::find_chunk(f, "ROOM") + 4; }},
        {"room name", FirstRoom},
        {"room layer list", [](const std::vector<uint8_t>& f) { return FirstRoom(f) + 88; }},
        {"room layer", [](const std::vector<uint8_t>& f) { return mutate::get_u32(f, FirstRoom(f) + 88) + 4; }},
        {"object name", [](const std::vector<uint8_t>& f) { return mutate::get_u32(f, mutate::find_chunk(f, "OBJT") + 4); }},
        {"object event list",  // the first type's list, after the 21 fixed words and the type count
         [](const std::vector<uint8_t>& f) { return mutate::get_u32(f, mutate::find_chunk(f, "OBJT") + 4) + 88; }},
        // The first position of the variable's chain (first pass), after the three counts and
        // the entry's name, kind, id and occurrence count.
        {"variable reference chain", [](const std::vector<uint8_t>& f) { return mutate::find_chunk(f, "VARI") + 12 + 16; }},
    };
    struct Values : Outcome {
        std::string name, room;
        std::vector<std::string> features;
        std::vector<uint64_t> images;
        std::vector<std::string> objects;
        std::vector<uint8_t> file;
    };
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), [](const DataChunk& chunk, const DataFileView& file) {
        return Object_LoadChunk(chunk.payload, chunk.size, file.data, file.size, 15);
    });
    auto load = [&](bool fromDisk, const std::vector<uint8_t>& file) {
        Seen() = {};  // the texture ids patched into the pages start over
        Values v;
        static_cast<Outcome&>(v) = LoadOnce(fromDisk, file, [&v, this] {
            v.name = g_GameHeader.name;
            v.room = Room_GetName(0);
            for (const char* feature : Game_Tables().featureNames) v.features.emplace_back(feature ? feature : "(none)");
            v.images = Seen().images;
            for (int32_t i = 0; i < Object_Count(); ++i) v.objects.emplace_back(Object_GetName(i));
            v.file = Loaded();
            Object_FreeAll();
        });
        return v;
    };
    Layout layout = kBig;
    layout.payloadFirst = false;
    const WrittenGame game = WriteGame(layout);
    const uint32_t entry = mutate::get_u32(game.file, mutate::find_chunk(game.file, "TXTR") + 4);
    // Far into the image: the loader reads the file's first window itself.
    const uint32_t image = mutate::get_u32(game.file, entry + 24) + (150 << 10);
    for (bool jobWorkers : {false, true}) {
        if (jobWorkers) StartJobWorkers();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (jobWorkers ? ", job workers" : ", a thread of its own"));
            std::vector<uint8_t> file = game.file;
            mutate::set_u32(file, c.field(file), image);
            const NeedFault<Game_Services, &GameLoaderServices::textureCreate> creator{c.creator ? SeeImage : nullptr};
            const Values memory = load(false, file);
            const Values disk = load(true, file);
            ExpectSameOutcome(disk, memory);
            EXPECT_EQ(disk.name, memory.name);
            EXPECT_EQ(disk.room, memory.room);
            EXPECT_EQ(disk.features, memory.features);
            EXPECT_EQ(disk.images, memory.images);
            EXPECT_EQ(disk.objects, memory.objects);
            EXPECT_TRUE(disk.file == memory.file);
        }
        StopJobWorkers();
    }
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), Game_NullChunkReader);
}

namespace {
// The feature names as their reader read them: the texts they point at, copied as it runs.
std::vector<std::string>& FeaturesAsRead() {
    static std::vector<std::string> names;
    return names;
}
GameChunkReader s_loaderFeatures = nullptr;  // the loader's own reader
bool ReadFeaturesNow(const DataChunk& chunk, const DataFileView& file) {
    const bool read = s_loaderFeatures(chunk, file);
    for (const char* name : Game_Tables().featureNames) FeaturesAsRead().emplace_back(name ? name : "(none)");
    return read;
}
}  // namespace

// A room chunk large enough for the worker, before or after the texture and audio chunks: its
// reader has it whole, and records of earlier chunks pointing far into it wait for those bytes,
// with a worker reading beside the loader or one that starts only after the load (the loader
// then reads every chunk itself). The load gives what the same file gives from memory.
TEST_F(GameFileReadTest, LargeRecordChunksArriveOnTheWorkerAndLoadAsFromMemory) {
    s_loaderFeatures = Game_GetChunkReader(GamePass::Second, DataFile_Tag("FEAT"));
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("FEAT"), ReadFeaturesNow);
    struct Values : Outcome {
        std::string name;
        std::vector<std::string> features;
        std::vector<std::tuple<float, float, int32_t, int32_t>> tiles;
        std::vector<uint8_t> file;
    };
    auto load = [&](bool fromDisk, const std::vector<uint8_t>& file) {
        Seen() = {};
        FeaturesAsRead().clear();
        Values v;
        static_cast<Outcome&>(v) = LoadOnce(fromDisk, file, [&v, this] {
            v.name = g_GameHeader.name;
            v.features = FeaturesAsRead();
            if (const RoomData* room = Room_Get(0))
                for (const RoomTileData& t : room->tiles) v.tiles.emplace_back(t.x, t.y, t.left, t.id);
            v.file = Loaded();
        });
        return v;
    };
    // Where an earlier record is aimed: nowhere (the file as written), or far into the room's tiles.
    enum Aim { kNowhere, kRoom };
    // Each case's room differs from the last one's: a block the read takes from the last load
    // holds other bytes than those a record reads.
    int32_t seed = 0;
    for (bool payloadFirst : {true, false})
        for (bool lateWorker : {false, true})
            for (Aim aim : {kNowhere, kRoom})
                for (const char* field : {"GEN8", "FEAT"}) {
                    SCOPED_TRACE(std::string(payloadFirst ? "payload first" : "payload last") +
                                 (lateWorker ? ", a late worker" : ", job workers") + ", aimed " +
                                 (aim == kNowhere ? "nowhere" : "into the room") +
                                 " from " + field);
                    const WrittenGame game = WriteGame({"a large room", 70 << 10, 70 << 10, payloadFirst, 3000, seed += 5});
                    ASSERT_GT(mutate::get_u32(game.file, mutate::find_chunk(game.file, "ROOM") - 4), 64u << 10);
                    const uint32_t tileList = mutate::get_u32(game.file, FirstRoom(game.file) + 52);
                    const uint32_t lastTile = mutate::get_u32(game.file, tileList + 4 * 3000);
                    g_JobManager = new JobManager();
                    g_JobManager->Init(2);
                    if (!lateWorker) g_JobManager->StartThreads();
                    std::vector<uint8_t> file = game.file;
                    // The game name (first pass) or the first feature name.
                    const uint32_t at = mutate::find_chunk(file, field) + (field[0] == 'G' ? 40 : 4);
                    if (aim == kRoom) mutate::set_u32(file, at, lastTile);
                    const Values disk = load(true, file);
                    const Values memory = load(false, file);
                    if (lateWorker) g_JobManager->StartThreads();
                    StopJobWorkers();
                    EXPECT_TRUE(memory.loaded) << memory.error;
                    ASSERT_EQ(memory.tiles.size(), 3000u);
                    ExpectSameOutcome(disk, memory);
                    EXPECT_EQ(disk.name, memory.name);
                    EXPECT_EQ(disk.features, memory.features);
                    EXPECT_EQ(disk.tiles, memory.tiles);
                    EXPECT_TRUE(disk.file == memory.file);
                    if (aim == kNowhere) EXPECT_TRUE(disk.file == game.image);
                }
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("FEAT"), s_loaderFeatures);
}

// ---- The objects' events linked beside the later chunks ----------------------------------------

namespace {

// One object as the linking leaves it: its parent, its children and its event map in walk order
// (each event named by the object that defined it and its place among that object's own), and
// its flags.
struct LinkedObject {
    int32_t index, parentIndex, parent;
    std::vector<int32_t> children;
    std::vector<std::tuple<uint64_t, int32_t, int64_t>> events;
    uint32_t flags;
    bool hasCollisionEvents, eventsInherited;
    bool operator==(const LinkedObject&) const = default;
};

std::vector<LinkedObject> LinkedObjects() {
    std::vector<LinkedObject> objects;
    Object_ForEach(
        [](CObject* object, void* out) {
            LinkedObject o{object->m_index, object->m_parentIndex, object->m_parent ? object->m_parent->m_index : -1,
                           {}, {}, object->m_flags, object->m_hasCollisionEvents, object->m_eventsInherited};
            for (const auto& child : object->m_children) o.children.push_back(child.k);
            for (const auto& event : object->m_events) {
                const CObject* owner = Object_Find(event.v->objectIndex);
                o.events.emplace_back(event.k, event.v->objectIndex, owner ? event.v - owner->m_ownEvents.begin() : -1);
            }
            static_cast<std::vector<LinkedObject>*>(out)->push_back(std::move(o));
        },
        &objects);
    return objects;
}

// Objects with every kind of link: children of a collision target (expanded into their
// parent's collisions), heirs two deep, a parent loop and a parent that is not there; and a room
// after them placing some of them.
std::vector<uint8_t> WriteLinkedGame(bool roomCutShort) {
    DataFileWriter w;
    write_header(w, GameHeader{});
    auto object = [](const char* name, int32_t parent, std::vector<ObjectEvent> events) {
        ObjectEntry o;
        o.name = name;
        o.parent = parent;
        o.events = std::move(events);
        return std::optional<ObjectEntry>(o);
    };
    constexpr int32_t kCreate = 0, kStep = 3, kCollision = 4;
    write_objects(w, {object("wall", -1, {{kCreate, 0, -1}}),
                      object("brick", 0, {}),
                      object("stone", 0, {{kStep, 0, -1}}),
                      object("player", -1, {{kCollision, 0, -1}, {kStep, 1, -1}}),
                      object("hero", 3, {{kCollision, 2, -1}, {kCreate, 0, -1}}),
                      std::nullopt,
                      object("loop_a", 7, {{kCollision, 3, -1}}),
                      object("loop_b", 6, {{kStep, 2, -1}}),
                      object("orphan", 40, {{kCollision, 4, -1}}),
                      object("heir_of_hero", 4, {{kStep, 0, -1}})});
    RoomEntry room;
    room.name = "rm_linked";
    room.format_version = 2;
    room.layers.resize(1);
    room.layers[0].name = "Instances";
    for (int32_t placed : {3, 4, 9, 5}) room.instances.push_back(PlacedInstance{0, 0, placed, uint32_t(100001 + placed)});
    write_rooms(w, {room});
    std::vector<uint8_t> file = w.finish();
    // The room's layer list pointing past the file: the load fails after the objects are read.
    if (roomCutShort) {
        const uint32_t at = mutate::get_u32(file, mutate::find_chunk(file, "ROOM") + 4);
        mutate::set_u32(file, at + 88, uint32_t(file.size() + 64));
    }
    return file;
}

bool ReadObjectsInPlace(const DataChunk& chunk, const DataFileView& file) {
    return Object_LoadChunk(chunk.payload, chunk.size, file.data, file.size, 15);
}
bool ReadObjectsOnWorker(const DataChunk& chunk, const DataFileView& file) {
    return Object_LoadChunk(chunk.payload, chunk.size, file.data, file.size, 15, ObjectLinking::OnWorker);
}

// The console without what no two loads share: the linking's time and the file's address.
std::string Comparable(const std::string& text) {
    return std::regex_replace(std::regex_replace(text, std::regex("time\\(microsecs\\)=[0-9]+"), "time(microsecs)="),
                              std::regex("0x[0-9a-f]+"), "0x");
}

}  // namespace

// The linking left to a worker while the room is read (or done at the wait when no worker has
// taken it yet; in place without job workers, or with the load's lines and the linking's time
// logged) ends as the linking in place: the same objects, links, event walks and flags, the same
// outcome and the same console lines in the same order, whether the load goes on or a later chunk
// fails it.
TEST_F(GameFileReadTest, ObjectsLinkedBesideTheLaterChunksEndAsLinkedInPlace) {
    struct Loaded {
        Outcome outcome;
        std::string lines;
        std::vector<LinkedObject> objects;
    };
    auto load = [this](GameChunkReader objects, const std::vector<uint8_t>& file, bool logged) {
        Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), objects);
        LoaderShell().settings.debugOutput = logged;
        const size_t before = release.Text().size();
        Loaded l;
        l.outcome = LoadOnce(false, file, [&l] { l.objects = LinkedObjects(); });
        l.lines = Comparable(release.Text().substr(before));
        return l;
    };
    for (bool jobWorkers : {false, true}) {
        if (jobWorkers) StartJobWorkers();
        for (bool logged : {false, true})
            for (bool roomCutShort : {false, true}) {
                SCOPED_TRACE(std::string(roomCutShort ? "a room cut short" : "the whole file") +
                             (jobWorkers ? ", job workers" : ", no workers") + (logged ? ", logged" : ""));
                const std::vector<uint8_t> file = WriteLinkedGame(roomCutShort);
                Object_SetLogConsole(logged ? g_DebugConsole : nullptr);
                const Loaded inPlace = load(ReadObjectsInPlace, file, logged);
                ASSERT_EQ(inPlace.outcome.loaded, !roomCutShort);
                ASSERT_EQ(inPlace.objects.size(), 10u);  // nine entries and the internal object
                ASSERT_NE(inPlace.lines.find("Object 6 is its own ancestor"), std::string::npos);
                ASSERT_EQ(inPlace.lines.find("Collision Event time") != std::string::npos, logged);
                for (int round = 0; round < 4; ++round) {
                    Object_FreeAll();  // which forgets the log console
                    Object_SetLogConsole(logged ? g_DebugConsole : nullptr);
                    const Loaded beside = load(ReadObjectsOnWorker, file, logged);
                    EXPECT_EQ(beside.outcome.loaded, inPlace.outcome.loaded);
                    EXPECT_EQ(beside.outcome.error, inPlace.outcome.error);
                    EXPECT_EQ(beside.outcome.reported, inPlace.outcome.reported);
                    EXPECT_EQ(beside.lines, inPlace.lines);
                    EXPECT_TRUE(beside.objects == inPlace.objects);
                }
                Object_FreeAll();
            }
        StopJobWorkers();
    }
    Object_SetLogConsole(nullptr);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), Game_NullChunkReader);
}

// Objects freed while their linking may still run on a worker: the free waits for it.
TEST_F(GameFileReadTest, FreeingObjectsWaitsForTheirLinking) {
    StartJobWorkers();
    const std::vector<uint8_t> file = WriteLinkedGame(false);
    const uint32_t chunk = mutate::find_chunk(file, "OBJT");
    for (int round = 0; round < 8; ++round) {
        ASSERT_TRUE(Object_LoadChunk(file.data() + chunk, mutate::get_u32(file, chunk - 4), file.data(), file.size(), 15,
                                     ObjectLinking::OnWorker));
        Object_FreeAll();
        EXPECT_EQ(Object_Count(), 0);
    }
    StopJobWorkers();
}

// The linking job goes to a worker as the objects' read begins: a chunk that fails after that
// calls it off, so that no worker is left waiting for a linking that never comes. The failure is
// the one of the objects read in place, and the next load, beside the workers, links as in place.
TEST_F(GameFileReadTest, AnObjectsChunkThatFailsCallsOffItsLinkingJob) {
    const std::vector<uint8_t> good = WriteLinkedGame(false);
    std::vector<uint8_t> bad = good;
    mutate::set_u32(bad, mutate::find_chunk(bad, "OBJT") + 4 + 4 * 2, uint32_t(bad.size() + 64));  // object 2 past the end
    auto read = [](const std::vector<uint8_t>& file, ObjectLinking linking) {
        const uint32_t chunk = mutate::find_chunk(file, "OBJT");
        return Object_LoadChunk(file.data() + chunk, mutate::get_u32(file, chunk - 4), file.data(), file.size(), 15, linking);
    };
    ASSERT_FALSE(read(bad, ObjectLinking::InPlace));
    const std::string failure = Object_LastLoadError();
    ASSERT_NE(failure.find("object 2 at"), std::string::npos) << failure;
    ASSERT_TRUE(read(good, ObjectLinking::InPlace));
    const std::vector<LinkedObject> inPlace = LinkedObjects();
    ASSERT_EQ(inPlace.size(), 10u);
    Object_FreeAll();
    StartJobWorkers();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_FALSE(read(bad, ObjectLinking::OnWorker));
        EXPECT_EQ(Object_LastLoadError(), failure);
        EXPECT_EQ(Object_Count(), 0);
        AwaitIdleWorkers();
        ASSERT_TRUE(read(good, ObjectLinking::OnWorker));
        Object_AwaitLinking();
        EXPECT_TRUE(LinkedObjects() == inPlace);
        Object_FreeAll();
    }
    StopJobWorkers();
}

namespace {
// Keeps the calling thread on one of the cores it may use, as a process started on one core
// runs; the thread's own cores come back at the end.
class OneCore {
public:
    OneCore() {
        m_ok = sched_getaffinity(0, sizeof m_saved, &m_saved) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; m_ok && cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &m_saved)) {
                CPU_SET(cpu, &one);
                m_ok = sched_setaffinity(0, sizeof one, &one) == 0;
                break;
            }
    }
    ~OneCore() {
        if (m_ok) sched_setaffinity(0, sizeof m_saved, &m_saved);
    }
    bool Ok() const { return m_ok; }

private:
    cpu_set_t m_saved;
    bool m_ok = false;
};

}  // namespace

// On one core a worker could only take turns with the loader: the loader reads the whole file
// and links the objects itself, handing no job to a worker, and loads what it loads beside one.
TEST_F(GameFileReadTest, OnOneCoreTheLoaderReadsAndLinksEverythingItself) {
    const WrittenGame game = WriteGame(kBig);
    const std::vector<uint8_t> linked = WriteLinkedGame(false);
    std::vector<LinkedObject> beside;
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), ReadObjectsOnWorker);
    g_JobManager = new JobManager();
    g_JobManager->Init(2);  // no threads: a job handed out stays in its queue
    {
        const OneCore pinned;
        ASSERT_TRUE(pinned.Ok());
        ASSERT_EQ(Thread_AvailableCores(), 1u);
        ExpectLoadsAsWritten(game);
        EXPECT_EQ(QueuedJobs(), 0u);
        const Outcome outcome = LoadOnce(true, linked, [&beside] { beside = LinkedObjects(); });
        EXPECT_TRUE(outcome.loaded) << outcome.error;
        EXPECT_EQ(QueuedJobs(), 0u);
        Object_FreeAll();
    }
    g_JobManager->StartThreads();
    StopJobWorkers();
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), ReadObjectsInPlace);
    std::vector<LinkedObject> inPlace;
    EXPECT_TRUE(LoadOnce(true, linked, [&inPlace] { inPlace = LinkedObjects(); }).loaded);
    Object_FreeAll();
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), Game_NullChunkReader);
    ASSERT_EQ(inPlace.size(), 10u);
    EXPECT_TRUE(beside == inPlace);
}

// A linking job that no worker has taken up by the time the objects are read (every worker busy,
// as on a loaded machine) is called off: the loader links the objects itself before the chunk's
// read returns, rather than leaving them to a wait at the chunks' end, and the job run later
// changes nothing.
TEST_F(GameFileReadTest, ALinkingJobNoWorkerTookUpIsDoneByTheLoaderAtOnce) {
    if (Thread_AvailableCores() < 2) GTEST_SKIP() << "on one core the loader always links in place";
    const std::vector<uint8_t> file = WriteLinkedGame(false);
    const uint32_t chunk = mutate::find_chunk(file, "OBJT");
    auto read = [&](ObjectLinking linking) {
        return Object_LoadChunk(file.data() + chunk, mutate::get_u32(file, chunk - 4), file.data(), file.size(), 15, linking);
    };
    ASSERT_TRUE(read(ObjectLinking::InPlace));
    const std::vector<LinkedObject> inPlace = LinkedObjects();
    Object_FreeAll();
    g_JobManager = new JobManager();
    g_JobManager->Init(2);  // no threads yet: the job stays queued, as behind a busy worker
    ASSERT_TRUE(read(ObjectLinking::OnWorker));
    EXPECT_EQ(QueuedJobs(), 1u);
    EXPECT_TRUE(LinkedObjects() == inPlace);
    g_JobManager->StartThreads();
    AwaitIdleWorkers();
    Object_AwaitLinking();
    EXPECT_TRUE(LinkedObjects() == inPlace);
    Object_FreeAll();
    StopJobWorkers();
}
