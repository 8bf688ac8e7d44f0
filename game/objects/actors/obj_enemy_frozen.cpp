// The frozen enemy: a block of ice in the enemy's sprite, a throwable brick that glitters, is
// picked up or kicked by the player, carried in the player's hands, and shatters.
#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

namespace {
constexpr int kGlitterSprite = 1327, kShardSprite = 1261;
constexpr int kKickSound = 72, kShatterSound = 66;
constexpr int kTintShader = 14, kPlainShader = 17, kBlendShader = 6, kBlendMode = 26;
constexpr int kBigMask = 898;
constexpr int kCarryAction = 5, kUpAction = 0;
constexpr int kThrow = 2, kKickPose = 2, kHandOver = 13;

Value Glitter(const Value& x, const Value& y, const Value& depth) {
    const Value made = bi::instance_create_depth({x, y, depth, obj::obj_smoke});
    txl::Instance glitter = txl::Of(made);
    glitter.sprite_index = kGlitterSprite;
    glitter.image_speed = 0.1;
    return made;
}

// The drawn size of the sprite, 0 without one (the block gets its sprite after its Create).
Value Width(txl::Instance self) {
    // With no sprite, sprite_index is negative and the size lookup is skipped. A sprite 16 wide at
    // image_xscale 1.5 gives 24.
    return self.sprite_index >= 0 ? bi::sprite_get_width(self.sprite_index) * self.image_xscale : Value(0);
}
Value Height(txl::Instance self) {
    return self.sprite_index >= 0 ? bi::sprite_get_height(self.sprite_index) * self.image_yscale : Value(0);
}

bool Touches(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return bi::collision_rectangle({x1, y1, x2, y2, obj::obj_solid, true, false}).Truthy();
}
// Each of these four tests a single line along one edge of the box, corners included, so ground
// under the block also touches the lower ends of its left and right edges.
bool LeftStuck(txl::Instance s) { return Touches(s.bbox_left, s.bbox_top, s.bbox_left, s.bbox_bottom); }
bool RightStuck(txl::Instance s) { return Touches(s.bbox_right, s.bbox_top, s.bbox_right, s.bbox_bottom); }
bool TopStuck(txl::Instance s) { return Touches(s.bbox_left, s.bbox_top, s.bbox_right, s.bbox_top); }
bool BottomStuck(txl::Instance s) { return Touches(s.bbox_left, s.bbox_bottom, s.bbox_right, s.bbox_bottom); }

// Lets go of the block: the brick's throw, with the kick pose when the player moves or holds up.
void Release(txl::Instance self, txl::Instance player) {
    // Both sides of the hold are cleared before the throw event runs. With held false, the end
    // step that called this goes on to the inherited end step in the same step.
    player[v::holding] = 0;
    self[v::held] = false;
    self.depth = -2;
    bi::event_user(kThrow);
    // The with block makes the player the one running this event; kThrow has the same number but
    // runs on the block.
    if (scr::input_check(kUpAction).Truthy() || player.hspeed != 0) TXL_WITH(player.id) bi::event_user(kKickPose);
}
}  // namespace

TXL_EVENT(obj_enemy_frozen, Create_0) {
    L(1); if (G[v::graphiclevel] >= 2) self.alarm[2] = 1;
    L(2); bi::event_inherited();
}

TXL_EVENT(obj_enemy_frozen, Destroy_0) {
    // A block destroyed in the player's hands would otherwise leave holding at 1 with nothing
    // held.
    L(1); if (Value(self[v::held]).Truthy() && bi::instance_exists(obj::obj_playerparent).Truthy() &&
              txl::Of(obj::obj_playerparent)[v::holding] == 1)
              txl::Of(obj::obj_playerparent)[v::holding] = 0;
}

// The glitter, every 4 steps while the graphics level allows it.
TXL_EVENT(obj_enemy_frozen, Alarm_2) {
    // Returning before the alarm is set again ends the chain, so raising the graphics level later
    // does not restart it from here.
    L(1); if (!(G[v::graphiclevel] >= 2)) return;
    L(2); self.alarm[2] = 4;
    // A random point within the drawn size, one depth further back so that the glitter lies behind
    // the block.
    L(3); Glitter(self.bbox_left + bi::random(Width(self)), self.bbox_top + bi::random(Height(self)), self.depth + 1);
}

