// A game naming a built-in the runner lacks does not start.
#define TXL_NAMES_DEFINE  // this program's only names
#include "TestWorld.h"

#include <gtest/gtest.h>

TXL_DEFINE_BUILTIN(no_such_builtin)
TXL_DEFINE_BUILTIN(lonely_script)

TXL_EVENT(obj_lonely, Create_0) { L(1); bi::no_such_builtin(); }
// A script of the game named as a built-in: a call would index the built-in table with its id.
TXL_SCRIPT(lonely_script) { return Value(); }
TXL_EVENT(obj_lonely, Step_0) { L(1); bi::lonely_script(); }

TEST(TestWorld, RefusesToRunWithAnUnresolvedName) {
    TestWorld world({WorldObject{"obj_lonely"}});
    EXPECT_FALSE(world.Boot());
    EXPECT_NE(world.Log().find("Unresolved function name no_such_builtin\n"), std::string::npos) << world.Log();
    EXPECT_NE(world.Log().find("Function name lonely_script is a script, not a built-in: call it through scr::\n"),
              std::string::npos)
        << world.Log();
    EXPECT_EQ(world.Log().find("Run_Start\n"), std::string::npos);
}
