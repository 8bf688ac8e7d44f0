// The item sprites by content code and the form a power-up's sprite grants.
#include "ItemsWorld.h"

using namespace items_test;

namespace {
// Adds nothing to the shared world, whose SetUp puts the powerup global back to 0 before each
// test.
class ItemSprites : public ItemsWorld {};
}  // namespace

// Every code, as a whole number and as a real; 7 and 9 follow the player's form. A sprite given
// by name is the named row; undefined marks no sprite.
TEST_F(ItemSprites, EachCodeGivesItsItemSprite) {
    struct Case {
        double code;
        double powerup;
        int sprite;         // -1: by name, -2: undefined
        const char* name;
    } cases[] = {
        {0, 0, -2, nullptr},  {1, 0, -2, nullptr},  {2, 0, -2, nullptr},  {3, 0, -2, nullptr},
        {4, 0, -2, nullptr},  {5, 0, 969, nullptr}, {6, 0, 474, nullptr}, {7, 0, 969, nullptr},
        {7, 1, 474, nullptr}, {7, 2, 474, nullptr}, {7, 3, 474, nullptr}, {8, 0, 457, nullptr},
        {9, 0, 969, nullptr}, {9, 1, 457, nullptr}, {9, 3, 457, nullptr}, {10, 0, 1381, nullptr},
        {11, 0, 118, nullptr}, {12, 0, 1156, nullptr}, {13, 0, -2, nullptr}, {14, 0, -1, "spr_aswitch"},
        {15, 0, 1533, nullptr}, {16, 0, 1532, nullptr}, {17, 0, 1176, nullptr}, {18, 0, 547, nullptr},
        {19, 0, 1496, nullptr}, {20, 0, 1169, nullptr}, {21, 0, 398, nullptr}, {22, 0, 617, nullptr},
        {23, 0, 441, nullptr}, {24, 0, 438, nullptr}, {25, 0, 440, nullptr}, {26, 0, 437, nullptr},
        {27, 0, -1, "spr_beanstalk"}, {28, 0, 536, nullptr}, {29, 0, 212, nullptr}, {30, 0, -2, nullptr},
        {-1, 0, -2, nullptr}, {5.5, 0, -2, nullptr},
    };
    for (const Case& c : cases) {
        // Written for each row because codes 7 and 9 read it: code 7 gives 969 at powerup 0 but
        // 474 at 1.
        G[v::powerup] = c.powerup;
        const bool whole = c.code == double(int(c.code));
        // A whole code runs twice, as a real and as an int64, the type the blocks and markers
        // store. 5.5 stays a real in both passes, since an int64 would lose the fraction being
        // tested.
        for (const Value& code : {Value(c.code), whole ? bi::int64(c.code) : Value(c.code)}) {
            const std::string what = "code " + std::to_string(c.code) + " powerup " + std::to_string(int(c.powerup)) +
                                     (bi::is_int64(code).Truthy() ? " (int64)" : " (real)");
            const Value sprite = scr::enum_get_sprite(code);
            if (c.sprite == -2) {
                EXPECT_TRUE(sprite.IsUndefined()) << what;
            } else {
                // Stops the test here, so that no number is read from an undefined sprite below.
                ASSERT_FALSE(sprite.IsUndefined()) << what;
                const Value want = c.sprite == -1 ? Named(c.name) : Value(c.sprite);
                // An unknown asset name looks up as -1; without this check a missing sprite could
                // match a lookup that also gave -1.
                EXPECT_GE(want.Real(), 0) << what;
                EXPECT_EQ(sprite.Real(), want.Real()) << what;
            }
        }
    }
    // A text or nothing is no code.
    EXPECT_TRUE(scr::enum_get_sprite("5").IsUndefined());
    EXPECT_TRUE(scr::enum_get_sprite(Value()).IsUndefined());
}

// Only the mushroom, flower and feather sprites give a form; the name "spr_969" gives none, though
// the number 969 does.
TEST_F(ItemSprites, APowerUpSpriteGivesItsForm) {
    struct Case {
        Value sprite;
        double form;  // 0: undefined
    } cases[] = {
        {kMushroomSprite, 1}, {kFireFlowerSprite, 2}, {kFeatherSprite, 3}, {kStarSprite, 0},
        {kOneUpSprite, 0},    {-1, 0},                {Value(), 0},         {"spr_969", 0},
    };
    // Failures name the row, counted from 0, so row 3 is the star.
    int row = 0;
    for (const Case& c : cases) {
        const Value form = scr::sprite_get_powerup(c.sprite);
        // The expected 0 is only a mark: a form returned as the number 0 fails here.
        if (c.form == 0)
            EXPECT_TRUE(form.IsUndefined()) << "row " << row;
        else
            EXPECT_EQ(form.Real(), c.form) << "row " << row;
        ++row;
    }
}