// End step: in the player's hands while held; free, the parents' end step.
TXL_EVENT(obj_enemy_frozen, Step_2) {
    L(1); if (self[v::held] == true) {
              self[v::swimming] = false;
              self[v::carried] = true;
    // With the player gone, the hand-over event runs first and follow is read after it. If follow
    // names a live instance, the block hides at its position and passes on its sprite and frame.
    L(2);     if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  bi::event_user(kHandOver);
                  if (bi::instance_exists(self[v::follow]).Truthy()) {
                      txl::Instance follower = txl::Of(self[v::follow]);
                      self.x = follower.x;
                      self.y = follower.y;
                      self.visible = 0;
                      // Copied to locals because inside the with block self is the follower, not
                      // the block.
                      const Value item = self.sprite_index, frame = self.image_index;
                      TXL_WITH(follower.id) {
                          self[v::holding] = 1;
                          self[v::myitem] = item;
                          self[v::myframe] = frame;
                      }
                  }
    L(3);     } else {
                  txl::Instance player = txl::Of(obj::obj_playerparent);
                  if (player[v::control_enable] == true) {
                      // While turnnow is 1 the block is centred on the player at depth -6;
                      // otherwise it sits 10 pixels to the side xscale points to, one depth behind
                      // the player.
                      if (player[v::turnnow] == 1) {
                          self.depth = -6;
                          self.x = player.x;
                      } else {
                          self.depth = player.depth + 1;
                          self.x = player.x + bi::sign(player[v::xscale]) * 10;
                      }
    // Holding lasts only as long as the carry action is down: it is confirmed on each step, and
    // the first step without it releases the block.
    L(4);             if (scr::input_check(kCarryAction).Truthy()) player[v::holding] = 1;
                      else Release(self, player);
    L(5);             self[v::dir] = player[v::xscale];
    // A crouching player carries the block at its own y. Otherwise it is raised 2 pixels, or with
    // the big mask 4, or 8 for player 3, who also adds offset.
    L(6);             const bool big = player.mask_index == kBigMask;
                      if (player[v::crouch] == true) self.y = player.y;
                      else if (G[v::player] == 3) self.y = player.y + (big ? -8 : -2) + player[v::offset];
                      else self.y = player.y + (big ? -4 : -2);
                  } else {
    L(7);             Release(self, player);
                  }
                  // Undoes the hiding done for a follower once a player exists again.
                  self.visible = 1;
              }
    // Held by nobody: clearing the flag here lets the inherited end step below take over at once.
    L(8);     if (!bi::instance_exists(obj::obj_playerparent).Truthy() && self[v::follow] == kNoone)
                  self[v::held] = false;
          }
    L(9); if (!Value(self[v::held]).Truthy()) bi::event_inherited();
}

TXL_COLLISION(obj_enemy_frozen, obj_playerparent) {
    // A harmful block only triggers the player's user event 0; it can be neither picked up nor
    // kicked in that run.
    L(1); if (self[v::harmplayer] == 1) {
              TXL_WITH(other.id) bi::event_user(0);
              return;
          }
    // A block rising at 0.5 or faster ignores the player, so one just thrown upwards is not caught
    // or kicked again straight away.
    L(2); if (!(self.vspeed > -0.5)) return;
    L(3); if (scr::can_hold().Truthy() && self[v::ready] == 0 && other.bbox_bottom > self.bbox_top) {
              other[v::holding] = 1;
              self[v::held] = 1;
              self.speed = 0;
              self.gravity = 0;
    // Setting ready to 1 blocks both this branch and the pick-up above, so a continued overlap
    // does not kick again.
    L(4); } else if (self[v::held] == 0 && self[v::ready] == 0) {
              scr::audio_stop_play_sound({kKickSound, 0, false});
              scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
              self[v::ready] = 1;
              self.alarm[0] = -1;
              self.alarm[1] = -1;
              self.image_alpha = 1;
              // A quarter of the player's speed is added to the kick: at hspeed 2 the block leaves
              // at 2.7 + 0.5 = 3.2, away from the player. With equal x its hspeed is left as it
              // was.
              const Value run = bi::abs(txl::Of(obj::obj_playerparent).hspeed) * 0.25;
              if (other.x < self.x) self.hspeed = 2.7 + run;
              else if (other.x > self.x) self.hspeed = -2.7 - run;
          }
}

