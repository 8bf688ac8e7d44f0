// Constants the actor physics and the enemy base share.
#pragma once

namespace actors {
// Assets the events name by number.
constexpr int kLavaSound = 25;
constexpr int kPuffSprite = 1313;
constexpr int kLavaSprite = 656, kLavaSpriteAlt = 658;
constexpr int kLavaBurst = 1362, kLavaBurstAlt = 1367, kLavaBurstOther = 1364;
constexpr int kSplashSprite = 1368;
constexpr int kWhite = 16777215;
constexpr int kNoone = -4;
// What __view_get reads of a view: its left edge, top edge, width and height.
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3;
// The user events of the movement stages.
constexpr int kWallStage = 3, kVerticalStage = 4, kBeltStage = 5;
// A loop that settles a contact one pixel at a time ends after this many pixels: an instance
// scaled beyond any room would otherwise hold the step for ever.
constexpr int kMostSettle = 1 << 16;
}  // namespace actors

namespace actors {
// The enemy protocol's default corpse and flattened sprites.
constexpr int kDeathSprite = 526, kStompSprite = 532;
// Enemies at or above this cannot be defeated by the common attacks, nor turn others.
constexpr int kUnstoppable = 99;
// What a stomp leaves: only a full-strength projectile still defeats it.
constexpr int kStomped = 100;
constexpr int kTurnAtEnemies = 2;
// The enemy's user event that kills it.
constexpr int kKilled = 0;
}  // namespace actors

namespace actors {
// The corpse's smoke trail puff and the grey of a burnt corpse.
constexpr int kTrailSprite = 1317;
constexpr int kBurntGrey = 8421504;
}  // namespace actors
