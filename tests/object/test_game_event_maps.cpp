// The game's own objects: every event map the loader lays out holds what the plain inheritance and
// collision expansion enter, each insert asked of the map first and a parent's expanded collisions
// copied in after the object's own expansion. The later passes read each map whole, in no order
// they depend on (the event rows go by object, the collision pairs are a set), so its contents
// must hold; the loader sizes a map once for what it may take, at most one doubling beyond what
// the inserts one at a time grow it to.
#include "ObjectTestSupport.h"

#include "GameChunks.h"
#include "JobManager.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using datafile::mutate::get_u32;

std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(in ? size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// Each object's own event keys in the order of its chunk entry (the writer's format 15 layout).
std::map<int32_t, std::vector<uint64_t>> OwnKeys(const std::vector<uint8_t>& file) {
    std::map<int32_t, std::vector<uint64_t>> keys;
    const uint32_t chunk = datafile::mutate::find_chunk(file, "OBJT");
    const uint32_t count = get_u32(file, chunk);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = get_u32(file, chunk + 4 + 4 * i);
        if (!at) continue;
        std::vector<uint64_t>& own = keys[int32_t(i)];
        const size_t table = at + 21 * 4 + 8 * size_t(get_u32(file, at + 17 * 4));
        const uint32_t types = get_u32(file, table);
        for (uint32_t type = 0; type < types; ++type) {
            const uint32_t list = get_u32(file, table + 4 + 4 * type);
            for (uint32_t e = 0, n = get_u32(file, list); e < n; ++e)
                own.push_back(Event_Key(int32_t(type), int32_t(get_u32(file, get_u32(file, list + 4 + 4 * e)))));
        }
    }
    return keys;
}

using Walk = std::vector<std::pair<uint64_t, const CEvent*>>;
Walk WalkOf(const ObjectEventMap& map) {
    Walk walk;
    for (const auto& event : map) walk.emplace_back(event.k, event.v);
    return walk;
}
Walk ContentsOf(const ObjectEventMap& map) {
    Walk walk = WalkOf(map);
    std::sort(walk.begin(), walk.end());
    return walk;
}

bool IsCollision(uint64_t key) { return int32_t(key >> 32) == EVENT_COLLISION; }

// The maps made again beside the loaded objects, from their own events, parents and children.
struct ProbedMaps {
    struct Entry {
        std::unique_ptr<ObjectEventMap> map;
        bool inherited = false, expanded = false, collisions = false;
    };
    std::map<const CObject*, Entry> of;

    static CObject* InheritsFrom(const CObject* o) {
        return o->m_parent ? o->m_parent : o->m_parentIndex > 99999 ? Object_Find(o->m_parentIndex) : nullptr;
    }
    void Inherit(const CObject* o) {
        Entry& mine = of[o];
        for (const CObject* a = InheritsFrom(o); a; a = InheritsFrom(a)) {
            for (const auto& event : *of[a].map)
                if (!mine.map->Find(event.k)) {
                    mine.map->Insert(event.k, event.v);
                    mine.collisions |= IsCollision(event.k);
                }
            if (of[a].inherited) break;
        }
        mine.inherited = true;
    }
    void Expand(const CObject* o) {
        Entry& mine = of[o];
        if (mine.expanded) return;
        mine.expanded = true;
        if (o->m_parent) Expand(o->m_parent);
        if (!mine.collisions && !(o->m_parent && of[o->m_parent].collisions)) return;
        std::vector<std::pair<CEvent*, const CObject*>> collected;
        for (const auto& event : *mine.map)
            if (IsCollision(event.k))
                if (const CObject* other = Object_Find(int32_t(uint32_t(event.k))); other && other->m_children.Count() > 0)
                    collected.emplace_back(event.v, other);
        for (const auto& [event, other] : collected) {
            std::vector<const CObject*> stack{other};
            while (!stack.empty()) {
                const CObject* at = stack.back();
                stack.pop_back();
                for (const auto& child : at->m_children) {
                    const uint64_t key = Event_Key(EVENT_COLLISION, child.k);
                    if (mine.map->Find(key)) continue;
                    mine.map->Insert(key, event);
                    stack.push_back(child.v);
                }
            }
        }
        if (!o->m_parent) return;
        Walk copied;
        for (const auto& event : *of[o->m_parent].map)
            if (IsCollision(event.k) && Object_Find(int32_t(uint32_t(event.k))) && !mine.map->Find(event.k))
                copied.emplace_back(event.k, event.v);
        for (const auto& [key, event] : copied) mine.map->Insert(key, const_cast<CEvent*>(event));
        mine.collisions |= !copied.empty();
    }
};

}  // namespace