// User event 0: the shatter, into four shards and a burst of glitter.
TXL_EVENT(obj_enemy_frozen, Other_10) {
    struct Shard {
        int frame, direction;
    };
    constexpr Shard kShards[] = {{3, 45}, {1, 60}, {0, 120}, {2, 135}};
    L(1); scr::audio_stop_play_sound({kShatterSound, 0, false});
    L(2); for (const Shard& s : kShards)
              scr::shard_create({self.x + Width(self) / 2, self.y + Width(self) / 2, kShardSprite, s.frame, 6, s.direction});
    // Each puff starts around the middle of the block and drifts in a random direction at a speed
    // below 1.
    L(3); for (int i = 0; i < 32; ++i) {
              const Value made = scr::instance_create(
                  {self.bbox_left + Width(self) / 2 - 4, self.bbox_top + Height(self) / 2 - 4, obj::obj_smoke});
              TXL_WITH(made) {
                  self.sprite_index = kGlitterSprite;
                  self.image_speed = 0.1;
                  bi::motion_set({bi::random(360), bi::random(1)});
              }
          }
    // Destroying the block also runs its Destroy event, which frees the player's hands if it was
    // being carried.
    L(4); bi::instance_destroy();
}

// User event 14: out of solid ground along the one free side, a pixel at a time.
TXL_EVENT(obj_enemy_frozen, Other_24) {
    int moved = 0;
    // The first free side decides the direction, and moved caps the loop at kMostSettle pixels.
    // With all four edges touching, the block stays put.
    L(1); if (!RightStuck(self)) {
              while (LeftStuck(self) && moved++ < kMostSettle) self.x += 1;
    L(2); } else if (!LeftStuck(self)) {
              while (RightStuck(self) && moved++ < kMostSettle) self.x -= 1;
    L(3); } else if (!BottomStuck(self)) {
              while (TopStuck(self) && moved++ < kMostSettle) self.y += 1;
    // The usual case of a block sunk into flat ground: left, right and bottom all touch, the top
    // is free, so it climbs until its bottom edge clears.
    L(4); } else if (!TopStuck(self)) {
              while (BottomStuck(self) && moved++ < kMostSettle) self.y -= 1;
          }
}

// The tinted copy blended over a plain copy, frame 0, facing by dir. A block without a sprite
// (no enemy's sprite was handed over) has nothing to draw.
TXL_EVENT(obj_enemy_frozen, Draw_0) {
    L(1); if (!(self.sprite_index >= 0)) return;
    const Value w = Width(self), h = Height(self);
    const Value xoff = bi::sprite_get_xoffset(self.sprite_index), yoff = bi::sprite_get_yoffset(self.sprite_index);
    // Drawing at the sprite's own offset puts its top left corner at 0, 0 of the surface, so the
    // whole frame fits.
    L(2); const Value tinted = bi::surface_create({w, h});
          bi::surface_set_target(tinted);
          bi::shader_set(kTintShader);
          // Uniforms go to the shader currently set, so this must follow shader_set. The colour is
          // given as fractions of 255.
          bi::shader_set_uniform_f({bi::shader_get_uniform({kTintShader, "color"}), 0, 174.0 / 255, 240.0 / 255});
          bi::draw_sprite({self.sprite_index, 0, xoff, yoff});
          bi::shader_reset();
          bi::surface_reset_target();
    L(3); const Value plain = bi::surface_create({w, h});
          bi::surface_set_target(plain);
          bi::shader_set(kPlainShader);
          bi::draw_sprite({self.sprite_index, 0, xoff, yoff});
          bi::shader_reset();
          bi::surface_reset_target();
    // The tinted surface is the one drawn, while the plain one reaches the blend shader as its
    // second texture, samp_dst.
    L(4); bi::shader_set(kBlendShader);
          bi::shader_set_uniform_i({bi::shader_get_uniform({kBlendShader, "u_BlendMode"}), kBlendMode});
          bi::texture_set_stage({bi::shader_get_sampler_index({kBlendShader, "samp_dst"}), bi::surface_get_texture(plain)});
    // Scaling by dir mirrors about the sprite's origin: with x 100 and xoff 8, dir 1 starts at 92
    // and runs right, dir -1 starts at 108 and runs left.
    L(5); bi::draw_surface_ext({tinted, self.x - xoff * self[v::dir], self.y - yoff, self[v::dir], 1, 0, kWhite, 1});
    L(6); bi::shader_reset();
          // Both surfaces are made anew on each draw, so they must be freed here or memory would
          // grow every frame.
          bi::surface_free(tinted);
          bi::surface_free(plain);
}
