/*
 * Owns the table of paths and answers for it by index. Other functions look a path up through
 * Path_Get, which returns null for an index out of range or an empty slot. Loading replaces the
 * whole table, while adding and duplicating append to its end, so the data file has to be loaded
 * before paths are created at run time. Path_Init hands motion code three callbacks, through which
 * it can ask about a path by index alone.
 */
#include "Path_Main.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Code_Error.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Motion.h"
#include "Path_Class.h"

namespace {

struct PathSlot {
    std::unique_ptr<CPath> path;
    std::string name;
};
// Paths live on the heap behind their slots, so growing the vector moves the slots but leaves
// CPath pointers valid.
std::vector<PathSlot> s_paths;

// With three slots in the table, the next path is "__newpath3". The prefix, twenty digits and the
// terminator take 30 characters, so the buffer holds any 64-bit index.
std::string NewName(size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "__newpath%zu", index);
    return name;
}

bool ServiceExists(int32_t index) { return Path_Exists(index); }
float ServiceLength(int32_t index) {
    const CPath* p = Path_Get(index);
    return p ? p->GetLength() : 0;
}
// A missing path answers position 0, 0 with speed 100. Only the speed pointer may be null.
void ServicePoint(int32_t index, float t, float* x, float* y, float* speed) {
    const CPath* p = Path_Get(index);
    const CPathPoint at = p ? p->GetPosition(t) : CPathPoint{0, 0, 100};
    *x = at.x;
    *y = at.y;
    if (speed) *speed = at.speed;
}

}  // namespace

void Path_Init() {
    MotionPathServices& services = Motion_PathServices();
    services.exists = ServiceExists;
    services.length = ServiceLength;
    services.point = ServicePoint;
}

// Clearing alone keeps the vector's capacity; the second call asks for that memory back too.
void Path_FreeAll() {
    s_paths.clear();
    s_paths.shrink_to_fit();
}

bool CInstance_StepPath(CInstance* instance) { return instance->StepPath(); }

int32_t Path_Add() {
    const size_t index = s_paths.size();
    s_paths.push_back({std::make_unique<CPath>(), NewName(index)});
    return int32_t(index);
}

// The source pointer stays good through push_back because only slots move.
int32_t Path_Duplicate(int32_t index) {
    const CPath* source = Path_Get(index);
    if (!source) return -1;
    const size_t copy = s_paths.size();
    auto path = std::make_unique<CPath>();
    path->Assign(*source);
    s_paths.push_back({std::move(path), NewName(copy)});
    return int32_t(copy);
}

bool Path_Assign(int32_t target, int32_t source) {
    const CPath* from = Path_Get(source);
    if (!from || target < 0 || target >= Path_Count()) return false;
    if (target == source) {
        Error_Report("ERROR: Can not assign a path to itself!");
        return false;
    }
    PathSlot& slot = s_paths[size_t(target)];
    if (!slot.path) slot.path = std::make_unique<CPath>();  // its name stays empty
    slot.path->Assign(*from);
    return true;
}

// Overwriting the slot destroys the path and clears its name, but the table keeps its length.
bool Path_Delete(int32_t index) {
    if (!Path_Exists(index)) return false;
    s_paths[size_t(index)] = PathSlot{};
    return true;
}

CPath* Path_Get(int32_t index) {
    if (index < 0 || index >= Path_Count()) return nullptr;
    return s_paths[size_t(index)].path.get();
}

bool Path_Exists(int32_t index) { return Path_Get(index) != nullptr; }

// The lowest slot wins when two paths share a name.
int32_t Path_Find(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < s_paths.size(); ++i)
        if (s_paths[i].path && s_paths[i].name == name) return int32_t(i);
    return -1;
}

// The text belongs to the slot, so use it before the table changes.
const char* Path_GetName(int32_t index) {
    return Path_Exists(index) ? s_paths[size_t(index)].name.c_str() : "<undefined>";
}

int32_t Path_Count() { return int32_t(s_paths.size()); }

void Path_ListIds(std::vector<int32_t>* ids) {
    for (size_t i = 0; i < s_paths.size(); ++i)
        if (s_paths[i].path) ids->push_back(int32_t(i));
}

bool Path_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor c(file, chunk);
    const uint32_t count = c.Count(4);
    if (!c.Ok()) return Game_LoadError("Malformed PATH chunk: %u bytes cannot hold its path list\n", chunk.size);
    s_paths.clear();
    s_paths.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = c.U32();
        // A zero offset leaves an empty slot, which keeps the indexes of later paths in line with
        // the file.
        if (offset == 0) continue;
        // The record is reached by its offset in the file, so this cursor runs to the end of the
        // file, not of the chunk.
        DataCursor r(file, offset, file.size);
        const char* name = r.String();
        const int32_t kind = r.I32();
        const bool closed = r.U32() != 0;
        const int32_t precision = r.I32();
        // A point takes 12 bytes, three floats: 5 points need 60.
        const uint32_t points = r.Count(12);
        // Must come before the list is sized, so that a bad count never reaches the allocation.
        if (!r.Ok() || !name)
            return Game_LoadError("Malformed PATH chunk: path %u at offset %u runs past the end of the file\n", i,
                                  offset);
        std::vector<CPathPoint> list(points);
        for (CPathPoint& p : list) {
            p.x = r.F32();
            p.y = r.F32();
            p.speed = r.F32();
        }
        auto path = std::make_unique<CPath>();
        path->Load(kind, closed, precision, std::move(list));
        s_paths[i] = {std::move(path), name};
    }
    return true;
}
