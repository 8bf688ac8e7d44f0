#include "Game_Load.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "Code_Object.h"
#include "Console.h"
#include "Game_Options.h"
#include "HostSystem.h"
#include "JobManager.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Mutex.h"

GameHeaderInfo g_GameHeader;

namespace {

constexpr size_t kFileReserve = 128;  // zero bytes kept after the file data
constexpr int32_t kMaxUserVariables = 1 << 24;
// Offsets inside the file are 32-bit and sizes are printed as int: no real game comes near this.
constexpr size_t kMaxGameFileSize = kLoadSaveMaxWholeFile;

// Chunks at least this large are read on a worker while the records are read: each reader
// waits for its own chunk, which the worker, reading in file order, has mostly read by then.
// The strings stay with the loader: every record's names point into them, from the first pass
// on, and the worker reaches the end of the file last.
constexpr uint32_t kPayloadReadMin = 64 << 10;
// At most this many chunks go to workers; the loader reads any others itself.
constexpr size_t kPayloadChunksMax = 16;

bool LoadIsPayloadChunk(uint32_t tag, uint32_t size) { return size >= kPayloadReadMin && tag != DataFile_Tag("STRG"); }

// The game file's descriptor, closed by the last of the loader and the workers to let go.
struct SharedFile {
    int fd;
    explicit SharedFile(int file) : fd(file) {}
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;
    ~SharedFile() { LoadSave_CloseFile(fd); }
};

// The payload chunks of one file being read, in spans that a worker takes in file order; the
// loader takes what the worker has not reached when it needs the bytes. Shared by the loader and
// the worker (a job of the job workers, else a thread of its own). One worker reads every chunk:
// the loader adds chunks as it finds them, and starts a worker only when none is running, as
// waking one costs more than reading a span. The worker touches nothing but its spans of the
// block.
struct PayloadSpans {
    struct Range {
        uint64_t begin, end;
    };
    // Small enough that a worker slow to start leaves most of a chunk to the loader.
    static constexpr uint64_t kSpan = 128 << 10;
    enum : uint8_t { kWaiting, kIn, kFailed };
    struct Chunk {
        Range range;
        uint32_t first = 0;  // the number of its first span; they are numbered across the chunks
        std::unique_ptr<std::atomic<uint8_t>[]> state;
        uint32_t Spans() const { return uint32_t((range.end - range.begin + kSpan - 1) / kSpan); }
    };

    std::shared_ptr<SharedFile> file;
    uint8_t* block;
    Chunk chunks[kPayloadChunksMax];
    std::atomic<uint32_t> chunkCount{0};  // the chunks added; only the loader adds
    std::atomic<uint32_t> added{0};       // the spans of those chunks
    std::atomic<uint32_t> next{0};        // the first span nobody has taken
    std::atomic<bool> working{false};     // a worker is on its way or reading

    PayloadSpans(std::shared_ptr<SharedFile> from, uint8_t* into) : file(std::move(from)), block(into) {}

    // The loader's: true when a worker has to be started for the chunk.
    bool Add(Range bytes) {
        const uint32_t k = chunkCount.load(std::memory_order_relaxed);
        Chunk& c = chunks[k];
        c.range = bytes;
        c.first = added.load(std::memory_order_relaxed);
        c.state = std::make_unique<std::atomic<uint8_t>[]>(c.Spans());
        chunkCount.store(k + 1, std::memory_order_release);
        added.store(c.first + c.Spans());
        return !working.exchange(true);
    }
    // Whether every span of chunk k is in (none waiting, none failed).
    bool In(uint32_t k) const {
        const Chunk& c = chunks[k];
        for (uint32_t i = 0; i < c.Spans(); ++i)
            if (c.state[i].load(std::memory_order_acquire) != kIn) return false;
        return true;
    }
    // Reads the next span nobody has taken; false when none is left.
    bool TakeOne() {
        uint32_t i = next.load(std::memory_order_relaxed);
        do {
            if (i >= added.load(std::memory_order_acquire)) return false;
        } while (!next.compare_exchange_weak(i, i + 1, std::memory_order_relaxed));
        const uint32_t count = chunkCount.load(std::memory_order_acquire);
        uint32_t k = 0;
        while (k + 1 < count && chunks[k + 1].first <= i) ++k;
        const Chunk& c = chunks[k];
        const uint64_t begin = c.range.begin + uint64_t(i - c.first) * kSpan;
        const uint64_t end = std::min(c.range.end, begin + kSpan);
        const bool in = LoadSave_ReadFileAt(file->fd, block + begin, size_t(end - begin), begin);
        c.state[i - c.first].store(in ? kIn : kFailed, std::memory_order_release);
        c.state[i - c.first].notify_all();
        return true;
    }
    // The worker's: takes spans until none is left. A chunk added as it stops is still its own.
    void Work() {
        for (;;) {
            while (TakeOne()) {
            }
            working.store(false);
            if (next.load() >= added.load() || working.exchange(true)) return;
        }
    }
    // The loader's: the spans of chunk k holding [begin, end) of the file, which must overlap
    // it, taken in order up to the last of them when nobody has reached it, then awaited; true
    // when all are in.
    bool Await(uint32_t k, uint64_t begin, uint64_t end) {
        const Chunk& c = chunks[k];
        const uint32_t first = uint32_t((std::max(begin, c.range.begin) - c.range.begin) / kSpan);
        const uint32_t last = uint32_t((std::min(end, c.range.end) - 1 - c.range.begin) / kSpan);
        while (next.load(std::memory_order_relaxed) <= c.first + last && TakeOne()) {
        }
        bool in = true;
        for (uint32_t i = first; i <= last; ++i) {
            uint8_t now = c.state[i].load(std::memory_order_acquire);
            for (; now == kWaiting; now = c.state[i].load(std::memory_order_acquire)) c.state[i].wait(now, std::memory_order_acquire);
            in = in && now == kIn;
        }
        return in;
    }
};

void LoadPayloadJob(void* argument) {
    auto* spans = static_cast<std::shared_ptr<PayloadSpans>*>(argument);
    (*spans)->Work();
    delete spans;
}

// The loader's side. A reader of a payload chunk runs once the chunk is in; the file is handed
// out whole, replaced or freed only once every chunk is in and the workers are done with it.
struct PayloadRead {
    using Range = PayloadSpans::Range;
    uint8_t* block = nullptr;                 // the file block the chunks belong to
    std::shared_ptr<PayloadSpans> reading;   // null when nothing is arriving
    std::vector<std::thread> workers;         // without job workers
    bool failed = false;                      // a span never arrived (kept for the block)
    static constexpr Range kNothing{UINT64_MAX, 0};
    Range hull = kNothing;                    // of the chunks arriving

