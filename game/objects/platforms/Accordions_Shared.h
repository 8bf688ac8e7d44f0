// What the accordion platforms share: four blocks made in the centre piece's cell, pushed out two
// on each side and pulled back in, each handled in its own `with` so a block that is gone is
// skipped and the others go on.
#pragma once

#include "Names.h"
#include "Facade.h"

#include <functional>

namespace platforms {
constexpr double kBlockCorner = 8;  // the blocks start this far left of and above the centre

// The blocks in the order every alarm visits them, by the sign of their offset along the axis:
// outer and inner on the negative side, inner and outer on the positive side.
struct AccordionBlock {
    const txl::VariableName& name;
    double offset;
};
inline const AccordionBlock kAccordionBlocks[] = {{v::llb, -32}, {v::lrb, -16}, {v::rlb, 16}, {v::rrb, 32}};

// The four blocks stacked on the centre's cell; the tweened platforms draw theirs behind it.
inline void MakeAccordionBlocks(txl::Instance self, bool behind) {
    for (const AccordionBlock& b : kAccordionBlocks)
        self[b.name] = behind ? bi::instance_create_depth({self.x - kBlockCorner, self.y - kBlockCorner, self.depth + 1,
                                                           obj::obj_accordion_block})
                              : scr::instance_create({self.x - kBlockCorner, self.y - kBlockCorner,
                                                      obj::obj_accordion_block});
}

// Runs `act` on each block that still exists, the block as self and the platform as other; the
// block's offset out is given along.
inline void EachAccordionBlock(txl::Instance self, const std::function<void(txl::Instance, double)>& act) {
    for (const AccordionBlock& b : kAccordionBlocks) TXL_WITH(self[b.name]) act(self, b.offset);
}

enum class AccordionAxis { X, Y };
constexpr int kAccordionGrid = 16;

inline void SpeedAlong(txl::Instance block, AccordionAxis axis, double speed) {
    if (axis == AccordionAxis::X)
        block.hspeed = speed;
    else
        block.vspeed = speed;
}

// ---- The tweened cycle (along x or along y) ----
// Each block eased `sense` times its offset from where it stands over `duration` steps.
inline void AccordionMove(txl::Instance self, AccordionAxis axis, double sense, const Value& duration) {
    EachAccordionBlock(self, [&](txl::Instance block, double offset) {
        const double d = sense * offset;
        const Value x2 = axis == AccordionAxis::X ? block.x + d : Value(block.x);
        const Value y2 = axis == AccordionAxis::Y ? block.y + d : Value(block.y);
        scr::TweenEasyMove({block.x, block.y, x2, y2, 0, duration, G[v::EaseInOutCirc]});
    });
}

// The blocks stopped along the axis.
inline void AccordionHold(txl::Instance self, AccordionAxis axis) {
    EachAccordionBlock(self, [&](txl::Instance block, double) { SpeedAlong(block, axis, 0); });
}

// The tweened platforms' four alarms over their period `w`: each arms the next, then acts on the
// blocks, then on the centre piece. An alarm armed for a higher index is counted once in the step
// that arms it, so Alarms 1 and 3 come a step before the value armed: a cycle is 4 w + 61 steps.
inline void AccordionPushOut(txl::Instance self, AccordionAxis axis, const Value& w) {
    self.alarm[1] = w + 2;
    AccordionMove(self, axis, 1, w);
    scr::TweenEasyScale({self.image_xscale, self.image_yscale, 1, 1, 0, w, G[v::EaseOutCirc]});
}
inline void AccordionHoldOut(txl::Instance self, AccordionAxis axis, const Value& w) {
    self.alarm[2] = w + 30;
    AccordionHold(self, axis);
}
// Twice as fast in; the centre swells once the blocks are back.
inline void AccordionPullIn(txl::Instance self, AccordionAxis axis, const Value& w) {
    self.alarm[3] = w + 2;
    AccordionMove(self, axis, -1, w / 2);
    scr::TweenEasyScale({self.image_xscale, self.image_yscale, 1.5, 1.5, w / 2, w, G[v::EaseOutCirc]});
}
inline void AccordionHoldIn(txl::Instance self, AccordionAxis axis, const Value& w) {
    self.alarm[0] = w + 30;
    AccordionHold(self, axis);
}

// ---- The stepped cycle ----
// Each block set off at `sense` times its speed out: the outer ones 1, the inner ones 0.5.
inline void AccordionSetOff(txl::Instance self, AccordionAxis axis, double sense) {
    EachAccordionBlock(self, [&](txl::Instance block, double offset) { SpeedAlong(block, axis, sense * offset / 32); });
}

// Each block stopped and put on the grid.
inline void AccordionSettle(txl::Instance self, AccordionAxis axis) {
    EachAccordionBlock(self, [&](txl::Instance block, double) {
        SpeedAlong(block, axis, 0);
        bi::move_snap({kAccordionGrid, kAccordionGrid});
    });
}
}  // namespace platforms
