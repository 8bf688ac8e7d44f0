// The plain cannon: a block with a barrel in one of eight directions and a base showing what holds
// it; every 180 steps, while a player exists, one ball along its barrel at 1.5 a step.
#include "Cannons_Shared.h"

using namespace cannons;

namespace {
constexpr double kBallSpeed = 1.5;
}  // namespace

TXL_EVENT(obj_cannon, Create_0) { BlockCannonCreate(self); }

TXL_EVENT(obj_cannon, Alarm_0) {
    Shot(self, [&] { Ball(self, MuzzleX(self), MuzzleY(self), self[v::direct], kBallSpeed); });
}

// User event 0: what the cannon is fixed to, once, from its Create.
TXL_EVENT(obj_cannon, Other_10) { AttachmentTest(self); }

TXL_EVENT(obj_cannon, Draw_0) { BlockCannonDraw(self); }
