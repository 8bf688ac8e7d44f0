// A world of a few objects cut from the asset table (the tests' worlds).
#include <map>
#include <set>
#include <sstream>

#include "GameTable.h"

namespace gamedata {

namespace {

// The rows of the objects a kept object brings along: its parent and the others its collision
// events name (by name or by index).
std::vector<const Row*> Needs(const Table& table, const std::map<std::string, const Row*>& byName,
                              const std::map<int32_t, const Row*>& byIndex, const Row& object) {
    // The pointers lead into the table's objects rows, so the table must not change while they are
    // in use. A row without parent= looks up "-", which finds nothing, since a row's name holds
    // just letters, digits and underscores.
    std::vector<const Row*> needs;
    if (auto it = byName.find(object.get("parent", "-")); it != byName.end()) needs.push_back(it->second);
    // Type 4 is a collision, and its subevent is the other object's index: ParseEvent has already
    // turned a name into that number, so one search by index serves both spellings.
    for (const EventRef& e : ObjectEvents(table, object))
        if (e.type == 4)
            if (auto it = byIndex.find(e.subevent); it != byIndex.end()) needs.push_back(it->second);
    return needs;
}

}  // namespace

// Checks all the asked names before it erases a row, so a false return leaves the rows as they
// were. After that it only gathers names, and cuts the table in one go at the end.
bool KeepObjects(Table* table, const std::vector<std::string>& objects, const std::vector<std::string>& families,
                 std::string* error) {
    std::vector<Row>& rows = table->kinds["objects"];
    // Both maps point into rows, so nothing may be added to or erased from rows until the walks
    // below are done.
    std::map<std::string, const Row*> byName;
    std::map<int32_t, const Row*> byIndex;
    for (const Row& r : rows) {
        byName[r.name] = &r;
        byIndex[r.index] = &r;
    }
    std::string unknown;
    std::vector<const Row*> pending;
    for (const std::string& name : objects) {
        if (auto it = byName.find(name); it != byName.end()) pending.push_back(it->second);
        else unknown += "--objects: " + name + " is not in objects.txt\n";
    }
    std::set<std::string> heads;
    for (const std::string& name : families) {
        if (byName.count(name)) heads.insert(name);
        else unknown += "--families: " + name + " is not in objects.txt\n";
    }
    if (!unknown.empty()) {
        if (error) *error = unknown;
        return false;
    }
    // A family: its head and every object whose parent chain reaches it (the table's checks
    // refuse a chain that loops).
    for (const Row& r : rows)
        for (const Row* at = &r; at; ) {
            // The climb starts at the row itself, so a head belongs to its own family. One hit is
            // enough, whichever head it is.
            if (heads.count(at->name)) {
                pending.push_back(&r);
                break;
            }
            auto up = byName.find(at->get("parent", "-"));
            at = up == byName.end() ? nullptr : up->second;
        }
    std::set<std::string> kept;
    // The set of kept names also marks what has been visited, which ends the walk when objects
    // name each other: if A collides with B and B with A, A brings B, B brings A again, and the
    // second A is skipped.
    while (!pending.empty()) {
        const Row* r = pending.back();
        pending.pop_back();
        if (!kept.insert(r->name).second) continue;
        for (const Row* need : Needs(*table, byName, byIndex, *r)) pending.push_back(need);
    }
    std::vector<Row>& placed = table->kinds["instances"];
    // The set holds copies of the names, not pointers, so it outlives the erasing. The objects go
    // last; from then on the maps' pointers no longer match their names and must not be read.
    std::erase_if(placed, [&](const Row& i) { return !kept.count(i.get("object")); });
    std::erase_if(rows, [&](const Row& r) { return !kept.count(r.name); });
    return true;
}

// Empty parts are dropped, so "a,,b," gives a and b, and an empty text gives no names. Spaces are
// kept as part of a name.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ','))
        if (!name.empty()) names.push_back(name);
    return names;
}

// Goes on after a bad line so that the faults of all lines are reported together. The good lines
// are appended to worlds even then, so the caller must go by the result.
bool ParseWorldList(const std::string& text, std::vector<WorldOrder>* worlds, std::string* error) {
    std::stringstream in(text);
    std::string line, faults;
    std::set<std::string> outs;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const size_t first = line.find('\t');
        // A tab that is not found hands its npos on to the next search, so testing the second tab
        // also covers a missing first one.
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        const size_t third = second == std::string::npos ? second : line.find('\t', second + 1);
        const auto fault = [&](const char* reason) { faults += "line " + std::to_string(number) + ": " + reason + "\n"; };
        if (second == std::string::npos || (third != std::string::npos && line.find('\t', third + 1) != std::string::npos)) {
            fault("not OUT<tab>OBJECTS<tab>FAMILIES[<tab>WITHOUT]");
            continue;
        }
        // For "w<tab>a,b<tab>f" the tabs are at 1 and 5: OUT is "w", OBJECTS the 5 - 1 - 1 = 3
        // characters from 2, FAMILIES the rest from 6.
        WorldOrder world{line.substr(0, first), SplitNames(line.substr(first + 1, second - first - 1)),
                         SplitNames(line.substr(second + 1, third == std::string::npos ? third : third - second - 1))};
        bool known = true;
        for (const std::string& kind : SplitNames(third == std::string::npos ? "" : line.substr(third + 1))) {
            if (kind == "fonts") world.fonts = false;
            else known = false;
        }
        // One fault at most is reported for a line, and its OUT counts as taken only when the
        // tests before it pass.
        if (!known) fault("a WITHOUT of other than fonts");
        else if (world.out.empty()) fault("no OUT");
        else if (!outs.insert(world.out).second) fault("an OUT given twice");
        else worlds->push_back(std::move(world));
    }
    if (!faults.empty() && error) *error = faults;
    return faults.empty();
}

}  // namespace gamedata
