// A room to put particle systems in, the particle module reset around each test, and a
// type that lives a fixed number of steps.
#pragma once

#include <gtest/gtest.h>

#include "Function_Random.h"
#include "Particle_Main.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "StandIns.h"
#include "RoomStandIns.h"
#include "Run_State.h"
#include "Runner_Wiring.h"

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's own layer services, the fixture's room the runner's current one.
        Runner_InstallLayerServices();
        g_RunRoom.current = &room;
        StandIn_ParticleServices();
        Particle_Init();
        Random_SetSeed(12345);
    }
    void TearDown() override {
        Particle_FreeAll();
        Room_FreeLayers(&room, false);
        g_RunRoom.current = nullptr;
        Layer_Services() = LayerServices{};
        Element_SpriteServices() = ElementSpriteServices{};
        StandIn_FillRoom();
    }
    // A type that lives `life` steps and does not move.
    static int32_t FixedType(int32_t life) {
        const int32_t t = ParticleType_Create();
        ParticleType_Get(t)->life_min = ParticleType_Get(t)->life_max = life;
        return t;
    }
    static int32_t Count(int32_t system, int32_t emitter) { return ParticleEmitter_Slot(system, emitter)->count; }
    static const CParticle& First(int32_t system, int32_t emitter = 0) {
        return ParticleEmitter_Slot(system, emitter)->particles[0];
    }
    CRoom room;
};
