// A game naming a built-in the runner lacks does not start.
#define TXL_NAMES_DEFINE  // this program's only names
#include "TestWorld.h"

#include <gtest/gtest.h>

TXL_DEFINE_BUILTIN(no_such_builtin)

TXL_EVENT(obj_lonely, Create_0) { L(1); bi::no_such_builtin(); }

TEST(TestWorld, RefusesToRunWithAnUnresolvedName) {
    TestWorld world({WorldObject{"obj_lonely"}});
    EXPECT_FALSE(world.Boot());
    EXPECT_NE(world.Log().find("Unresolved function name no_such_builtin\n"), std::string::npos) << world.Log();
    EXPECT_EQ(world.Log().find("Run_Start\n"), std::string::npos);
}
