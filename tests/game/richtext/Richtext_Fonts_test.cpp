// The rich-text library's fonts, glyph tables and start-up over the game's own data file.
#include "Code_Error.h"
#include "Code_String.h"
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>

namespace fonts_test {

using rt::Instance;

txl::Builtin kFontGetInfo{"font_get_info"}, kJsonStringify{"json_stringify"};

std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}

class RichtextFonts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Boot()) << world.Log(); }
    GameWorld world;
};

TEST_F(RichtextFonts, Probe) {
    std::string s = Text(kJsonStringify(kFontGetInfo(0)));
    printf("%s\n", s.substr(0, 600).c_str());
}

}  // namespace fonts_test
