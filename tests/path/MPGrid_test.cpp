// Motion-planning grids: routes, the diagonal corner rule, refused grids, cells under instances.
#include "MotionWorld.h"

#include "Object_Collision.h"
#include "Path_Class.h"
#include "ReplacedNeed.h"

namespace {

// Builds small grids through the motion-planning functions, blocks cells in different ways and
// compares the resulting routes or cell values with ones worked out by hand. A cell is 0 when free
// and -1 when blocked; with the usual size of 32 a coordinate falls in the cell given by its value
// divided by 32, and cell centres lie at 16, 48, 80 and so on. Routes are written into the path
// that the base fixture provides, which every search in a test shares. The last tests let sprite
// masks, script functions and ds_grids decide what is blocked.
class MPGrid : public MotionWorld {
protected:
    // The route's points, or none when there is no route.
    std::vector<std::pair<float, float>> Route(int32_t grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                               bool diagonal) {
        const double ok = Number(
            Call("mp_grid_path", {Num(grid), Num(path), Num(x0), Num(y0), Num(x1), Num(y1), Num(diagonal ? 1 : 0)}));
        std::vector<std::pair<float, float>> points;
        // A failed search leaves the path as it was, so its points may belong to something else
        // and must not be returned as a route.
        if (ok == 0) return points;
        const CPath* p = Path_Get(path);
        EXPECT_EQ(p->GetKind(), 0);
        EXPECT_FALSE(p->IsClosed());
        for (int32_t i = 0; i < p->GetNumber(); ++i) points.emplace_back(p->GetPoint(i).x, p->GetPoint(i).y);
        return points;
    }
    // The built-in takes the origin first, then the counts, then the cell size; the one size here
    // serves as both width and height. The result is the grid's index, or -1 when the sizes are
    // refused.
    static int32_t Create(int32_t columns, int32_t rows, int32_t size = 32, int32_t left = 0, int32_t top = 0) {
        return int32_t(Number(Call("mp_grid_create", {Num(left), Num(top), Num(columns), Num(rows), Num(size), Num(size)})));
    }
    // Run after a search, this catches any step marks that the search left in the cells, since a
    // leftover would block or mislead the next one.
    static void ExpectOnlyFreeOrBlocked(int32_t grid) {
        const CGrid* g = MPGrid_Get(grid);
        for (int32_t h = 0; h < g->Columns(); ++h)
            for (int32_t v = 0; v < g->Rows(); ++v) {
                const int32_t c = g->GetCell(h, v);
                EXPECT_TRUE(c == 0 || c == -1) << h << "," << v << ": " << c;
            }
    }
    using Points = std::vector<std::pair<float, float>>;
};

TEST_F(MPGrid, TheThreeByThreeExampleRunsDownTheLeftColumn) {
    const int32_t g = Create(3, 3);
    Call("mp_grid_add_cell", {Num(g), Num(1), Num(1)});
    const Points around = {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}};
    EXPECT_EQ(Route(g, 16, 16, 80, 80, false), around);
    // Diagonals do not shorten this route, because every diagonal step near the middle would pass
    // a corner of the blocked cell (1,1).
    EXPECT_EQ(Route(g, 16, 16, 80, 80, true), around);
    ExpectOnlyFreeOrBlocked(g);
    Call("mp_grid_clear_all", {Num(g)});
    EXPECT_EQ(Route(g, 16, 16, 80, 80, true), (Points{{16, 16}, {48, 48}, {80, 80}}));
    const int32_t row = Create(4, 1);
    // The first and last points keep the coordinates that were asked for, and the cells between
    // them give their centres. Here 5 lies in column 0 and 100 in column 3, so the centres of
    // columns 1 and 2 are added.
    EXPECT_EQ(Route(row, 5, 5, 100, 5, false), (Points{{5, 5}, {48, 16}, {80, 16}, {100, 5}}));
    EXPECT_EQ(Route(row, 5, 5, 7, 9, true), (Points{{5, 5}, {7, 9}})) << "a route inside one cell";
}

