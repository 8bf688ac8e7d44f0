// A piece of a burst rock: half its size, it flies out, spins and falls away harmlessly.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kPieceWidth = 8;
}  // namespace

TXL_EVENT(obj_fallingrocks_part, Create_0) { L(1); RockCreate(self, kPieceWidth); }

TXL_EVENT(obj_fallingrocks_part, Step_0) { L(1); RockSpin(self); }

TXL_EVENT(obj_fallingrocks_part, Draw_0) { L(1); RockDraw(self); }
