// The hotel arrival as the corridor plays it: the figure of the chosen character walks in from the
// room's right edge to its middle in 135 steps facing left, stands 136 steps after it came and, 33 steps on,
// sighs in a scene box whose ending is the stay's timeline; a character number outside the five
// keeps the object's own sprite.
#include "StoryWorld.h"

namespace {

using namespace story_test;

class HotelArrival : public StoryWorld {
protected:
    static constexpr float kArrivalY = 144;
    // The figure, held by reference, made with the chosen character as the corridor makes it.
    Value Arrive(double player) {
        G[v::player] = player;
        return Id(world.Create(float(txl::BuiltinGlobal(v::room_width).Real()), kArrivalY, "obj_tavro_hotel"));
    }
};

TEST_F(HotelArrival, WalksInStandsAndSighsWithTheStaysTimelineAsItsEnding) {
    const struct {
        double player, walk, stand;
    } cases[] = {
        {0, 864, 866}, {1, 864, 866}, {2, 1448, 1449}, {3, 1070, 1071}, {4, 1208, 1209},
    };
    const double width = txl::BuiltinGlobal(v::room_width).Real();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        const Value figure = Arrive(c.player);
        EXPECT_EQ(txl::Of(figure).sprite_index.Real(), c.walk);
        EXPECT_EQ(txl::Of(figure).image_xscale.Real(), -1);
        world.Step(135);
        EXPECT_GT(txl::Of(figure).x.Real(), width / 2) << "the move's last step is the tween's";
        EXPECT_EQ(txl::Of(figure).sprite_index.Real(), c.walk);
        world.Step(1);
        EXPECT_EQ(txl::Of(figure).sprite_index.Real(), c.stand);
        EXPECT_EQ(txl::Of(figure).image_speed.Real(), 0);
        world.Step(1);
        EXPECT_EQ(txl::Of(figure).x.Real(), width / 2);
        world.Step(30);
        EXPECT_EQ(Count(obj::obj_dialog_scene), 0);
        world.Step(1);
        ASSERT_EQ(Count(obj::obj_dialog_scene), 1);
        const txl::Instance box = First(obj::obj_dialog_scene);
        const Value entries = box[v::textbox_conversation];
        ASSERT_EQ(bi::array_length(entries).Real(), 1);
        EXPECT_EQ(Text(bi::array_get({entries, 0})), "[portrait,spr_mugshot_tavro,13]Phew!\nTime to rest...");
        EXPECT_TRUE(Value(bi::array_get({box[v::change], 0})).Truthy());
        EXPECT_EQ(box[v::ending].Get().Real(), bi::asset_get_index("tml_hotel_process").Real());
        EXPECT_EQ(box.xstart.Real(), G[v::gx].Get().Real() + G[v::gw].Get().Real() / 2 - 116);
        EXPECT_EQ(box.ystart.Real(), G[v::gy].Get().Real() + G[v::gh].Get().Real() - 64);
        Remove(box.id);
        Remove(figure);
    }
}

TEST_F(HotelArrival, AnotherCharacterNumberKeepsTheObjectsOwnSprite) {
    const Value figure = Arrive(7);
    const double own = bi::object_get_sprite(obj::obj_tavro_hotel).Real();
    EXPECT_EQ(txl::Of(figure).sprite_index.Real(), own);
    world.Step(136);
    EXPECT_EQ(txl::Of(figure).sprite_index.Real(), own);
    Remove(figure);
}

}  // namespace