    // A reader reached [p, p + n) of the file: a failure to arrive shows when the pass ends.
    static void AwaitArriving(const uint8_t* p, size_t n);

    // Readers that reach the bytes of `to` wait for them first; an empty range waits for none.
    void SetHull(Range to) {
        hull = to;
        if (hull.begin < hull.end) DataFile_SetArriving(block + hull.begin, block + hull.end, AwaitArriving);
        else DataFile_SetArriving(nullptr, nullptr, nullptr);
    }

    // Starts reading one chunk's bytes on a worker (at most kPayloadChunksMax chunks a block).
    void Start(const std::shared_ptr<SharedFile>& file, uint8_t* into, Range bytes) {
        if (block != into) {
            Finish();
            block = into;
            failed = false;
        }
        if (!reading) reading = std::make_shared<PayloadSpans>(file, into);
        SetHull({std::min(hull.begin, bytes.begin), std::max(hull.end, bytes.end)});
        if (!reading->Add(bytes)) return;  // the running worker takes it
        if (g_JobManager) {
            auto* owner = new std::shared_ptr<PayloadSpans>(reading);
            if (g_JobManager->AddJob(LoadPayloadJob, "GameFile", owner) != -1) return;
            delete owner;
        }
        try {
            workers.emplace_back([spans = reading] { spans->Work(); });
        } catch (const std::system_error&) {
            reading->Work();
        }
    }

    // False when bytes of [begin, end) did not arrive; they are all in before it returns. Only
    // the spans holding them are waited for: the rest goes on arriving.
    bool Await(uint64_t begin, uint64_t end) {
        const uint32_t count = reading && begin < end ? reading->chunkCount.load(std::memory_order_relaxed) : 0;
        for (uint32_t k = 0; k < count; ++k) {
            const Range& r = reading->chunks[k].range;
            if (r.begin < end && begin < r.end && !reading->Await(k, begin, end)) failed = true;
        }
        return !failed;
    }

    // A reader's own chunk [begin, end) in before it runs, and the chunks found whole out of the
    // hull, so that the readers' accesses of them pass the check's two compares, not the wait.
    bool AwaitChunk(uint64_t begin, uint64_t end) {
        if (!Await(begin, end)) return false;
        const uint32_t count = reading ? reading->chunkCount.load(std::memory_order_relaxed) : 0;
        Range left = kNothing;
        for (uint32_t k = 0; k < count; ++k) {
            const Range& r = reading->chunks[k].range;
            if (r.begin < hull.end && hull.begin < r.end && !reading->In(k))
                left = {std::min(left.begin, r.begin), std::max(left.end, r.end)};
        }
        if (left.begin != hull.begin || left.end != hull.end) SetHull(left);
        return true;
    }

    // Every chunk in and the workers done: the block is whole unless this returns false.
    bool Finish() {
        if (reading) {
            SetHull(kNothing);
            failed = !Await(0, UINT64_MAX) || failed;
        }
        for (std::thread& worker : workers) worker.join();
        workers.clear();
        reading.reset();
        return !failed;
    }

