// The game's code bound by name: the global scripts, the objects' events and the timelines'
// moments each to its compiled function or to the pending list, and that list grouped by family
// or by part of the game.
#include "GameWriteParts.h"

#include <functional>
#include <map>
#include <sstream>

#include "ObjectChunk.h"
#include "TimelineChunk.h"

namespace gamedata {
namespace writing {

// The code index of a compiled function, or -1 with its name added to the pending list.
int32_t Bind(const NameAt& compiled, const std::string& function, std::vector<std::string>* pending) {
    const int32_t at = compiled.find(function);
    if (at < 0) pending->push_back(function);
    return at;
}

// The global scripts in the order they run: the generated start-up bodies, then each script
// asset's body. A body or an asset's function not compiled yet is pending, and its body is left
// out of the list.
std::vector<uint32_t> GlobalScripts(const Table& t, const NameAt& compiled,
                                    std::vector<std::string>* pending) {
    std::vector<uint32_t> list;
    auto add = [&](const std::string& function) {
        if (const int32_t at = Bind(compiled, function, pending); at >= 0) list.push_back(uint32_t(at));
    };
    for (const Row& r : t.rows("globals")) add(r.name);
    for (const Row& r : t.rows("scripts")) {
        if (DeclaresFunction(r)) Bind(compiled, "txl_Script_" + r.get("function", r.name), pending);
        add("txl_GlobalScript_" + r.name);
    }
    return list;
}

void WriteObjects(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w,
                  int32_t version, std::vector<std::string>* pending) {
    const std::vector<Row>& rows = t.rows("objects");
    std::vector<std::optional<datafile::ObjectEntry>> objects(rows.empty() ? 0 : size_t(rows.back().index) + 1);
    auto ref = [&](const Row& r, const char* key, const char* kind) {
        return r.has(key) && r.get(key) != "-" ? t.find(kind, r.get(key)) : -1;
    };
    for (const Row& r : rows) {
        datafile::ObjectEntry o;
        o.name = r.name;
        o.parent = ref(r, "parent", "objects");
        o.sprite = ref(r, "sprite", "sprites");
        o.mask = ref(r, "mask", "sprites");
        o.depth = std::atoi(r.get("depth", "0").c_str());
        o.visible = r.get("visible", "1") == "1";
        o.solid = r.get("solid", "0") == "1";
        o.persistent = r.get("persistent", "0") == "1";
        // A pending event is left out of its object, so that its parent's event (or none) runs in
        // its place until its function is written: a child's own events that are still to come never
        // switch off what it inherits.
        for (const EventRef& e : ObjectEvents(t, r))
            if (const int32_t code = Bind(compiled, e.function, pending); code >= 0)
                o.events.push_back({e.type, e.subevent, code, false});
        objects[size_t(r.index)] = o;
    }
    datafile::write_objects(w, objects, version);
}

// Each moment binds by name to its compiled function, or is pending like an object event.
void WriteTimelines(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w,
                    std::vector<std::string>* pending) {
    const std::vector<Row>& rows = t.rows("timelines");
    std::vector<std::optional<datafile::TimelineEntry>> timelines(rows.empty() ? 0 : size_t(rows.back().index) + 1);
    for (const Row& r : rows) {
        datafile::TimelineEntry tl;
        tl.name = r.name;
        std::vector<int32_t> moments;
        if (ParseMoments(r.get("moments"), &moments))
            for (size_t n = 0; n < moments.size(); ++n)
                tl.moments.push_back({moments[n], Bind(compiled, MomentFunction(r.name, n), pending)});
        timelines[size_t(r.index)] = tl;
    }
    datafile::write_timelines(w, timelines);
}

}  // namespace writing

namespace {

// Each function the table binds, named by the group its pending count goes to: an object's events
// by objectGroup (of its row), the other kinds' code by their kind.
std::map<std::string, std::string> GroupsOf(const Table& table,
                                                  const std::function<std::string(const Row&)>& objectGroup) {
    std::map<std::string, std::string> group;
    for (const Row& o : table.rows("objects"))
        for (const EventRef& e : ObjectEvents(table, o)) group[e.function] = objectGroup(o);
    for (const Row& r : table.rows("scripts")) {
        if (DeclaresFunction(r)) group["txl_Script_" + r.get("function", r.name)] = "scripts";
        group["txl_GlobalScript_" + r.name] = "scripts";
    }
    for (const Row& r : table.rows("globals")) group[r.name] = "startup";
    for (const Row& r : table.rows("rooms"))
        if (r.has("creation")) group[r.get("creation")] = "room_code";
    for (const Row& r : table.rows("instances"))
        for (const char* code : {"precreation", "creation"})
            if (r.has(code)) group[r.get(code)] = "room_code";
    for (const Row& r : table.rows("timelines")) {
        std::vector<int32_t> moments;
        if (ParseMoments(r.get("moments"), &moments))
            for (size_t n = 0; n < moments.size(); ++n) group[MomentFunction(r.name, n)] = "timelines";
    }
    return group;
}

// The pending functions under their groups: those of first in its order (each one, even with
// nothing pending), then the families in theirs, any other group by name, "unlisted" (a function
// no row binds) last.
std::vector<PendingGroup> Sorted(const std::vector<std::string>& pending, const std::map<std::string, std::string>& group,
                                 const std::vector<std::string>& first) {
    std::map<std::string, std::vector<std::string>> by;
    for (const std::string& name : pending) {
        auto it = group.find(name);
        by[it == group.end() ? "unlisted" : it->second].push_back(name);
    }
    std::vector<PendingGroup> groups;
    auto take = [&](const std::string& name, bool evenEmpty = false) {
        auto it = by.find(name);
        if (it == by.end()) {
            if (evenEmpty) groups.push_back({name, {}});
            return;
        }
        groups.push_back({name, std::move(it->second)});
        by.erase(it);
    };
    for (const std::string& name : first) take(name, true);
    for (const char* name : kFamilies) take(name);
    std::vector<std::string> rest;
    for (const auto& [name, _] : by)
        if (name != "unlisted") rest.push_back(name);
    for (const std::string& name : rest) take(name);
    take("unlisted");
    return groups;
}

std::string FamilyOf(const Row& object) { return object.get("family", "unlisted"); }

}  // namespace

std::map<std::string, std::string> FunctionFamilies(const Table& table) { return GroupsOf(table, FamilyOf); }

std::vector<PendingGroup> GroupPending(const Table& table, const std::vector<std::string>& pending) {
    return Sorted(pending, FunctionFamilies(table), {});
}

bool ParseObjectGroups(const std::string& text, std::vector<ObjectGroup>* out, std::string* error) {
    out->clear();
    std::istringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            *error = "line " + std::to_string(number) + ": not \"Heading: objects\"";
            return false;
        }
        ObjectGroup& g = out->emplace_back();
        g.heading = line.substr(0, colon);
        std::istringstream words(line.substr(colon + 1));
        for (std::string name; words >> name;) g.objects.push_back(name);
    }
    return true;
}

std::vector<PendingGroup> GroupPendingByPart(const Table& table, const std::vector<std::string>& pending,
                                             const std::vector<ObjectGroup>& groups) {
    std::map<std::string, std::string> heading;
    std::vector<std::string> order;
    for (const ObjectGroup& g : groups) {
        order.push_back(g.heading);
        for (const std::string& name : g.objects) heading.emplace(name, g.heading);
    }
    return Sorted(pending, GroupsOf(table, [&](const Row& o) {
                      auto it = heading.find(o.name);
                      return it == heading.end() ? FamilyOf(o) : it->second;
                  }), order);
}

}  // namespace gamedata
