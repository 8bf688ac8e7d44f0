#include "Runner_Wiring.h"

#include <algorithm>
#include <vector>

#include "Game_Options.h"
#include "Particle_Main.h"
#include "PhysicsWorld_Class.h"
#include "Physics_Main.h"
#include "Run_Frame.h"
#include "Run_Step.h"
#include "Timing.h"

// The particle module's view of the frame loop: frame time, game speed, the measured rate and
// the queue of systems whose depth changed.
void Runner_InstallParticleServices() {
    ParticleServices& s = Particle_Services();
    s.frameDeltaMicros = [] { return g_RunTiming.frameDelta; };
    s.gameSpeed = [] { return GameSpeed_GetFPS(g_GameSpeed); };
    s.measuredFps = [] { return double(g_RunTiming.measuredFps); };
    s.queueDepthChange = [](int32_t id) {
        std::vector<int32_t>& queue = g_RunPending.particleDepth;
        if (std::find(queue.begin(), queue.end(), id) == queue.end()) queue.push_back(id);
    };
    s.layeredRooms = [] { return g_GameHeader.modernRuntime; };
}