    ~PayloadRead() { Finish(); }
};

struct LoaderState {
    uint8_t* data = nullptr;  // MemoryManager block of size + kFileReserve bytes
    size_t size = 0;
    PayloadRead payload;  // parts of data still arriving
    std::string gamePath;
    std::string workingDirectory;
    bool hasWorkingDirectory = false;
    GameLoadTables tables;
    std::string error;
    void (*awaitAtChunksEnd)() = nullptr;  // objects' work still running beside the chunks
};
LoaderState s_load;

void LoadAwaitBeside() {
    if (void (*await)() = std::exchange(s_load.awaitAtChunksEnd, nullptr)) await();
}

void PayloadRead::AwaitArriving(const uint8_t* p, size_t n) {
    const PayloadRead& read = s_load.payload;
    const uintptr_t at = reinterpret_cast<uintptr_t>(p), block = reinterpret_cast<uintptr_t>(read.block);
    // Only the bytes of chunks still arriving wait: the hull may span others between them.
    if (read.block && at >= block) s_load.payload.Await(at - block, uint64_t(at - block) + n);
}

// Step and chunk lines: silent unless -debugoutput switched the start-up console on.
tagIConsole* LoadConsole() { return Game_Settings().debugOutput ? g_DebugConsole : g_NullConsole; }

// The error box of a load that stops, where one can be shown: not in a -headless run, nor on the
// headless host, whose boxes are lines on the console that the caller writes its line to anyway.
void LoadShowErrorBox(bool headless, const char* text) {
    if (headless || std::strcmp(Host()->Name(), "headless") == 0) return;
    Host()->MessageBox(g_GameHeader.name.c_str(), text, HostMessageBoxKind::Error);
}

// A load error that stops the game is a fatal error report: the box where one can be shown, and
// the run console's error line, so that the -output file keeps it too.
void LoadReportFailure(const char* text) {
    LoadShowErrorBox(Game_Settings().headless, text);
    g_ErrorConsole->Output("ERROR!!! :: %s\n", text);
}

// ---- Variable services until the variable subsystem installs its own -------------------

struct DefaultVariableTable {
    std::unordered_map<std::string, int32_t> instance, global;
};
DefaultVariableTable& DefaultVariables() {
    static DefaultVariableTable table;
    return table;
}
int32_t DefaultFindOrAdd(std::unordered_map<std::string, int32_t>& names, const char* name) {
    if (!name) return -1;
    return names.try_emplace(name, int32_t(names.size())).first->second;
}
void DefaultVariableInit(int32_t, int32_t, int32_t) {}
int32_t DefaultFindOrAddInstance(const char* name, int32_t, int32_t) {
    return DefaultFindOrAdd(DefaultVariables().instance, name);
}
int32_t DefaultFindOrAddGlobal(const char* name) { return DefaultFindOrAdd(DefaultVariables().global, name); }

GameLoaderServices MakeServices() {
    GameLoaderServices s;
    Game_DefaultVariableServices(&s);
    s.reportFailure = LoadReportFailure;
    return s;
}

// ---- Reader table -------------------------------------------------------------------------

struct ReaderTables {
    std::unordered_map<uint32_t, GameChunkReader> first, second;
};

bool LoadStrings(const DataChunk& chunk, const DataFileView& file);
bool LoadCodeFlag(const DataChunk&, const DataFileView&);
bool LoadFirstPassVariables(const DataChunk& chunk, const DataFileView& file);
bool LoadFirstPassHeader(const DataChunk& chunk, const DataFileView& file);
bool LoadGlobalInitList(const DataChunk& chunk, const DataFileView& file);
bool LoadGameEndList(const DataChunk& chunk, const DataFileView& file);
bool LoadFeatures(const DataChunk& chunk, const DataFileView& file);
bool LoadTexturePages(const DataChunk& chunk, const DataFileView& file);
bool LoadNineSlice(const DataChunk&, const DataFileView&);

ReaderTables& Readers() {
    static ReaderTables tables = [] {
        ReaderTables t;
        t.first[DataFile_Tag("STRG")] = LoadStrings;
        t.first[DataFile_Tag("CODE")] = LoadCodeFlag;
        t.first[DataFile_Tag("VARI")] = LoadFirstPassVariables;
        t.first[DataFile_Tag("EXTN")] = Game_NullChunkReader;  // extensions: Extension_LoadChunk, Extension_Setup
        for (const char* tag : {"GEN7", "GEN8", "GENL"}) t.first[DataFile_TagOf(tag)] = LoadFirstPassHeader;

        t.second[DataFile_Tag("GEN8")] = Game_LoadHeader;
        for (const char* tag : {"STRG", "VARI", "DAFL", "EXTN", "HELP", "RASP", "PSPS", "STAT"})
            t.second[DataFile_TagOf(tag)] = Game_NullChunkReader;
        t.second[DataFile_Tag("CODE")] = Game_LoadCode;
        t.second[DataFile_Tag("FUNC")] = Game_LoadFunctionRefs;
        t.second[DataFile_Tag("GLOB")] = LoadGlobalInitList;
        t.second[DataFile_Tag("GMEN")] = LoadGameEndList;
        t.second[DataFile_Tag("FEAT")] = LoadFeatures;
        t.second[DataFile_Tag("TPAG")] = LoadTexturePages;
        t.second[DataFile_Tag("TXTR")] = Game_LoadTextures;
        t.second[DataFile_Tag("NINE")] = LoadNineSlice;
        t.second[DataFile_Tag("OPTN")] = Options_ChunkReader;
        // Readers of later subsystems: each installs its own through Game_SetChunkReader.
        for (const char* tag : {"BGND", "SOND", "AUDO", "AGRP", "LANG", "TAGS", "PATH", "EMBI", "PSEM", "PSYS", "SHDR",
                                "FEDS", "FONT", "ROOM", "TGIN", "TMLN", "SEQN", "ACRV", "OBJT", "SCPT", "SPRT"})
            t.second[DataFile_TagOf(tag)] = Game_NullChunkReader;
        return t;
    }();
    return tables;
}

std::unordered_map<uint32_t, GameChunkReader>& ReadersOf(GamePass pass) {
    return pass == GamePass::First ? Readers().first : Readers().second;
}

// ---- First pass readers -------------------------------------------------------------------

bool LoadStrings(const DataChunk& chunk, const DataFileView& file) {
    LoadConsole()->Output("ID_STRG\n");
    DataCursor c(file, chunk);
    s_load.tables.stringCount = c.Count(4);
    s_load.tables.stringTable = uint32_t(c.Position());
    return c.Ok() || Game_LoadError("Malformed STRG chunk: %u bytes cannot hold its string count\n", chunk.size);
}

bool LoadCodeFlag(const DataChunk&, const DataFileView&) {
    LoadConsole()->Output("Code_Load()\n");
    s_load.tables.hasCode = true;
    return true;
}

bool LoadFirstPassVariables(const DataChunk& chunk, const DataFileView& file) {
    LoadConsole()->Output("VARI_Load()\n");
    s_load.tables.variChunk = chunk.offset;
    s_load.tables.variWords = chunk.size / 4;
    return Game_LoadVariableRefs(chunk, file);
}

// Both passes read the window size and option flags (version 8 and above). A side no device
// can make is refused here: the window, its swap chain and every viewport are sized from it.
bool LoadHeaderWindow(DataCursor& c, const DataChunk& chunk) {
    GameHeaderInfo& h = g_GameHeader;
    if (h.version < 8) return true;
    c.Seek(chunk.offset + 60);
    const uint32_t width = c.U32();
    const uint32_t height = c.U32();
    const uint32_t flags = c.U32();
    if (!c.Ok()) return true;  // the caller reports the short header
    if (width > kGameMaxWindowSide || height > kGameMaxWindowSide)
        return Game_LoadError("Malformed %s chunk: a window of %u x %u pixels (each side at most %u)\n",
                              chunk.TagText().c_str(), width, height, kGameMaxWindowSide);
    h.windowWidth = int32_t(width);
    h.windowHeight = int32_t(height);
    h.optionFlags = flags;
    if (Game_Settings().inAWindow) h.optionFlags &= ~kGameOptionFullscreen;
    return true;
}

bool LoadFirstPassHeader(const DataChunk& chunk, const DataFileView& file) {
    LoadConsole()->Output("Get Header Information\n");
    DataCursor c(file, chunk);
    GameHeaderInfo& h = g_GameHeader;
    h.noDebugOutput = c.U8() != 0;
    h.version = c.U8();
    c.Skip(6);
    const char* config = c.String();
    c.Skip(8);
    h.gameId = c.U32();
    c.Skip(16);
    const char* name = c.String();
    const uint32_t generation = c.U32();
    if (!c.Ok()) return Game_LoadError("Malformed %s chunk: the header needs 48 bytes, it has %u\n", chunk.TagText().c_str(), chunk.size);
    h.configName = *config ? config : "Default";
    h.name = name;
    h.modernRuntime = generation > 1;
    h.currentCodeLayout = h.version >= 15;
    if (!LoadHeaderWindow(c, chunk)) return false;
    if (h.version >= 10) {
        c.Seek(chunk.offset + 100);
        const char* display = c.String();
        h.displayName = display ? display : "";
    }
    h.featureBits = ~uint64_t{0};
    if (h.version >= 12) {
        c.Seek(chunk.offset + 112);
        h.featureBits = c.U64();
    }
    if (!c.Ok())
        return Game_LoadError("Malformed %s chunk: too short for a version %d header (%u bytes)\n", chunk.TagText().c_str(),
                              h.version, chunk.size);
    LoadConsole()->Output("InitTXLFunctions\n");
    Game_Services().initFunctions();
    return true;
}

// ---- Second pass readers ------------------------------------------------------------------

bool LoadIndexList(const DataChunk& chunk, const DataFileView& file, std::vector<uint32_t>* out) {
    DataCursor c(file, chunk);
    uint32_t count = c.Count(4);
    out->clear();
    out->reserve(count);
    for (uint32_t i = 0; i < count; ++i) out->push_back(c.U32());
    return c.Ok() || Game_LoadError("Malformed %s chunk: its count runs past the chunk\n", chunk.TagText().c_str());
}
bool LoadGlobalInitList(const DataChunk& chunk, const DataFileView& file) {
    return LoadIndexList(chunk, file, &s_load.tables.globalInitCode);
}
bool LoadGameEndList(const DataChunk& chunk, const DataFileView& file) {
    return LoadIndexList(chunk, file, &s_load.tables.gameEndCode);
}

bool LoadFeatures(const DataChunk& chunk, const DataFileView& file) {
    DataCursor c(file, chunk);
    uint32_t count = c.Count(4);
    auto& names = s_load.tables.featureNames;
    names.clear();
    for (uint32_t i = 0; i < count && c.Ok(); ++i) names.push_back(c.String());
    return c.Ok() || Game_LoadError("Malformed FEAT chunk: bad count or string reference\n");
}

bool LoadTexturePages(const DataChunk& chunk, const DataFileView& file) {
    DataCursor c(file, chunk);
    uint32_t count = c.Count(4);
    auto& pages = s_load.tables.texturePages;
    pages.clear();
    pages.reserve(count);
    for (uint32_t i = 0; i < count && c.Ok(); ++i) {
        uint32_t entry = c.U32();
        if (c.Ok() && !file.Contains(entry, 22))
            return Game_LoadError("Malformed TPAG chunk: entry %u at %u lies outside the file\n", i, entry);
        pages.push_back(entry);
    }
    return c.Ok() || Game_LoadError("Malformed TPAG chunk: its count runs past the chunk\n");
}

bool LoadNineSlice(const DataChunk&, const DataFileView&) {
    g_DebugConsole->Output("Nine-slice resource type not handled yet\n");
    return true;
}

// ---- Passes ---------------------------------------------------------------------------------

bool LoadReadFailed() {
    return Game_LoadError("Unable to find game!!: %s: %s\n", s_load.gamePath.c_str(),
                          LoadSave_ReadStatusText(FileReadStatus::ReadError));
}

// The chunks whose readers reach the file only through the checked view and cursor (or ready what
// they read in place with DataFile_Touch): they may run while payload bytes are still arriving.
// Any other reader runs once every byte is in.
bool LoadReaderChecksAccess(uint32_t tag) {
    switch (tag) {
        case DataFile_Tag("GEN7"): case DataFile_Tag("GEN8"): case DataFile_Tag("GENL"): case DataFile_Tag("OPTN"):
        case DataFile_Tag("STRG"): case DataFile_Tag("CODE"): case DataFile_Tag("FUNC"): case DataFile_Tag("VARI"):
        case DataFile_Tag("SCPT"): case DataFile_Tag("GLOB"): case DataFile_Tag("GMEN"): case DataFile_Tag("FEAT"):
        case DataFile_Tag("TPAG"): case DataFile_Tag("SPRT"): case DataFile_Tag("EXTN"): case DataFile_Tag("TXTR"):
        case DataFile_Tag("ROOM"): case DataFile_Tag("OBJT"):
            return true;
        default:
            return false;
    }
}

// Readers that may run while the objects' events are linked beside them: each asks of the
// objects at most whether one exists (the rooms' placed instances), which the linking leaves
// as it is. Any other reader waits for the linking first.
bool LoadReaderLeavesObjects(uint32_t tag) {
    switch (tag) {
        case DataFile_Tag("ROOM"): case DataFile_Tag("PATH"): case DataFile_Tag("SHDR"): case DataFile_Tag("FEDS"):
        case DataFile_Tag("TMLN"): case DataFile_Tag("SEQN"): case DataFile_Tag("PEND"): case DataFile_Tag("STRG"):
            return true;
        default:
            return false;
    }
}

// Walks the chunks with the pass's readers; false at the first malformed chunk (reported).
bool LoadWalk(GamePass pass, uint8_t* data, size_t size, bool* unknownSeen) {
    const DataFileView file{data, size};
    auto& readers = ReadersOf(pass);
    for (size_t at = 8; at < size;) {
        DataChunk chunk;
        DataFileStatus status = DataFile_NextChunk(data, size, &at, &chunk);
        if (status != DataFileStatus::Ok)
            return Game_LoadError("Malformed game data file: a chunk at %zu runs past the end of the file\n", at);
        if (pass == GamePass::Second)
            LoadConsole()->Output("Process Chunk: %s   %u  (%4.2fMB)\n", chunk.TagText().c_str(), chunk.size,
                                  chunk.size * (1.0 / (1 << 20)));
        if (chunk.size == 0) continue;
        auto it = readers.find(chunk.tag);
        if (it == readers.end() || !it->second) {
            if (pass == GamePass::Second) {
                g_DebugConsole->Output("unknown Chunk %s:%d\n", chunk.TagText().c_str(), int(chunk.tag));
                *unknownSeen = true;
            }
            continue;
        }
        if (s_load.awaitAtChunksEnd && it->second != Game_NullChunkReader && !LoadReaderLeavesObjects(chunk.tag))
            LoadAwaitBeside();
        // A reader that checks its accesses has its own chunk in first (the first pass's readers
        // read a few words: only those they reach), and waits for any other bytes it reaches.
        if (data == s_load.payload.block && it->second != Game_NullChunkReader &&
            !(LoadReaderChecksAccess(chunk.tag)
                  ? (pass == GamePass::First || s_load.payload.AwaitChunk(chunk.offset, uint64_t(chunk.offset) + chunk.size)) &&
                        !s_load.payload.failed
                  : s_load.payload.Finish()))
            return LoadReadFailed();
        if (!it->second(chunk, file)) {
            if (s_load.error.empty())
                Game_LoadError("Malformed %s chunk at offset %u\n", chunk.TagText().c_str(), chunk.offset);
            return false;
        }
    }
    return true;
}

bool LoadCheckForm(const uint8_t* data, size_t size) {
    uint32_t form = 0;
    if (DataFile_CheckForm(data, size) == DataFileStatus::Ok) return true;
    DataFile_ReadU32(data, size, 4, &form);
    return Game_LoadError("Error attempting to load wad file with unexpected size %d szFORM %d\n", int(size), int(form));
}

void LoadFail() {
    Game_Services().reportFailure(s_load.error.c_str());
}

// Binds the compiled code's variable, function and script names.
bool LoadBindCompiledCode(CompiledCodeLinks* links) {
    GameLoadTables& t = s_load.tables;
    GameLoaderServices& services = Game_Services();
    if (links->variableNames) {
        for (VariableNameRecord** r = links->variableNames; *r; ++r) {
            VariableNameRecord* record = *r;
            if (record->id < SCRIPT_ID_BASE) {
                record->id = services.variableFindOrAddGlobal(record->name);
                continue;
            }
            const int32_t index = record->id - SCRIPT_ID_BASE;
            if (index >= kMaxUserVariables)
                return Game_LoadError("Error on load\nVariable %s has an id out of range (%d)\n", record->name, record->id);
            if (t.userVariableNames.size() <= size_t(index)) t.userVariableNames.resize(size_t(index) + 1, nullptr);
            t.userVariableNames[size_t(index)] = record->name;
            t.variableNames.push_back(record->name);
            t.highestUserVariable = std::max(t.highestUserVariable, index + 1);
            services.variableSetUserName(index, record->name);
        }
    }
    // Every user id the compiled code names is now fixed: objects reach those by slot.
    int32_t fixed = 0;
    if (links->variableNames)
        for (VariableNameRecord** r = links->variableNames; *r; ++r)
            if ((*r)->id >= SCRIPT_ID_BASE) fixed = std::max(fixed, (*r)->id - SCRIPT_ID_BASE + 1);
    // Beyond this, ids stay in the member table alone: no object grows an index that long.
    constexpr int32_t kMaxFixedSlots = 1 << 16;
    QBObjectBase_SetFixedSlotCount(uint32_t(std::min(fixed, kMaxFixedSlots)));
    if (links->functionNames)
        for (FunctionNameRecord** r = links->functionNames; *r; ++r) Function_Find((*r)->name, &(*r)->id);
    for (int32_t i = 0; links->functions && i < links->functionCount; ++i) {
        CompiledFunctionEntry& entry = links->functions[i];
        int id = -1;
        if (entry.idRecord && Function_Find(entry.name, &id) && id > 0) entry.idRecord->id = id;
    }
    return true;
}

void LoadSetWorkingDirectory(const std::string& path) {
    // The last "/" decides; only a path without one is cut at its last "\\". A bare file name
    // leaves the working directory empty (the current folder).
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) slash = path.rfind('\\');
    s_load.workingDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    s_load.hasWorkingDirectory = true;
}

