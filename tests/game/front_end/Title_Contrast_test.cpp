// The title as the shipped game draws it on the device, its room's colour grade and clouds and
// all: its credit lines, its prompt and its menu stand out from what they are drawn on at a
// contrast of at least 4.5 to 1.
#include "GameWorld.h"
#include "IO_Main.h"
#include "Names.h"
#include "Text_Contrast.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <vector>

namespace title_contrast {

constexpr int kTheTitleRoom = 2, kEnterKey = 13;

// What a band of the game image shows against what most of it shows.
double TextContrast(int x0, int y0, int x1, int y1) {
    const Value image = txl::BuiltinGlobal(v::application_surface);
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) pixels.push_back(uint32_t(bi::surface_getpixel({image, x, y}).Real()));
    return text_contrast::StandOut(pixels);
}

}  // namespace title_contrast

using namespace title_contrast;

TEST(TitleContrast, CreditPromptAndMenuReadAgainstWhatTheyStandOn) {
    ShippedGameWorld world(true);
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);
    G[v::titleskip] = true;  // straight to the title, as after the opening
    bi::room_goto(kTheTitleRoom);
    world.Step(1);
    const txl::Instance title = txl::Of(bi::instance_find({obj::obj_title, 0}));
    // Past the spotlight, and on a frame of the prompt's blink that shows it.
    for (int step = 0; step < 400 && !(title[v::scale] >= 300 && title[v::display] == true); ++step) world.Step(1);
    ASSERT_TRUE(title[v::scale] >= 300);
    EXPECT_GE(TextContrast(40, 200, 280, 224), 4.5) << "the credit lines";
    EXPECT_GE(TextContrast(90, 134, 230, 152), 4.5) << "the prompt";
    IO_PostKeyDown(kEnterKey, false);
    world.Step(1);
    IO_PostKeyUp(kEnterKey);
    for (int step = 0; step < 60 && !(title[v::mode] == 2); ++step) world.Step(1);
    ASSERT_TRUE(title[v::mode] == 2);
    world.Step(30);
    // The rows below the highlighted first one (that one shimmers through every hue), right of
    // the cursor.
    EXPECT_GE(TextContrast(140, 138, 200, 192), 4.5) << "the menu";
}

// The opening shows its pictures: four seconds after it starts, the first one covers the whole
// view, corner to corner, not a corner of the sky: the game image is the picture itself there.
TEST(TitleOpening, TheFirstPictureCoversTheView) {
    ShippedGameWorld world(true);
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);
    G[v::titleskip] = false;
    bi::room_goto(kTheTitleRoom);
    world.Step(1);
    const txl::Instance title = txl::Of(bi::instance_find({obj::obj_title, 0}));
    for (int step = 0; step < 400 && !(title[v::a] == 1 && title[v::scale] >= 300); ++step) world.Step(1);
    ASSERT_TRUE(title[v::a] == 1) << "the first picture faded in";
    ASSERT_TRUE(title[v::mode] == 0) << "still the opening";
    const Value image = txl::BuiltinGlobal(v::application_surface);
    constexpr int kFirstPicture = 615;
    const Value picture = bi::surface_create({320, 240});
    bi::surface_set_target(picture);
    bi::draw_clear_alpha({0, 0});
    bi::draw_sprite({kFirstPicture, 0, 0, 0});
    bi::surface_reset_target();
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{315, 4}, std::pair{4, 235}, std::pair{315, 235}, std::pair{160, 120}})
        EXPECT_EQ(bi::surface_getpixel({image, x, y}).Real(), bi::surface_getpixel({picture, x, y}).Real()) << x << "," << y;
    bi::surface_free(picture);
}
