// A trap in a question block's look (or a brick's, by a look marker): it drops when a player
// comes near, kills the enemies it falls into and the player whose head it meets, and on a floor
// thuds, then becomes an empty block or shatters as a brick does. A plain one-way platform or a
// slope stops it silently. It is a solid, drawn as the terrain draws; since the solids are one-way
// platforms in the table as well, its own fall counts only the platforms that are not solids:
// itself and the solid floors are left to the landing events.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"
#include "Facade_Collision.h"

using namespace items;

namespace {
inline constexpr const char* kWaitingLook = "spr_qblock";
inline constexpr const char* kFallingLook = "spr_qblock_fake";
inline constexpr const char* kPoofSprite = "spr_puff";
constexpr int kPuffSprite = 1313, kShardSprite = 1264;
constexpr int kThudSound = 127, kBreakSound = 21, kHitSound = 116;
constexpr int kNear = 32, kOneWayTolerance = 5, kSlopeHalf = 2, kMostSettle = 1 << 16;
constexpr int kNoone = -4;
constexpr int kWaiting = 0, kFalling = 1, kLanded = 2;
constexpr int kOtherEvent = 7, kWallsEvent = 13, kBeltsEvent = 15;  // user events 3 and 5

bool IsSolid(const Value& kind) {
    return kind == obj::obj_solid || bi::object_is_ancestor({kind, obj::obj_solid}).Truthy();
}

// The first one-way platform whose box meets the rectangle; solids (this block among them) are
// not platforms here.
Value PlatformIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    static std::vector<txl::Instance> met;
    txl::InstancesInRectangle(x1.Real(), y1.Real(), x2.Real(), y2.Real(), obj::obj_semisolid, met);
    for (const txl::Instance& platform : met)
        if (!IsSolid(platform.object_index)) return platform.id;
    return kNoone;
}

bool SlopeIn(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return bi::collision_rectangle({x1, y1, x2, y2, obj::obj_slopeparent, true, false}).Truthy();
}

// The landing on terrain it overlaps: gravity off every step; once, the thud, two puffs at its
// bottom corners and the alarm that ends it.
void Land(txl::Instance self, bool solid) {
    L(1); self.gravity = 0;
    L(2); if (self[v::stop] == false) {
              L(3); self[v::stop] = true;
              L(4); if (solid) {
                        scr::audio_stop_play_sound_at({kThudSound, self.x, self.y, 32, 16, 2, 0, false});
                    } else {
                        const Value nearest = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
                        if (nearest != kNoone)
                            scr::audio_stop_play_sound_at({kThudSound, self.x, txl::Of(nearest).y, 64, 32, 2, 0, false});
                    }
              L(5); self[v::ready] = kLanded;
              L(6); for (const Value& side : {Value(self.bbox_left), Value(self.bbox_right)}) {
                        const Value puff = scr::instance_create({side, self.bbox_bottom, obj::obj_smoke});
                        txl::Of(puff).sprite_index = kPuffSprite;
                    }
              L(7); self.alarm[0] = 2;
          }
}
}  // namespace

TXL_EVENT(obj_qblock_fake, Create_0) {
    L(1); self[v::slope] = false;
          self[v::hitcombo] = false;
    L(2); self[v::swimming] = bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top,
                                                  obj::obj_swim, false, false})
                                  .Truthy();
    L(3); self[v::strength] = 0;
          self.gravity = 0;
          self[v::ready] = kWaiting;
          self.image_speed = 0.15;
          self[v::stop] = false;
          self[v::fake] = 1;
          self[v::terrain] = 0;
          self[v::surf] = -1;
          self[v::blow] = false;
          self[v::draw] = true;
}

// Two steps after a landing: an empty block on the 16-pixel row at or above it, or the brick's
// shatter.
TXL_EVENT(obj_qblock_fake, Alarm_0) {
    L(1); if (self.sprite_index == AssetNamed(kFallingLook)) {
              const Value off = self.y % Value(16);
              scr::instance_create({self.x, self.y - off, obj::obj_emptyblock});
          } else {
              L(2); if (bi::instance_nearest({self.x, self.y, obj::obj_playerparent}) != kNoone)
                        scr::audio_stop_play_sound_at({kBreakSound, self.x, self.y, 32, 16, 2, 0, false});
              L(3); txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + 50);
              L(4); static constexpr struct {
                        int frame, direction;
                    } pieces[] = {{3, 45}, {1, 60}, {0, 120}, {2, 135}};
                    for (const auto& p : pieces)
                        scr::shard_create({self.x + 8, self.y + 24, kShardSprite, p.frame, 6, p.direction});
          }
    L(5); bi::instance_destroy();
}

// The listener rides the nearest player; a player within 32 pixels of either side (and under it,
// for a block of `fake` 0) sets it falling; the fall's first step is the engine's gravity alone.
TXL_EVENT(obj_qblock_fake, Step_0) {
    L(1); const Value nearest = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
          if (nearest != kNoone) bi::audio_listener_position({txl::Of(nearest).x, txl::Of(nearest).y, 0});
    L(2); if (self[v::ready] == kWaiting && nearest != kNoone && txl::Of(nearest).x > self.bbox_left - kNear &&
              txl::Of(nearest).x < self.bbox_right + kNear &&
              (self[v::fake] != 0 || self.y < txl::Of(nearest).y)) {
              L(3); self[v::ready] = kFalling;
              L(4); if (self.sprite_index == AssetNamed(kWaitingLook)) self.sprite_index = AssetNamed(kFallingLook);
              L(5); self.gravity = 0.4;
              return;
          }
    L(6); if (self[v::ready] == kFalling) {
              bi::event_user(4);
              if (self.gravity == 0) self[v::ready] = kLanded;
          }
}

