// The CPU side of 10,000 particles: one update of a system (ageing, motion with gravity and
// wiggles, size, colour and alpha curves) against a flat array update, and one draw on the
// recording device against 10,000 page-entry quads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Function_Random.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Particle_Main.h"
#include "RecordingDevice.h"
#include "Room_Class.h"
#include "Room_Layers.h"

namespace {

constexpr int kParticles = 10000;

CRoom* s_room = nullptr;

// A room for the system, a recording device with its log off, the shape textures and a frame open.
struct World {
    CRoom room;
    int32_t system = -1;
    int32_t page = -1;
    TexturePageEntry entry{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, 0};
    World() {
        g_GraphicsBackend = HostBackend::Recording;
        GR_D3D_Init(nullptr, 1920, 1080, 0);
        RecordingDevice_Log(GR_D3D_Device)->enabled = false;
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        s_room = &room;
        Layer_Services().currentRoom = [] { return s_room; };
        // A frame loop of the bench's own: frames of 1/60 s, depth changes at once.
        ParticleServices& s = Particle_Services();
        s.frameDeltaMicros = [] { return int64_t(16667); };
        s.gameSpeed = [] { return 60.0; };
        s.measuredFps = [] { return 60.0; };
        s.queueDepthChange = ParticleSystem_ReplaceForDepth;
        s.layeredRooms = [] { return true; };
        Particle_Init();
        Particle_CreateTextures();
        std::vector<uint8_t> pixels(64 * 64 * 4, 0xFF);
        page = GR_Texture_CreateFromPixels(pixels.data(), 64, 64);
        entry.texture = int16_t(page);
        Random_SetSeed(1);
        system = ParticleSystem_CreateOnLayer(-1, false);
        const int32_t type = ParticleType_Create();
        CParticleType* t = ParticleType_Get(type);
        t->shape = 1;
        t->life_min = t->life_max = 1 << 30;  // nobody dies during the run
        t->speed_min = 1, t->speed_max = 3, t->dir_min = 0, t->dir_max = 360, t->dir_wiggle = 5;
        t->grav_amount = 0.01f;
        t->size_xincr = t->size_yincr = -0.0001f;
        t->colourMode = PCOL_THREE, t->colour[1] = 0x00FF00, t->colour[2] = 0xFF0000;
        t->alpha2 = 0.5f, t->alpha3 = 0;
        ParticleSystem_CreateParticles(system, 960, 540, type, kParticles, false, 0);
        Start_Frame();
    }
    ~World() {
        End_Frame(false);
        Particle_FreeAll();
        Room_FreeLayers(&room, false);
        Layer_Services().currentRoom = nullptr;
        Particle_Services() = ParticleServices{};
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    void NextFrame() {
        VertexBuilder::Flush();
        End_Frame(false);
        Start_Frame();
    }
};

void BM_ParticleUpdate(benchmark::State& state) {
    World world;
    for (auto _ : state) ParticleSystem_Update(world.system);
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

// The plain way: position, velocity and age in a flat array, moved by a constant gravity.
struct Plain {
    float x, y, vx, vy;
    int32_t age;
};
void BM_PlainArrayUpdate(benchmark::State& state) {
    std::vector<Plain> particles(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        const float a = float(i) * 0.01f;
        particles[size_t(i)] = {960, 540, std::cos(a), std::sin(a), 0};
    }
    for (auto _ : state) {
        for (Plain& p : particles) {
            p.vy += 0.01f;
            p.x += p.vx;
            p.y += p.vy;
            ++p.age;
        }
        benchmark::DoNotOptimize(particles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainArrayUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& state) {
    World world;
    ParticleSystem_Update(world.system);
    for (auto _ : state) {
        ParticleSystem_Draw(world.system, 0xFFFFFF, 1);
        world.NextFrame();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);

void BM_PageEntryQuads(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i)
            GR_TPE_Draw(&world.entry, 32, 32, float(i % 100) * 19, float(i / 100) * 10, 1, 1, 0, 0xFFFFFF, 1);
        world.NextFrame();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PageEntryQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