TEST_F(MPGrid, DiagonalStepsNeverCutABlockedCorner) {
    const int32_t g = Create(2, 2);
    Call("mp_grid_add_cell", {Num(g), Num(1), Num(0)});
    // The target touches the start diagonally, but that step would brush the blocked cell (1,0),
    // so the route goes through (0,1).
    EXPECT_EQ(Route(g, 16, 16, 48, 48, true), (Points{{16, 16}, {16, 48}, {48, 48}}));
    // A wall with one gap: every step of the route is orthogonal without diagonals.
    const int32_t wide = Create(5, 5);
    // In cells this is column 2, from 64 / 32 to 80 / 32, and rows 0 to 3, as 127 / 32 is 3. Row 4
    // is the gap.
    Call("mp_grid_add_rectangle", {Num(wide), Num(64), Num(0), Num(80), Num(127)});
    const Points route = Route(wide, 16, 16, 144, 16, false);
    ASSERT_GE(route.size(), 3u);
    // Only cell centres are compared with each other. The first and last points are the caller's
    // own coordinates and need not line up with a centre, so the loop starts at 2 and stops before
    // the last.
    for (size_t i = 2; i + 1 < route.size(); ++i)
        EXPECT_TRUE(route[i].first == route[i - 1].first || route[i].second == route[i - 1].second) << i;
    ExpectOnlyFreeOrBlocked(wide);
}

TEST_F(MPGrid, BlockedOrOutsideEndsGiveNoRouteAndLeaveThePath) {
    const int32_t g = Create(3, 3);
    // This point is a marker: after three failed searches it must still be the only one in the
    // path.
    Path_Get(path)->AddPoint(1, 2, 100);
    Call("mp_grid_add_cell", {Num(g), Num(2), Num(2)});
    EXPECT_TRUE(Route(g, 16, 16, 80, 80, true).empty());
    Call("mp_grid_add_rectangle", {Num(g), Num(40), Num(0), Num(40), Num(95)});  // a full wall
    // The target is freed again so that the wall alone stands in the way.
    Call("mp_grid_clear_cell", {Num(g), Num(2), Num(2)});
    EXPECT_TRUE(Route(g, 16, 16, 80, 80, true).empty());
    EXPECT_TRUE(Route(g, 16, 16, 200, 16, true).empty());
    EXPECT_EQ(Path_Get(path)->GetNumber(), 1);
    ExpectOnlyFreeOrBlocked(g);
    // Less than one cell left of the grid still counts as column 0.
    const int32_t open = Create(2, 1, 32, 0, 0);
    // Dividing -20 by 32 and dropping the fraction gives 0. The target at 40 is in column 1, next
    // to it, so the route consists of just its two ends.
    EXPECT_EQ(Route(open, -20, 5, 40, 5, false).size(), 2u);
    EXPECT_EQ(ReportOfCall("mp_grid_path", {Num(open), Num(99), Num(0), Num(0), Num(0), Num(0), Num(0)}),
              "Trying to assign to a non-existing path.");
}

TEST_F(MPGrid, RectanglesWithSwappedCornersBlockTheSameCells) {
    const int32_t a = Create(4, 4), b = Create(4, 4);
    Call("mp_grid_add_rectangle", {Num(a), Num(10), Num(20), Num(70), Num(90)});
    Call("mp_grid_add_rectangle", {Num(b), Num(70), Num(90), Num(10), Num(20)});
    int blocked = 0;
    for (int32_t h = 0; h < 4; ++h)
        for (int32_t v = 0; v < 4; ++v) {
            const double cell = Number(Call("mp_grid_get_cell", {Num(a), Num(h), Num(v)}));
            EXPECT_EQ(cell, Number(Call("mp_grid_get_cell", {Num(b), Num(h), Num(v)})));
            blocked += cell < 0;
        }
    // The corners 10 and 70 give columns 0 to 2, and 20 and 90 give rows 0 to 2.
    EXPECT_EQ(blocked, 9);  // columns 0..2, rows 0..2
    // Outside the grid the answer equals that of a blocked cell, so a caller cannot tell the two
    // apart by this value.
    EXPECT_EQ(Number(Call("mp_grid_get_cell", {Num(a), Num(4), Num(0)})), -1) << "outside the grid";
}

