// Objects loaded from writer output, with recording services for what instances ask of the
// subsystems around them, and real sprites where a case needs them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Code_Record.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "ObjectChunk.h"
#if __has_include("Runner_Wiring.h")  // a program linked with the program's own wiring
#include "BoxSprite.h"
#include "Object_Collision.h"
#include "Runner_Wiring.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "SpriteChunk.h"
#include "Variable_Instance.h"
#define TOLVANE_OBJECT_WORLD_SPRITES 1
#endif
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
    }
    void TearDown() override {
        Instance_ClearIdTable();
        Instance_ForgetPrototype();  // as the shell's shutdown does
        Object_FreeAll();
        if (m_restoreSprites) std::exchange(m_restoreSprites, nullptr)();
        StandIn_InstanceServices();
        g_CompiledCode = {nullptr, 0, nullptr, nullptr, 0};
    }

#ifdef TOLVANE_OBJECT_WORLD_SPRITES
    // Real sprites of the program's sprite table, loaded from a writer's chunk, and read by the
    // instances through the program's own sprite wiring: the sprites at the given indices, the
    // slots between them empty.
    void LoadSprites(const std::map<int32_t, datafile::SpriteEntry>& sprites) {
        std::vector<std::optional<datafile::SpriteEntry>> slots;
        for (const auto& [index, sprite] : sprites) {
            slots.resize(size_t(index));
            slots.push_back(sprite);
        }
        datafile::DataFileWriter w;
        datafile::write_sprites(w, slots, true);
        m_spriteFile = w.finish();
        bool loaded = false;
        DataFile_WalkChunks(m_spriteFile.data(), m_spriteFile.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("SPRT"))
                loaded = Sprite_LoadChunk(chunk, {m_spriteFile.data(), m_spriteFile.size()}, true);
        });
        // The tables the sprite wiring fills besides the instances' (which every case starts
        // afresh), put back after the case with the sprites gone.
        m_restoreSprites = [collision = Collision_SpriteServices(), variables = InstanceVariable_Services()] {
            Sprite_FreeAll();
            Sprite_SetBBoxRefresh(nullptr);
            Collision_SpriteServices() = collision;
            InstanceVariable_Services() = variables;
        };
        ASSERT_TRUE(loaded) << Sprite_LastLoadError();
        Runner_InstallSpriteServices();
    }
    // A sprite of that many 16 x 16 frames.
    static datafile::SpriteEntry FramesSprite(const char* name, int32_t frames) {
        return BoxSprite({.name = name, .frames = frames});
    }
#endif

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

private:
    std::vector<uint8_t> m_spriteFile;
    std::function<void()> m_restoreSprites;
};
