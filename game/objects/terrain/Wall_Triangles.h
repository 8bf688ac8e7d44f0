// What the two wall triangles share: the test that starts a wall run and the runner it makes.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace wall_triangles {
constexpr int kMovingOnGround = 1;

// Toward the wall (-1 left, +1 right), the wall's test point as x offset (8 rows above the
// origin), where the runner starts, and the angle it runs at.
struct Corner {
    int toward;
    double wallX;
    double runnerX, runnerY;
    double angle;
};

// Riding, in the air, crouching, carrying, swimming or too slow: no run. Nor without a wall there.
inline void StartWallRun(txl::Instance self, txl::Instance player, const Corner& c) {
    if (G[v::mount] != 0 || player[v::state] != kMovingOnGround) return;
    if (player[v::crouch] != 0 || player[v::holding] != 0 || player[v::swimming] != false) return;
    if (!(player.hspeed * c.toward > player[v::hspeed_run] - 0.5)) return;
    if (!bi::position_meeting({self.x + c.wallX, self.y - 8, obj::obj_solid}).Truthy()) return;
    const txl::Instance runner = txl::Of(scr::instance_create({self.x + c.runnerX, self.y + c.runnerY, obj::obj_player_wallrunning}));
    runner[v::angle] = c.angle;
    if (c.toward < 0) runner[v::xscale] = -1;
}
}  // namespace wall_triangles