TEST_F(ObjectWorld, TheGamesEventMapsHoldWhatEveryInsertAskedFirstEnters) {
    file = ReadFile(TOLVANE_GAME_DATA_FILE);
    ASSERT_TRUE(LoadFile());
    const std::map<int32_t, std::vector<uint64_t>> own = OwnKeys(file);
    std::vector<CObject*> objects;
    Object_ForEach([](CObject* o, void* out) { static_cast<std::vector<CObject*>*>(out)->push_back(o); }, &objects);
    ASSERT_GT(objects.size(), 800u);

    ProbedMaps probed;
    size_t heirs = 0, expandedCollisions = 0;
    for (const CObject* o : objects) {
        ProbedMaps::Entry& entry = probed.of[o];
        entry.map = std::make_unique<ObjectEventMap>(8);
        const auto found = own.find(o->m_index);
        if (found == own.end()) continue;  // the internal object
        const std::vector<uint64_t>& keys = found->second;
        ASSERT_EQ(keys.size(), o->m_ownEvents.size()) << o->m_name;
        if (keys.size() > 4) entry.map->Init(int(2 * keys.size()));
        for (size_t j = 0; j < keys.size(); ++j) {
            entry.map->Insert(keys[j], const_cast<CEvent*>(&o->m_ownEvents[j]));
            entry.collisions |= IsCollision(keys[j]);
        }
    }
    for (const CObject* o : objects)
        if (ProbedMaps::InheritsFrom(o)) probed.Inherit(o), ++heirs;
    for (const CObject* o : objects) probed.Expand(o);

    for (const CObject* o : objects) {
        SCOPED_TRACE(o->m_name ? o->m_name : "");
        const ProbedMaps::Entry& entry = probed.of[o];
        EXPECT_LE(o->m_events.Capacity(), 2 * entry.map->Capacity());
        EXPECT_EQ(ContentsOf(o->m_events), ContentsOf(*entry.map));
        EXPECT_EQ(o->m_hasCollisionEvents, entry.collisions);
        for (const auto& event : o->m_events) {
            const CObject* other = IsCollision(event.k) ? Object_Find(int32_t(uint32_t(event.k))) : nullptr;
            expandedCollisions += other && other->m_parent && event.v->objectIndex != o->m_index;
        }
    }
    // The game gives both passes work: many heirs, and collisions entered for the children of the
    // objects collided with.
    EXPECT_GT(heirs, 200u);
    EXPECT_GT(expandedCollisions, 1000u);
}

namespace {

// What a load's linking leaves of each object, by index: its map's capacity and walk (each event
// as its key, its owner and its place among the owner's records, the same in every load), its
// collision flags; and how far the load moved the event generation.
struct LinkedMaps {
    using Event = std::tuple<uint64_t, int32_t, size_t>;
    struct Object {
        uint32_t capacity;
        std::vector<Event> walk;
        bool collisions, expanded;
        bool operator==(const Object&) const = default;
    };
    std::map<int32_t, Object> objects;
    uint64_t generationMoved = 0;
    bool operator==(const LinkedMaps&) const = default;