TEST_F(MPGrid, SlotsAreReusedAndBadSizesRefused) {
    EXPECT_EQ(Create(2, 2), 0);
    EXPECT_EQ(Create(2, 2), 1);
    Call("mp_grid_destroy", {Num(0)});
    EXPECT_EQ(Create(2, 2), 0);
    // Besides zero and negative sizes the list has two whose cell count does not fit in 32 bits:
    // 100000 * 100000 is ten thousand million. The product must be checked in a wider type before
    // anything is allocated.
    const struct {
        int32_t columns, rows, size;
    } refused[] = {{0, 3, 32}, {3, -1, 32}, {3, 3, 0}, {3, 3, -8}, {100000, 100000, 1}, {INT32_MAX, INT32_MAX, 1}};
    for (const auto& r : refused) EXPECT_EQ(Create(r.columns, r.rows, r.size), -1) << r.columns << "x" << r.rows;
    // Operations on a refused or missing grid do nothing.
    for (int32_t g : {-1, 2, 99}) {
        Call("mp_grid_add_cell", {Num(g), Num(0), Num(0)});
        Call("mp_grid_add_rectangle", {Num(g), Num(0), Num(0), Num(10), Num(10)});
        EXPECT_EQ(Number(Call("mp_grid_get_cell", {Num(g), Num(0), Num(0)})), -1);
        EXPECT_TRUE(Route(g, 0, 0, 10, 10, true).empty());
    }
    const MPGridStats stats = MPGrid_Stats();
    EXPECT_EQ(stats.count, 2);
    EXPECT_EQ(stats.maxIndex, 1);
}

TEST_F(MPGrid, InstancesBlockTheCellsTheirBoxesCover) {
    ASSERT_TRUE(Load({Obj("block")}));
    CInstance* box = Instance_Create(0, 0, 0);
    box->m_bboxLeft = 0;
    box->m_bboxTop = 0;
    box->m_bboxRight = 32;  // ends exactly on the boundary of column 1
    box->m_bboxBottom = 31;
    // With the dirty flag cleared the box set by hand counts as current; otherwise it could be
    // computed again and overwritten.
    box->m_instFlags &= ~INSTANCE_BBOX_DIRTY;
    const int32_t g = Create(3, 1);
    Call("mp_grid_add_instances", {Num(g), Num(0), Num(0)});
    EXPECT_EQ(Number(Call("mp_grid_get_cell", {Num(g), Num(0), Num(0)})), -1);
    // The right edge 32 is exactly where column 1 begins, and by default touching that line does
    // not block the column.
    EXPECT_EQ(Number(Call("mp_grid_get_cell", {Num(g), Num(1), Num(0)})), 0);
    // The option is global and is taken back right after the call, so that other tests keep the
    // default edges.
    g_GameHeader.optionFlags |= 1u << 27;
    Call("mp_grid_add_instances", {Num(g), Num(0), Num(0)});
    g_GameHeader.optionFlags &= ~(1u << 27);
    EXPECT_EQ(Number(Call("mp_grid_get_cell", {Num(g), Num(1), Num(0)})), -1) << "exact edges reach the next cell";
}

