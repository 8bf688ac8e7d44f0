// Work a context was given, kept in order and run later, when something could see what it does.
// Raster work (draws, clears, copies, uploads of pixels) names the pixels it writes and those it
// reads; work whose pixels nothing reads before a whole clear of them is dropped instead of run.
// Everything else (state, buffer writes, objects let go) always runs, in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

class KeptWork {
public:
    // A texture's pixels, as the caller names them (one name whatever view they are seen through).
    using Pixels = const void*;

    struct Work {
        std::function<void()> run;
        // Raster work: the pixels it writes first (`writes` of them), then those it reads.
        std::vector<Pixels> touched;
        uint8_t writes = 0;
        bool raster = false;
        bool writesWhole = false;  // writes its one target whole, reading nothing of it before
        bool readsAll = false;     // may read any pixels
        bool present = false;      // the mark of a present (runs nothing)
    };

    // Keeps the work after all kept so far; `bytes` is what it holds copied (past the bounds,
    // what was kept before runs first).
    void Keep(Work work, size_t bytes = 0);
    // Marks a present, then runs the work kept before the previous one.
    void Present();
    // Runs everything kept (what is dead dropped).
    void RunAll();
    bool Empty() const { return work_.empty(); }
    // Whether kept raster work writes the pixels; whether it writes or reads them.
    bool Writes(Pixels pixels) const { return writers_.count(pixels) != 0; }
    bool Touches(Pixels pixels) const { return touchers_.count(pixels) != 0; }
    // Raster work dropped so far.
    uint64_t Dropped() const { return dropped_; }

    // Bounds past which everything kept is run at once.
    static constexpr size_t kMaxBytes = 64u << 20;
    static constexpr size_t kMaxWork = 1u << 20;

private:
    // Runs the first `count` of the kept work, dropping what the rest shows dead.
    void RunFirst(size_t count);

    std::deque<Work> work_;
    std::unordered_map<Pixels, uint32_t> writers_;  // kept raster work per pixels it writes
    std::unordered_map<Pixels, uint32_t> touchers_;  // and per pixels it writes or reads
    std::deque<size_t> bytes_;
    size_t keptBytes_ = 0;
    size_t presents_ = 0;
    uint64_t dropped_ = 0;
    bool running_ = false;
};
