// A room to put particle systems in, the particle module reset around each test, and a
// type that lives a fixed number of steps.
#pragma once

#include <gtest/gtest.h>

#include "Function_Random.h"
#include "Particle_Main.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "StandIns.h"
#include "RoomStandIns.h"

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Room() = &room;
        m_currentRoom.Replace([] { return Room(); });
        StandIn_ParticleServices();
        Particle_Init();
        Random_SetSeed(12345);
    }
    void TearDown() override {
        Particle_FreeAll();
        Room_FreeLayers(&room, false);
        StandIn_FillRoom();
        Room() = nullptr;
    }
    static CRoom*& Room() {
        static CRoom* current = nullptr;
        return current;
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
    NeedFault<Layer_Services, &LayerServices::currentRoom> m_currentRoom;
};