void LoadTakeFile(uint8_t* block, size_t size) {
    // Whatever still reads into the old block ends first; a block taken with its reads under
    // way keeps them.
    if (block != s_load.payload.block || !block) {
        s_load.payload.Finish();
        s_load.payload.block = nullptr;
        s_load.payload.failed = false;
    }
    MemoryManager_Free(s_load.data);
    s_load.data = block;
    s_load.size = size;
}

// Why the game cannot run: a message box, and the release console (g_DebugConsole).
bool LoadRefuseGame(const GameLoadSettings& settings, const std::string& text) {
    LoadShowErrorBox(settings.headless, text.c_str());
    g_DebugConsole->Output("%s\n", text.c_str());
    return false;
}

bool LoadRefuseGame(const GameLoadSettings& settings, const std::string& path, FileReadStatus status, uint64_t size) {
    char text[1024];
    if (status == FileReadStatus::TooLarge)
        std::snprintf(text, sizeof text, "Unable to find game!!: %s: the file is too large (%llu bytes, at most %zu)",
                      path.c_str(), static_cast<unsigned long long>(size), kMaxGameFileSize);
    else
        std::snprintf(text, sizeof text, "Unable to find game!!: %s: %s", path.c_str(), LoadSave_ReadStatusText(status));
    return LoadRefuseGame(settings, text);
}

