// Objects loaded from writer output, with recording services for what instances ask of the
// subsystems around them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "Code_Record.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "ObjectChunk.h"
#include "InstanceStandIns.h"
#include "ReplacedNeed.h"

inline void TestEventFunction(QBObjectBase*, QBObjectBase*) {}

// A list as each kind of walk sees it: by index (the event rows), by nodes from the head (the
// iterators) and from the tail; all three must agree with each other and with the count.
inline std::vector<CInstance*> ListOrder(const InstanceList& list) {
    std::vector<CInstance*> forward, backward;
    for (const InstanceList::Node* n = list.First(); n; n = n->next) forward.push_back(n->item);
    for (const InstanceList::Node* n = list.Last(); n; n = n->prev) backward.insert(backward.begin(), n->item);
    EXPECT_EQ(forward, list.Items());
    EXPECT_EQ(backward, list.Items());
    EXPECT_EQ(list.Count(), int(list.Items().size()));
    return list.Items();
}

class ObjectWorld : public ::testing::Test {
protected:
    void SetUp() override {
        rows.assign(16, CompiledFunctionEntry{"txl_Object_test", reinterpret_cast<void (*)()>(TestEventFunction), nullptr});
        g_CompiledCode = {rows.data(), int32_t(rows.size()), nullptr, nullptr, 0};
        StandIn_InstanceServices();
        m_spriteFrameCount.Replace([](int32_t sprite) -> int32_t {
            auto found = Frames().find(sprite);
            return found == Frames().end() ? -1 : found->second;
        });
        Frames().clear();
    }
    void TearDown() override {
        Instance_ClearIdTable();
        Instance_ForgetPrototype();  // as the shell's shutdown does
        Object_FreeAll();
        StandIn_InstanceServices();
        g_CompiledCode = {nullptr, 0, nullptr, nullptr, 0};
    }

    static std::map<int32_t, int32_t>& Frames() {
        static std::map<int32_t, int32_t> frames;
        return frames;
    }

    bool Load(const std::vector<std::optional<datafile::ObjectEntry>>& objects, int32_t version = 15) {
        datafile::DataFileWriter w;
        datafile::write_objects(w, objects, version);
        file = w.finish();
        return LoadFile(version);
    }
    bool LoadFile(int32_t version = 15, ObjectLinking linking = ObjectLinking::InPlace) {
        bool loaded = false;
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("OBJT"))
                loaded = Object_LoadChunk(chunk.payload, chunk.size, file.data(), file.size(), version, linking);
        });
        return loaded;
    }

    static datafile::ObjectEntry Obj(const char* name, int32_t parent = -1, std::vector<datafile::ObjectEvent> events = {}) {
        datafile::ObjectEntry o;
        o.name = name;
        o.parent = parent;
        o.events = std::move(events);
        return o;
    }

    std::vector<CompiledFunctionEntry> rows;
    std::vector<uint8_t> file;
    NeedFault<Instance_Services, &InstanceServices::spriteFrameCount> m_spriteFrameCount;
};