// A precise sprite of 64 x 64 whose mask is the diagonal from its top-left corner.
struct DiagonalMask : ICollisionMasks {
    // Every question except the one about rectangles answers no, so a precise test that asked
    // anything else would block no cell.
    bool ContainsPoint(const CollisionBody&, float, float) override { return false; }
    bool OverlapsRect(const CollisionBody& body, float x1, float y1, float x2, float y2) override {
        // The mask is the line x = y, measured from the instance's position. A rectangle meets it
        // when its x range and y range overlap: cell (1,1) does, while cell (1,0) starts at x 32
        // and ends at y 31, so the first comparison fails.
        return x1 - body.pose.x <= y2 - body.pose.y && y1 - body.pose.y <= x2 - body.pose.x;
    }
    bool OverlapsLine(const CollisionBody&, float, float, float, float) override { return false; }
    bool OverlapsEllipse(const CollisionBody&, float, float, float, float) override { return false; }
    bool OverlapsBody(const CollisionBody&, const CollisionBody&, bool) override { return false; }
    bool SkeletonOverlapsBody(const CollisionBody&, const CollisionBody&) override { return false; }
};
// The sprite observer below captures nothing, so the kind it reports is kept at file level, where
// the test can change it between two runs.
int32_t s_spriteKind = COLLISION_KIND_PRECISE;

TEST_F(MPGrid, ThePreciseTestBlocksOnlyTheCellsTheMaskTouches) {
    LoadSprites({{0, BoxSprite({.name = "spr_block", .width = 64, .height = 64, .right = 63, .bottom = 63})}});
    DiagonalMask mask;
    const NeedFault<Collision_SpriteServices, &CollisionSpriteServices::masks> masksFault{&mask};
    const NeedObserver<Collision_SpriteServices, &CollisionSpriteServices::spriteInfo> spriteInfoObserver{[](int32_t sprite, CollisionSpriteInfo* out) {
        *out = CollisionSpriteInfo{1, 0, 0, 63, 63, 0, 0, s_spriteKind, false, {}};
        return sprite == 0;
    }};
    ASSERT_TRUE(Load({Obj("block")}));
    CInstance* walker = Instance_Create(0, 0, 0);
    walker->SetSpriteIndex(0);
    const auto blocked = [&](bool precise) {
        // Each run uses a grid of its own and destroys it, so blocked cells do not carry over to
        // the next.
        const int32_t g = Create(3, 3);
        Call("mp_grid_add_instances", {Num(g), Num(0), Num(precise ? 1 : 0)});
        std::vector<int32_t> cells;
        for (int32_t h = 0; h < 3; ++h)
            for (int32_t v = 0; v < 3; ++v) cells.push_back(int32_t(Number(Call("mp_grid_get_cell", {Num(g), Num(h), Num(v)}))));
        Call("mp_grid_destroy", {Num(g)});
        return cells;
    };
    // Columns outer: the box covers columns and rows 0 and 1, the diagonal only (0,0) and (1,1).
    EXPECT_EQ(blocked(false), (std::vector<int32_t>{-1, -1, 0, -1, -1, 0, 0, 0, 0}));
    EXPECT_EQ(blocked(true), (std::vector<int32_t>{-1, 0, 0, 0, -1, 0, 0, 0, 0}));
    s_spriteKind = COLLISION_KIND_SKELETON;
    // The precise flag is off here, and the result is still that of the mask and not of the box.
    EXPECT_EQ(blocked(false), (std::vector<int32_t>{-1, 0, 0, 0, -1, 0, 0, 0, 0})) << "a skeleton goes cell by cell";
    // The variable outlives the test, so the precise kind is put back.
    s_spriteKind = COLLISION_KIND_PRECISE;
}

// Blocks cells in odd columns, whatever the ds_grid holds.
void OddColumns(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    // The copy calls the function without an instance and with three arguments. The second is the
    // column: 1 gives 1, which blocks, and 0 or 2 give 0, which frees.
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(argc, 3);
    RValue_SetReal(&result, int(args[1].real) % 2);
}

// Destroys motion grid 0 from inside the copy.
void PullTheRugOut(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    MPGrid_Destroy(0);
    // The answer is nonzero, so a copy that went on would now write a blocked cell into a grid
    // that is gone. It has to look the grid up again after each call.
    RValue_SetReal(&result, 1);
}