// The game file, open from its head check to its read.
struct OpenGameFile {
    int fd = -1;
    uint64_t size = 0;
    OpenGameFile() = default;
    OpenGameFile(const OpenGameFile&) = delete;
    OpenGameFile& operator=(const OpenGameFile&) = delete;
    ~OpenGameFile() { Close(); }
    void Close() {
        LoadSave_CloseFile(fd);
        fd = -1;
        size = 0;
    }
};

// The FORM head of the file against its size, read before the file itself; the file stays open
// (opened here unless it is already).
bool LoadCheckHead(const char* path, const GameLoadSettings& settings, OpenGameFile* file) {
    uint8_t head[8] = {};
    FileReadStatus status;
    if (file->fd < 0) file->fd = LoadSave_OpenFileForReading(path, kMaxGameFileSize, &file->size, &status);
    if (file->fd < 0 || file->size < 8 || !LoadSave_ReadFileAt(file->fd, head, 8, 0))
        return LoadRefuseGame(settings, std::string("Unable to find game!!: ") + path + ": too short for a game data file");
    const uint32_t form = DataFile_U32At(head + 4);
    if (uint64_t(form) + 8 == file->size) return true;
    char text[1024];
    std::snprintf(text, sizeof text, "Error attempting to load wad file with unexpected size %llu szFORM %u\n",
                  static_cast<unsigned long long>(file->size), form);
    Game_Services().reportFailure(text);
    return false;
}

