// The resource counts over the data-structure tables: live entries, the highest live index and
// the allocated size, per kind.
#include "DsBuiltinTest.h"

namespace {

using CountFn = int32_t (*)(int32_t*, int32_t*);

TEST_F(DsTest, CountsFollowCreationAndDestruction) {
    struct Kind {
        const char *create, *destroy;
        std::vector<Val> args;
        CountFn count;
    };
    const Kind kinds[] = {{"ds_grid_create", "ds_grid_destroy", {Num(2), Num(2)}, DS_CountGrids},
                          {"ds_list_create", "ds_list_destroy", {}, DS_CountLists},
                          {"ds_map_create", "ds_map_destroy", {}, DS_CountMaps},
                          {"ds_priority_create", "ds_priority_destroy", {}, DS_CountPriorityQueues},
                          {"ds_queue_create", "ds_queue_destroy", {}, DS_CountQueues},
                          {"ds_stack_create", "ds_stack_destroy", {}, DS_CountStacks}};
    for (const Kind& k : kinds) {
        int32_t highest = 7, allocated = -1;
        EXPECT_EQ(k.count(&highest, &allocated), 0) << k.create;
        EXPECT_EQ(highest, -1) << k.create;
        EXPECT_GE(allocated, 0) << k.create;
        Val a = Call(k.create, k.args), b = Call(k.create, k.args), c = Call(k.create, k.args);
        EXPECT_EQ(k.count(&highest, &allocated), 3) << k.create;
        EXPECT_EQ(highest, 2) << k.create;
        EXPECT_GE(allocated, 3) << k.create;
        // The highest drops to the next live slot once the top entry goes.
        Call(k.destroy, {c});
        Call(k.destroy, {b});
        EXPECT_EQ(k.count(&highest, nullptr), 1) << k.create;
        EXPECT_EQ(highest, 0) << k.create;
        Call(k.destroy, {a});
    }
}

}  // namespace