TEST_F(MPGrid, AFunctionThatDestroysTheGridEndsTheCopy) {
    InitFunctions_DS();
    MPGrid_RegisterDSFunctions();
    Function_Add("test_pull_the_rug_out", PullTheRugOut, 3, true);
    // The callback destroys grid 0 by number, so the test makes sense only if this grid got that
    // slot.
    ASSERT_EQ(Create(4, 4), 0);
    const Val ds = Call("ds_grid_create", {Num(4), Num(4)});
    int id;
    ASSERT_TRUE(Function_Find("test_pull_the_rug_out", &id));
    // The function is passed by its index in the table, which is why it is looked up by name
    // first.
    EXPECT_EQ(ReportOfCall("ds_grid_to_mp_grid", {ds, Num(0), Num(id)}), "");
    EXPECT_EQ(MPGrid_Get(0), nullptr);
}

TEST_F(MPGrid, CellsCopyToADsGridAndBack) {
    InitFunctions_DS();
    MPGrid_RegisterDSFunctions();
    Function_Add("test_odd_columns", OddColumns, 3, true);
    const int32_t g = Create(3, 2);
    Call("mp_grid_add_cell", {Num(g), Num(2), Num(1)});
    const Val ds = Call("ds_grid_create", {Num(3), Num(2)});
    // A text value in the target must be replaced by a number, as the loop below reads every cell
    // as one.
    Call("ds_grid_set", {ds, Num(0), Num(0), Str("text")});
    Call("mp_grid_to_ds_grid", {Num(g), ds});
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 2; ++y)
            EXPECT_EQ(Number(Call("ds_grid_get", {ds, Num(x), Num(y)})), x == 2 && y == 1 ? -1 : 0) << x << "," << y;

    // 0.5 would become 0 if it were cut to an integer, so the test for nonzero has to use the
    // value as it is.
    Call("ds_grid_set", {ds, Num(0), Num(0), Num(0.5)});
    Call("ds_grid_set", {ds, Num(2), Num(1), Num(0)});
    Call("ds_grid_to_mp_grid", {ds, Num(g)});
    EXPECT_EQ(Number(Call("mp_grid_get_cell", {Num(g), Num(0), Num(0)})), -1) << "nonzero blocks";
    EXPECT_EQ(Number(Call("mp_grid_get_cell", {Num(g), Num(2), Num(1)})), 0);
    int id;
    ASSERT_TRUE(Function_Find("test_odd_columns", &id));
    // With a function its result decides and not the stored value: cell (0,0) still holds 0.5 but
    // ends up free because column 0 is even.
    Call("ds_grid_to_mp_grid", {ds, Num(g), Num(id)});
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 2; ++y)
            EXPECT_EQ(Number(Call("mp_grid_get_cell", {Num(g), Num(x), Num(y)})), x % 2 ? -1 : 0) << x << "," << y;

    const Val small = Call("ds_grid_create", {Num(2), Num(2)});
    const struct {
        const char* name;
        std::vector<Val> args;
        const char* report;
    } refused[] = {
        {"mp_grid_to_ds_grid", {Num(g), small}, "Error, grid sizes do not match (mp_grid_to_ds_grid) "},
        {"mp_grid_to_ds_grid", {Num(9), ds}, "Invalid source or destination grid"},
        {"mp_grid_to_ds_grid", {Num(g), Num(9)}, "Invalid source or destination grid"},
        {"ds_grid_to_mp_grid", {small, Num(g)}, "ds_grid_to_mp_grid :: Error, grid sizes do not match"},
        {"ds_grid_to_mp_grid", {ds, Num(9)}, "ds_grid_to_mp_grid :: Invalid source or destination grid"},
    };
    // The whole text is compared, including the space that ends the first message, so changing a
    // report's wording means changing this table.
    for (const auto& r : refused) EXPECT_EQ(ReportOfCall(r.name, r.args), r.report) << r.name;
}

}  // namespace