// Reads the game file into a block of size + kFileReserve bytes, walking its chunk heads as it
// goes: each payload chunk goes to a worker as soon as its head is read, the rest is read here
// in reads of at least kWindow bytes. A process that may run on one core only reads it all here
// in one read: a worker could only run in turns with the loader, and each of the loader's waits
// for a chunk would hand the core over and back. Null when a read fails (nothing reads into it
// then).
uint8_t* LoadReadGameFile(OpenGameFile* opened) {
    constexpr uint64_t kWindow = 64 << 10;
    const uint64_t size = opened->size;
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(size) + kFileReserve, __FILE__, __LINE__, false));
    std::memset(block + size, 0, kFileReserve);
    const auto file = std::make_shared<SharedFile>(opened->fd);
    opened->fd = -1;
    s_load.payload.Finish();  // the reads of the file this one replaces
    uint64_t readTo = 0;      // everything before it is in or on its way
    bool ok = true;
    auto readUpTo = [&](uint64_t to) {
        to = std::min(size, std::max(to, readTo + kWindow));
        ok = ok && LoadSave_ReadFileAt(file->fd, block + readTo, size_t(to - readTo), readTo);
        readTo = to;
    };
    size_t offloaded = 0;
    const bool beside = Thread_AvailableCores() > 1;
    for (uint64_t at = 8; beside && ok && size - at >= 8;) {
        if (readTo < at + 8) readUpTo(at + 8);
        if (!ok) break;
        const uint8_t* head = block + at;
        const uint32_t tag = DataFile_U32At(head);
        const uint32_t length = DataFile_U32At(head + 4);
        if (length > size - at - 8) break;  // a malformed walk: the loader reports it
        const uint64_t end = at + 8 + length;
        if (LoadIsPayloadChunk(tag, length) && offloaded < kPayloadChunksMax && readTo < end) {
            s_load.payload.Start(file, block, {readTo, end});
            ++offloaded;
            readTo = end;
        }
        at = end;
    }
    if (ok && readTo < size) readUpTo(size);
    if (!ok) {
        if (s_load.payload.block == block) {
            s_load.payload.Finish();
            s_load.payload.block = nullptr;
            s_load.payload.failed = false;
        }
        MemoryManager_Free(block);
        return nullptr;
    }
    return block;
}

}  // namespace

// ---- Public ---------------------------------------------------------------------------------

void Game_SetChunkReader(GamePass pass, uint32_t tag, GameChunkReader reader) {
    auto& readers = ReadersOf(pass);
    if (reader) readers[tag] = reader;
    else readers.erase(tag);
}

GameChunkReader Game_GetChunkReader(GamePass pass, uint32_t tag) {
    auto& readers = ReadersOf(pass);
    auto it = readers.find(tag);
    return it == readers.end() ? nullptr : it->second;
}

bool Game_NullChunkReader(const DataChunk&, const DataFileView&) { return true; }

void Game_AwaitAtChunksEnd(void (*await)()) {
    if (s_load.awaitAtChunksEnd != await) LoadAwaitBeside();
    s_load.awaitAtChunksEnd = await;
}

bool Game_LoadError(const char* format, ...) {
    if (!s_load.error.empty()) return false;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    s_load.error = text;
    return false;
}

const char* Game_LastLoadError() { return s_load.error.c_str(); }

GameLoaderServices& Game_Services() {
    static GameLoaderServices services = MakeServices();
    return services;
}
TOLVANE_NEEDS_CHECK(GameLoaderServices, Game_Services, "Game loader service", GAME_LOADER_SERVICES)

GameLoadSettings Game_Settings() {
    GameLoadSettings settings;
    Game_Services().settings(&settings);
    return settings;
}

void Game_DefaultVariableServices(GameLoaderServices* services) {
    DefaultVariables() = {};
    services->variableInit = DefaultVariableInit;
    services->variableFindOrAddInstance = DefaultFindOrAddInstance;
    services->variableFindOrAddGlobal = DefaultFindOrAddGlobal;
    services->variableSetUserName = [](int32_t, const char*) {};  // the minimal table keeps no user names
    services->localsLoad = nullptr;
}

void Game_SetFileData(const uint8_t* data, size_t size) {
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(size + kFileReserve, __FILE__, __LINE__, true));
    if (size) std::memcpy(block, data, size);
    LoadTakeFile(block, size);
}

uint8_t* Game_FileData() {
    s_load.payload.Finish();
    return s_load.data;
}
size_t Game_FileSize() { return s_load.size; }
DataFileView Game_File() { return {Game_FileData(), s_load.size}; }
const char* Game_WorkingDirectory() { return s_load.hasWorkingDirectory ? s_load.workingDirectory.c_str() : nullptr; }
const GameLoadTables& Game_Tables() { return s_load.tables; }
GameLoadTables& Game_EditTables() { return s_load.tables; }