TXL_COLLISION(obj_qblock_fake, obj_enemyparent) {
    L(1); if (self[v::ready] == kFalling) {
              TXL_WITH(other) {
                  L(2); scr::audio_stop_play_sound({kHitSound, 0, false});
                  L(3); bi::event_user(0);
              }
          }
}

// One landing for both kinds of terrain: a solid's thud sounds at the block, a platform's at the
// nearest player's height. The solids are the platforms' children in the table, so a solid meets
// both events; the landing happens once, by whichever comes first.
TXL_COLLISION(obj_qblock_fake, obj_semisolid) {
    L(1); Land(self, IsSolid(txl::Of(other).object_index));
}

TXL_COLLISION(obj_qblock_fake, obj_solid) { L(1); Land(self, true); }

// On a lone player it crushes that player; with several, the one whose sensor it is (any but a
// sensor of no player, which crushes as for one) goes in a poof.
TXL_COLLISION(obj_qblock_fake, obj_boundary_top) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(2); const Value owner = txl::Of(other)[v::_parent];
          if (Value(bi::instance_number(obj::obj_playerparent)) > 1 && bi::instance_exists(owner).Truthy()) {
              L(3); const Value poof = scr::instance_create({txl::Of(owner).x, txl::Of(owner).y, obj::obj_smoke});
                    txl::Of(poof).sprite_index = AssetNamed(kPoofSprite);
                    txl::Of(poof).depth = -8;
              L(4); TXL_WITH(owner) bi::instance_destroy();
          } else {
              TXL_WITH(Value(obj::obj_playerparent)) {
                  L(5); scr::instance_create({self.x, self.y, obj::obj_player_dead});
                  L(6); bi::instance_destroy();
              }
          }
}

TXL_COLLISION(obj_qblock_fake, obj_enemy_frozen) {
    L(1); if (self[v::ready] == kFalling) TXL_WITH(other) bi::event_user(0);
}

// User events 3 and 5, the walls and the belts, are the actor physics' own; the block's fall never
// calls them.
TXL_EVENT(obj_qblock_fake, Other_13) { L(1); bi::event_perform_object({obj::obj_physicsparent, kOtherEvent, kWallsEvent}); }

// User event 4: the fall, the actor vertical move without the moving platforms and with only the
// one-way platforms that are not solids as floors. It never rises, so no ceiling is met.
TXL_EVENT(obj_qblock_fake, Other_14) {
    L(1); self[v::slope] = scr::player_inslope();

    L(2); if (self.vspeed >= 0) {
              L(3); const Value platform = PlatformIn(self.bbox_left, self.bbox_bottom - 1, self.bbox_right,
                                                      self.bbox_bottom + self.vspeed);
              L(4); if (platform != kNoone && self.bbox_bottom < txl::Of(platform).yprevious + kOneWayTolerance) {
                        L(5); const Value foot = bi::sprite_get_height(self.sprite_index) - bi::sprite_get_yoffset(self.sprite_index);
                              self.y = txl::Of(platform).bbox_top - foot;
                    }
          }

    L(6); if (SlopeIn(self.x - kSlopeHalf, self.bbox_bottom, self.x + kSlopeHalf, self.bbox_bottom + 4) &&
              !SlopeIn(self.x - kSlopeHalf, self.bbox_bottom - 4, self.x + kSlopeHalf, self.bbox_bottom - 4) &&
              self.vspeed == 0) {
              L(7); self.y += 4;
          }
    L(8); if (SlopeIn(self.x - kSlopeHalf, self.bbox_bottom - 4, self.x + kSlopeHalf, self.bbox_bottom) &&
              !SlopeIn(self.x - kSlopeHalf, self.bbox_bottom - 8, self.x + kSlopeHalf, self.bbox_bottom - 8)) {
              L(9); for (int n = 0; n < kMostSettle; ++n) {
                        if (!SlopeIn(self.x - kSlopeHalf, self.bbox_bottom - 4, self.x + kSlopeHalf, self.bbox_bottom))
                            break;
                        self.y -= 1;
                    }
          }

    L(10); bool grounded = PlatformIn(self.bbox_left, self.bbox_bottom - 1, self.bbox_right, self.bbox_bottom + 1) != kNoone &&
                           PlatformIn(self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom - 4) == kNoone;
    L(11); if (!grounded)
               grounded = SlopeIn(self.x - kSlopeHalf, self.bbox_bottom + 1, self.x + kSlopeHalf, self.bbox_bottom + 1);

    L(12); if (grounded && self.vspeed >= 0) {
               self.gravity = 0;
               self.vspeed = 0;
           } else if (!grounded) {
               L(13); if (self[v::swimming] == false) {
                          self.gravity = 0.2;
                          if (self.vspeed > 4) self.vspeed = 4;
                      } else {
                          self.gravity = 0.05;
                          if (self.vspeed > 1) self.vspeed = 1;
                      }
           }
}

TXL_EVENT(obj_qblock_fake, Other_15) { L(1); bi::event_perform_object({obj::obj_physicsparent, kOtherEvent, kBeltsEvent}); }
