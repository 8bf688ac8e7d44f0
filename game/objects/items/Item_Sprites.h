// The item sprites a block's content code stands for and the looks a look marker gives a block,
// shared by the blocks that release items, the rising item and the player's item scripts. Sprites
// the data file names rather than numbers are looked up by name.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace items {
constexpr int kMushroomSprite = 969, kFireFlowerSprite = 474, kFeatherSprite = 457, kStarSprite = 1381;
constexpr int kOneUpSprite = 118, kPoisonSprite = 1156, kFireMelonSprite = 1533, kBombMelonSprite = 1532;
constexpr int kQSwitchSprite = 1176, kGSwitchSprite = 547, kTrampolineSprite = 1496, kPowSprite = 1169;
constexpr int kDetonatorSprite = 398, kKeySprite = 617, kMushletSprite = 536, kBlasterSprite = 212;
constexpr int kEggSprite = 441, kEggRSprite = 438, kEggYSprite = 440, kEggBSprite = 437;
inline constexpr const char* kASwitchSprite = "spr_aswitch";
inline constexpr const char* kBeanstalkSprite = "spr_beanstalk";

// The looks a look marker gives the block under it (looked up by name: the data file names them).
inline constexpr const char* kBrickLook = "spr_brick";
inline constexpr const char* kFlipBlockLook = "spr_flipblock";

// An asset the data file names rather than numbers.
inline Value AssetNamed(const char* name) { return bi::asset_get_index(Value(name)); }

// The content codes a block handles itself or that hold nothing; every item code is above.
constexpr int kCoinStar = 1, kMultiCoin = 2, kMultiCoinMushroom = 3, kCoinSnake = 4, kMushroomCode = 5;
constexpr int kStarCode = 10, kOneUpCode = 11;
}  // namespace items
