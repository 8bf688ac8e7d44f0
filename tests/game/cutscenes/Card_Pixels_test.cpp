// On the device: the card as the scene card and the backdrop draw it into a 320 x 240 view, its
// layer 90 pixels right of the centre: black bars of 30 rows above and below, the sliding frame 1
// on the right, and on the left the counter layer (frame 2) where the sprite has one and the card
// draws it, else the still frame 0.
#include "NpcWorld.h"

namespace {

using namespace npc_test;

// The fixtures' colours as the surface reads them (0xBBGGRR): frame n is 0x080808 lighter per frame.
constexpr uint32_t kBlackPixel = 0;
uint32_t AsSurfaceReads(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16); }
constexpr uint32_t kCounter = 0x204080, kPlain = 0x802040, kShade = 0x080808;

class CardPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
        G[v::gx] = 0, G[v::gy] = 0, G[v::gw] = 320, G[v::gh] = 240;
    }
    // The card's Draw event into a view-sized surface; the pixel read at (x, y).
    std::vector<uint32_t> Drawn(const char* object, const char* sprite, std::initializer_list<std::pair<int, int>> at) {
        CInstance* card = world.Create(160, 120, object);
        txl::Instance c{card};
        c.sprite_index = bi::asset_get_index(sprite);
        c[v::_x] = 90;
        const Value view = bi::surface_create({320, 240});
        bi::surface_set_target(view);
        bi::draw_clear(0xFFFFFF);  // what was drawn before: the card clears it
        world.RunEvent(card, kDraw, 0);
        bi::surface_reset_target();
        std::vector<uint32_t> got;
        for (const auto& [x, y] : at) got.push_back(uint32_t(bi::surface_getpixel({view, x, y}).Real()));
        bi::surface_free(view);
        txl::Instance self{nullptr};
        TXL_WITH(Id(card)) bi::instance_destroy();
        return got;
    }
    PixelGameWorld world;
};

TEST_F(CardPixels, LetterboxedCardWithItsLayers) {
    struct Case { const char* object; const char* sprite; uint32_t left, right; };
    for (const Case c : {Case{"obj_scenemanager", "spr_card_counter", kCounter + 2 * kShade, kCounter + kShade},
                         Case{"obj_scenemanager", "spr_card_plain", kPlain, kPlain + kShade},
                         Case{"obj_scenemanager_background", "spr_card_counter", kCounter, kCounter + kShade}}) {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.sprite);
        // above the card, its left part, its right part, below it (left of the hint)
        const std::vector<uint32_t> got = Drawn(c.object, c.sprite, {{50, 10}, {50, 70}, {200, 70}, {50, 225}});
        EXPECT_EQ(got[0], kBlackPixel);
        EXPECT_EQ(got[1], AsSurfaceReads(c.left));
        EXPECT_EQ(got[2], AsSurfaceReads(c.right));
        EXPECT_EQ(got[3], kBlackPixel);
    }
}

}  // namespace
