#include "KeptWork.h"

#include <algorithm>
#include <utility>

void KeptWork::Keep(Work work, size_t bytes) {
    // Past the bounds, what is kept runs first: the work given last is never run by its keeping
    // (its caller may still add to what it holds).
    if (keptBytes_ + bytes > kMaxBytes || work_.size() >= kMaxWork) RunAll();
    if (work.raster) {
        for (uint8_t i = 0; i < work.writes; ++i) ++writers_[work.touched[i]];
        for (Pixels p : work.touched) ++touchers_[p];
    }
    work_.push_back(std::move(work));
    bytes_.push_back(bytes);
    keptBytes_ += bytes;
}

void KeptWork::Present() {
    Work mark;
    mark.present = true;
    Keep(std::move(mark));
    if (++presents_ < 2) return;
    // Everything up to the older of the two presents kept: what the latest frame clears whole
    // before reading it is dead there.
    size_t count = 0;
    while (!work_[count].present) ++count;
    RunFirst(count + 1);
}

void KeptWork::RunAll() { RunFirst(work_.size()); }

void KeptWork::RunFirst(size_t count) {
    // Work run may let objects go, which keeps their deletion: after this, in its turn.
    if (running_ || count == 0) return;
    running_ = true;
    // Backward over all that is kept: pixels cleared whole later, with nothing reading them
    // between, are dead before that clear; raster work that writes only dead pixels is dead. What
    // comes after the kept work may read anything, so the end of it leaves nothing dead.
    std::vector<Pixels> dead;
    std::vector<bool> drop(count, false);
    for (size_t i = work_.size(); i-- > 0;) {
        const Work& w = work_[i];
        if (!w.raster) continue;
        const auto writesEnd = w.touched.begin() + w.writes;
        const bool live = w.writes == 0 || std::any_of(w.touched.begin(), writesEnd, [&](Pixels p) {
                              return std::find(dead.begin(), dead.end(), p) == dead.end();
                          });
        if (!live) {
            if (i < count) drop[i] = true;
            continue;
        }
        if (w.writesWhole) dead.push_back(w.touched[0]);
        if (w.readsAll) {
            dead.clear();
            continue;
        }
        for (auto r = writesEnd; r != w.touched.end(); ++r) dead.erase(std::remove(dead.begin(), dead.end(), *r), dead.end());
    }
    for (size_t i = 0; i < count; ++i) {
        Work w = std::move(work_.front());
        work_.pop_front();
        keptBytes_ -= bytes_.front();
        bytes_.pop_front();
        if (w.present) --presents_;
        if (w.raster) {
            for (uint8_t k = 0; k < w.writes; ++k)
                if (auto at = writers_.find(w.touched[k]); at != writers_.end() && --at->second == 0) writers_.erase(at);
            for (Pixels p : w.touched)
                if (auto at = touchers_.find(p); at != touchers_.end() && --at->second == 0) touchers_.erase(at);
        }
        if (drop[i])
            ++dropped_;
        else if (w.run)
            w.run();
    }
    running_ = false;
}
