// A room the layer built-ins act on, tilesets from the data-file writer and a way to call the
// built-ins by name.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BackgroundChunk.h"
#include "Background_Main.h"
#include "CaptureConsole.h"
#include "BuiltinCalls.h"
#include "Code_Function.h"
#include "DataFile_Container.h"
#include "Effect_Instance.h"
#include "GCFixture.h"
#include "LayerCalls.h"
#include "Game_Load.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Functions.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Room_Tilemap.h"
#include "RoomStandIns.h"
#include "Run_State.h"
#include "Runner_Wiring.h"

class LayerFunctions : public GCTest, protected LayerCalls {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Function_FreeTable();
        InitFunctions_Tilemap();
        InitFunctions_LayerElements();
        // The program's own layer services, the fixture's room the runner's current one, no
        // room visited before it; the effect area's own answer to which values are effects
        // (none is made here).
        Runner_InstallLayerServices();
        g_RunRoom.current = &room;
        Effect_InstallLayerServices();
        layer = Layer_Create(&room, 0, "Ground");
    }
    void TearDown() override {
        Room_FreeLayers(&room, false);
        g_RunRoom.current = nullptr;
        for (int32_t i = 0; i < g_RunRoom.rooms.Length(); ++i) g_RunRoom.rooms[i] = nullptr;  // the cases' own
        g_RunRoom.rooms.SetLength(0);
        Layer_Services() = LayerServices{};
        Layer_EffectServices() = LayerEffectServices{};
        StandIn_FillRoom();
        Element_SpriteServices() = ElementSpriteServices{};
        Tilemap_DrawServices() = TilemapDrawServices{};
        Tilemap_SetGlobalMask(TILE_MASK_DEFAULT);
        g_LayerTargetRoom = -1;
        Background_FreeAll();
        Game_FreeTables();
        g_GameHeader = GameHeaderInfo{};
        Function_FreeTable();
        GCTest::TearDown();
    }
    // Tilesets by index, through the writer and the BGND reader.
    void LoadTilesets(const std::vector<std::optional<datafile::BackgroundEntry>>& sets) {
        datafile::DataFileWriter w;
        datafile::Chunk& pages = datafile::write_texture_pages(w, {{0, 256, 256}});
        datafile::write_backgrounds(w, sets, &pages, 1);
        file = w.finish();
        g_GameHeader.modernRuntime = true;
        DataFileView view{file.data(), file.size()};
        bool ok = false;
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
            if (chunk.tag == DataFile_Tag("BGND")) ok = Background_LoadChunk(chunk, view);
        });
        ASSERT_TRUE(ok);
    }

    CRoom room;
    CLayer* layer = nullptr;
    std::vector<uint8_t> file;
};