bool RunnerLoadGame() {
    const GameLoadSettings settings = Game_Settings();
    tagIConsole* console = LoadConsole();
    GameLoaderServices& services = Game_Services();
    std::string path = settings.gameFilePath.value_or(std::string());
    console->Output("RunnerLoadGame: %s\n", path.c_str());
    if (services.compiledCode) services.compiledCode();

    if (path.empty()) {
        // No open-file dialog on this platform: without a game there is nothing to run.
        return LoadRefuseGame(settings, "No game file: name one with -game <file>");
    }
    const std::string rule(73, '#');
    LoadSetWorkingDirectory(path);
    g_ErrorConsole->Output("%s\n####!!!!$$$$$$ pwd - %s\n%s\n", rule.c_str(), s_load.workingDirectory.c_str(), rule.c_str());
    // A game file that cannot be opened is said where its read fails, after the lines before it.
    OpenGameFile file;
    FileReadStatus status;
    file.fd = LoadSave_OpenFileForReading(path.c_str(), kMaxGameFileSize, &file.size, &status);
    const bool openFailed = status != FileReadStatus::Ok;
    const uint64_t sizeSeen = file.size;
    char resolved[2048];
    LoadSave_ResolveBundlePath(resolved, sizeof resolved, path.c_str());
    // The usual case: the file resolves to the very name just opened, which is kept open for
    // the head and the read.
    const bool opened = !openFailed && path == resolved && path.find('\\') == std::string::npos;
    if (!opened) file.Close();
    // A file that could not be opened is not looked for in the save area: the name stands as given.
    const bool inBundle = opened || openFailed || LoadSave_FileExistsRaw(resolved);
    if (!inBundle) {
        LoadSave_ResolveSavePath(resolved, sizeof resolved, path.c_str());
        console->Output("not in bundle\n");
    }
    // Outside both places the file is still the one the command line named.
    if (!resolved[0]) std::snprintf(resolved, sizeof resolved, "%s", path.c_str());
    console->Output("RunnerLoadGame() - %s\n", resolved);
    console->Output("QBG Game launching. Game file: %s\n", resolved);
    s_load.gamePath = resolved;

    // The container head before the rest: a file whose size disagrees with its head is not read.
    if (!openFailed && !LoadCheckHead(s_load.gamePath.c_str(), settings, &file)) return false;

    // "options.ini" beside the game.
    size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) {
        std::string ini = path.substr(0, slash) + "/options.ini";
        console->Output("Checking if INIFile exists at %s\n", ini.c_str());
        OptionsIni options;
        FileReadStatus iniStatus = FileReadStatus::Missing;
        if (options.Load(ini.c_str(), &iniStatus)) {
            console->Output("INIFile %s Exists, loading....\n", ini.c_str());
            Game_ReadOptionsIni(&options);
        } else if (iniStatus != FileReadStatus::Missing) {
            g_DebugConsole->Output("options.ini not read: %s: %s\n", ini.c_str(), LoadSave_ReadStatusText(iniStatus));
        }
    }

    // The debug-info file: the game file's name with ".qbdebug" for its extension.
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string debugPath = path.substr(0, dot) + ".qbdebug";
        size_t debugSize = 0;
        if (uint8_t* debug = LoadSave_ReadFileLimited(debugPath.c_str(), kMaxGameFileSize, 1, &debugSize, nullptr)) {
            DebugInfo_Load(debug, debugSize);
            MemoryManager_Free(debug);
        }
    }

    console->Output("Reading File %s\n", s_load.gamePath.c_str());
    const size_t size = size_t(file.size);
    uint8_t* block = openFailed ? nullptr : LoadReadGameFile(&file);
    if (!block) {
        g_ErrorConsole->Output("FAILED to load File %s\n", s_load.gamePath.c_str());
        if (openFailed) return LoadRefuseGame(settings, path, status, sizeSeen);
        return LoadRefuseGame(settings, s_load.gamePath, FileReadStatus::ReadError, 0);
    }
    console->Output("Loaded File %s(%zu)\n", s_load.gamePath.c_str(), size);
    LoadTakeFile(block, size);
    return true;
}

bool Game_FirstPassLoad(uint8_t* data, size_t size) {
    g_GameHeader = GameHeaderInfo{};
    s_load.tables = GameLoadTables{};
    s_load.error.clear();
    bool unknown = false;
    if (!LoadCheckForm(data, size) || !LoadWalk(GamePass::First, data, size, &unknown)) {
        LoadFail();
        return false;
    }
    return true;
}

bool Game_FirstPassLoad() { return Game_FirstPassLoad(s_load.data, s_load.size); }

bool LoadGameData() {
    LoadConsole()->Output("LoadGameData()\n");
    return Game_ProcessChunks(s_load.data, s_load.size);
}

bool Game_ProcessChunks(uint8_t* data, size_t size) {
    GameLoaderServices& services = Game_Services();
    GameLoadTables& t = s_load.tables;
    s_load.error.clear();
    LoadConsole()->Output("initialise everything! %p, %u\n", static_cast<void*>(data), unsigned(size));
    services.resetAssets(g_GameHeader.modernRuntime);
    Options_Init();
    t.globalInitCode.clear();
    t.gameEndCode.clear();
    t.featureNames.clear();
    t.texturePages.clear();
    t.textures.clear();
    t.variableNames.clear();
    t.userVariableNames.clear();
    t.highestUserVariable = 0;

    CompiledCodeLinks* links = services.compiledCode ? services.compiledCode() : nullptr;
    if (links) {
        if (links->instanceVariableCount >= 1) t.instanceVariableCount = links->instanceVariableCount;
        if (links->globalVariableCount >= 1) t.globalVariableCount = links->globalVariableCount;
        services.variableInit(t.instanceVariableCount, t.globalVariableCount, t.maxLocals);
        for (VariableNameRecord** r = links->variableNames; r && *r; ++r) {
            services.variableFindOrAddInstance((*r)->name, 1, 1);
            t.variableNames.push_back((*r)->name);
        }
    }
    services.createGlobalObject(std::max(t.instanceVariableCount, t.globalVariableCount));

    bool unknown = false;
    bool walked = LoadCheckForm(data, size) && LoadWalk(GamePass::Second, data, size, &unknown);
    LoadAwaitBeside();
    // Every byte is in before anything after the chunks runs, and nothing reads on past the load.
    if (data == s_load.payload.block && !s_load.payload.Finish() && walked) walked = LoadReadFailed();
    if (!walked) {
        LoadFail();
        return false;
    }
    services.afterChunks();
    if (links && !LoadBindCompiledCode(links)) {
        LoadFail();
        return false;
    }
    return !unknown;
}