    // The generation first: the last slice's worker moves it just before the wait ends.
    static LinkedMaps Of(uint64_t generationBefore) {
        LinkedMaps maps;
        maps.generationMoved = Object_EventGeneration() - generationBefore;
        Object_ForEach(
            [](CObject* o, void* out) {
                Object& mine = static_cast<LinkedMaps*>(out)->objects[o->m_index];
                mine.capacity = o->m_events.Capacity();
                for (const auto& event : o->m_events) {
                    const CObject* owner = Object_Find(event.v->objectIndex);
                    mine.walk.emplace_back(event.k, event.v->objectIndex, size_t(event.v - owner->m_ownEvents.begin()));
                }
                mine.collisions = o->m_hasCollisionEvents;
                mine.expanded = (o->m_flags & OBJECT_COLLISIONS_EXPANDED) != 0;
            },
            &maps);
        return maps;
    }
};

// Until a worker runs a job or none is queued: the loader then comes to its wait with the linking
// taken, and shares the expansion with the workers rather than doing all of it itself.
void AwaitAWorkerTakingTheJob() {
    for (;;) {
        bool queued = false;
        for (int i = 0; i < g_JobManager->WorkerCount(); ++i) {
            const JobWorker* worker = g_JobManager->Worker(i);
            if (worker->currentJob.load() != -1) return;
            queued |= worker->queued.load() != 0;
        }
        if (!queued) return;
        std::this_thread::yield();
    }
}

// Lets every job the last load queued (a linking job queues its helpers) run before the workers
// stop: done when one pass finds every worker idle.
void StopJobWorkers() {
    for (bool idle = false; !idle;) {
        idle = true;
        for (int i = 0; i < g_JobManager->WorkerCount(); ++i) {
            const JobWorker* worker = g_JobManager->Worker(i);
            if (worker->queued.load() != 0 || worker->currentJob.load() != -1) idle = false, std::this_thread::yield();
        }
    }
    delete g_JobManager;
    g_JobManager = nullptr;
}

}  // namespace

// The game's objects linked on job workers, the expansion cut into slices that the workers free
// for it and the loader at its wait share, end as linked in place: every map, flag and the
// event generation; with one worker (the loader helps), several, the loader at its wait before
// or after a worker has taken the job, and workers that start only after the wait (the loader
// links alone).
TEST_F(ObjectWorld, TheGamesObjectsLinkedOnWorkersEndAsLinkedInPlace) {
    file = ReadFile(TOLVANE_GAME_DATA_FILE);
    uint64_t before = Object_EventGeneration();
    ASSERT_TRUE(LoadFile());
    const LinkedMaps inPlace = LinkedMaps::Of(before);
    ASSERT_GT(inPlace.objects.size(), 800u);
    ASSERT_GT(inPlace.generationMoved, 10000u);
    for (int workers : {1, 2, 4}) {
        for (bool lateStart : {false, true}) {
            SCOPED_TRACE(std::to_string(workers) + (lateStart ? " workers started after the wait" : " workers"));
            g_JobManager = new JobManager();
            g_JobManager->Init(workers);
            if (!lateStart) g_JobManager->StartThreads();
            for (int round = 0; round < (lateStart ? 1 : 4); ++round) {
                before = Object_EventGeneration();
                ASSERT_TRUE(LoadFile(15, ObjectLinking::OnWorker));
                if (!lateStart && round % 2 == 0) AwaitAWorkerTakingTheJob();
                Object_AwaitLinking();
                EXPECT_TRUE(LinkedMaps::Of(before) == inPlace) << "round " << round;
            }
            Object_FreeAll();
            if (lateStart) g_JobManager->StartThreads();  // the queued job finds the linking taken
            StopJobWorkers();
        }
    }
}

// The index by name, made at the first lookup, answers for every object of the game as the one
// the load used to make while it read them: of equal names the one of the lowest bucket (index &
// 511), in one bucket the first read; and each name's index is that object's.
TEST_F(ObjectWorld, TheGamesNamesAnswerAsTheLoadsOwnIndex) {
    file = ReadFile(TOLVANE_GAME_DATA_FILE);
    ASSERT_TRUE(LoadFile());
    std::map<std::string, int32_t> madeAtLoad;
    Object_ForEach(
        [](CObject* o, void* out) {
            auto& names = *static_cast<std::map<std::string, int32_t>*>(out);
            if (!o->m_name) return;
            const auto [at, fresh] = names.emplace(o->m_name, o->m_index);
            if (!fresh && (o->m_index & 511) < (at->second & 511)) at->second = o->m_index;
        },
        &madeAtLoad);
    ASSERT_GT(madeAtLoad.size(), 800u);
    for (const auto& [name, index] : madeAtLoad) EXPECT_EQ(Object_FindByName(name.c_str()), index) << name;
    EXPECT_EQ(Object_FindByName("no such object"), -1);
}