bool Game_LoadHeader(const DataChunk& chunk, const DataFileView& file) {
    DataCursor c(file, chunk);
    GameHeaderInfo& h = g_GameHeader;
    c.Skip(1);
    h.version = c.U8();
    c.Seek(chunk.offset + 12);
    h.lastInstanceId = c.U32();
    h.lastTileId = c.U32();
    h.gameId = c.U32();
    for (uint8_t& b : h.gameGuid) b = c.U8();
    if (!LoadHeaderWindow(c, chunk)) return false;
    // Headers before version 8 are shorter: their room order follows the name and the game id.
    c.Seek(chunk.offset + (h.version < 8 ? 44 : 128));
    uint32_t rooms = c.Count(4);
    h.roomOrder.clear();
    h.roomOrder.reserve(rooms);
    for (uint32_t i = 0; i < rooms; ++i) h.roomOrder.push_back(c.U32());
    if (!c.Ok()) return Game_LoadError("Malformed GEN8 chunk: too short for a version %d header with its room order\n", h.version);
    Game_Services().roomHeader(h);
    h.gameSpeed = 0;
    if (h.version >= 14 && h.modernRuntime) {
        c.Skip(40);
        h.gameSpeed = c.F32();
        if (!c.Ok()) return Game_LoadError("Malformed GEN8 chunk: no game speed after the room order\n");
        Game_Services().setGameSpeed(h.gameSpeed);
    }
    return true;
}

bool Game_LoadTextures(const DataChunk& chunk, const DataFileView& file) {
    DataCursor list(file, chunk);
    uint32_t count = list.Count(4);
    if (!list.Ok()) return Game_LoadError("Malformed TXTR chunk: its count runs past the chunk\n");
    auto& textures = s_load.tables.textures;
    textures.clear();
    textures.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = list.U32();
        DataCursor e(file, at, size_t(at) + 28);
        GameTextureEntry t;
        t.flags = e.U32();
        t.value = e.U32();
        uint32_t length = e.U32();
        t.width = int16_t(e.U16());
        e.Skip(2);
        t.height = int16_t(e.U16());
        e.Skip(2);
        t.group = e.U32();
        uint32_t image = e.U32();
        if (!list.Ok() || !e.Ok()) return Game_LoadError("Malformed TXTR chunk: entry %u at %u lies outside the file\n", i, at);
        t.hasImage = image != 0;
        // Only the creator reads the image: without one the bytes may go on arriving.
        const auto create = Game_Services().textureCreate;
        if (t.hasImage && !(create ? file.Contains(image, length) : file.Holds(image, length)))
            return Game_LoadError("Malformed TXTR chunk: the image of entry %u runs past the end of the file\n", i);
        const uint8_t* bytes = t.hasImage ? file.data + image : nullptr;
        t.id = create ? create(bytes, t.hasImage ? length : 0, t.flags & 1, t.width, t.height) : int32_t(i);
        textures.push_back(t);
    }
    for (uint32_t entry : s_load.tables.texturePages) {
        DataFile_Touch(file.data + entry + 20, 2);
        int16_t index = int16_t(file.data[entry + 20] | file.data[entry + 21] << 8);
        if (index < 0 || size_t(index) >= textures.size()) {
            g_DebugConsole->Output("what!!!!\n");
            continue;
        }
        const int32_t id = textures[size_t(index)].id;
        file.data[entry + 20] = uint8_t(id);
        file.data[entry + 21] = uint8_t(id >> 8);
    }
    return true;
}

bool PrepareGame() {
    struct Step {
        const char* log;
        bool (*GameLoaderServices::*step)();
        const char* failure;
    };
    static const Step kSteps[] = {
        {"Audio_Init()\n", &GameLoaderServices::audioInit, nullptr},
        {"Game_Prepare()\n", &GameLoaderServices::gamePrepare, nullptr},
        {"Script_Prepare() \n", &GameLoaderServices::scriptPrepare, "Failed to compile the scripts."},
        {"TimeLine_Prepare() \n", &GameLoaderServices::timeLinePrepare, "Failed to compile the actions in the time lines."},
        {"Object_Prepare() \n", &GameLoaderServices::objectPrepare, "Failed to compile the actions in the objects."},
        {"Room_Prepare() \n", nullptr, nullptr},
        {nullptr, &GameLoaderServices::sequencePrepare, "Failed to prepare Sequences"},
    };
    GameLoaderServices& services = Game_Services();
    for (const Step& s : kSteps) {
        if (s.log) g_ErrorConsole->Output("%s", s.log);
        bool (*step)() = s.step ? services.*s.step : nullptr;
        if (step && !step() && s.failure) {
            Host()->MessageBox(g_GameHeader.name.c_str(), s.failure, HostMessageBoxKind::Error);
            return false;
        }
    }
    services.audioGroupsStart();
    if (services.pushRenderState) services.pushRenderState();
    g_ErrorConsole->Output("Finished PrepareGame() \n");
    return true;
}

void Game_FreeTables() {
    LoadAwaitBeside();
    LoadTakeFile(nullptr, 0);
    g_GameHeader = GameHeaderInfo{};
    DebugInfo_Free();
    s_load.tables = GameLoadTables{};
    s_load.error.clear();
    s_load.gamePath.clear();
    s_load.workingDirectory.clear();
    s_load.hasWorkingDirectory = false;
}
