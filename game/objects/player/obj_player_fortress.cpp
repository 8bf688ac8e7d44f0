// The player walking in at a fortress entrance: riding on, hopping off the mount (saved for the
// world map) and turning back a little, or on foot straight away; walking to the door it makes,
// waiting while the door opens, going in behind it and closing it; the door changes the room.
// From the sixth step the player may skip it all.
#include "Scripted_Players.h"

namespace sp = scripted;

namespace {
constexpr int kMountWalk = 7027, kMountJump = 7025, kMountPalette = 7026;
constexpr double kRamp = 0.0324, kWalkTop = 1, kLastWalkTop = 1.2, kDrift = -0.7;
constexpr double kFrameRate = 0.13333333333333333, kFrameBase = 0.065;
constexpr int kStart = 9, kJumpHeld = 4, kSpinHeld = 6;
constexpr double kBehindTheDoor = 18;

// The door's protocol, on every entrance door.
template <typename Set>
void Doors(txl::Instance self, Set set) {
    TXL_WITH(Value(obj::obj_castledoor)) set(self, other);
}
// From a state at rest: stopped, the next one 20 steps later.
void Halt(txl::Instance self, double next) {
    self.hspeed = 0;
    self.alarm[0] = 20;
    self[v::enterstate] = next;
}
Value FrameSpeed(txl::Instance self) { return bi::abs(self.hspeed) * kFrameRate + kFrameBase; }
}  // namespace

// The pickers compare the character, so it is the game's before the rider's sprite is chosen.
TXL_EVENT(obj_player_fortress, Create_0) {
    L(1); self[sp::kChar] = G[v::player];
    L(2); self[v::doortype] = 0;
          self.alarm[0] = 20;
          self[v::enterstate] = 0;
          self[v::destination] = 0;
          self[v::anim2] = 0;
          self[v::capespr] = sp::kCapeStand;
    L(3); self[v::pseudomount] = G[v::mount];
          self[v::pseudomountcolour] = G[v::mountcolour];
          self[v::m] = scr::player_ride();
          self[v::m_ypos] = 0;
    L(4); self[v::swimming] = false;
          self[v::slope] = false;
          self[v::doordistance] = 128;
    // Placed in a room rather than made, the walker is its own creator.
    L(5); const Value creatorY = other.Valid() ? Value(other.y) : Value(self.y);
          self[v::entrancedoor] = scr::instance_create({self.x + 128, creatorY + 16, obj::obj_castledoor});
    L(6); self.alarm[1] = 1;
          self.alarm[2] = 6;
          self[v::allowskip] = false;
    // The first step's physics measures the sprite before any End Step has picked one: standing.
    L(7); self.sprite_index = self[v::pseudomount] == 0 ? scr::player_idle() : Value(kMountWalk);
}

TXL_EVENT(obj_player_fortress, Alarm_0) {
    L(1); const Value state = self[v::enterstate];
    L(2); if (state == 0) {
              const bool onFoot = self[v::pseudomount] == 0;
              self[v::enterstate] = onFoot ? 5 : 1;
              self.alarm[0] = self[v::doordistance] - (onFoot ? 23 : 38);
          } else if (state == 1) {
              self[v::enterstate] = 2;
          } else if (state == 2.1) {
    // The hop off: the mount stays behind in its colour.
    L(3);     self.vspeed = -4;
              const Value mount = scr::instance_create({self.x, self.y, obj::obj_fendro});
              txl::Of(mount)[v::colour] = self[v::pseudomountcolour];
              self[v::pseudomount] = 0;
              self[v::enterstate] = 3;
              bi::audio_play_sound({player::kSpinSound, 0, false});
          } else if (state == 3.1) {
              self[v::enterstate] = 4;
          } else if (state == 4.1) {
              self[v::enterstate] = 5;
              self.alarm[0] = 65;
          } else if (state == 5) {
              self[v::enterstate] = 6;
          } else if (state == 6.1) {
              self[v::enterstate] = 7;
              self.alarm[0] = 60;
          } else if (state == 7) {
    L(4);     Doors(self, [](txl::Instance door, txl::Instance walker) {
                  door[v::nextroom] = walker[v::destination];
                  door.alarm[0] = 20;
              });
              self[v::enterstate] = 8;
              self.alarm[0] = 90;
          } else if (state == 8) {
              self[v::enterstate] = 9;
              self.alarm[0] = 50;
          } else if (state == 9) {
    L(5);     self.depth = kBehindTheDoor;
              self.alarm[0] = 75;
              self[v::enterstate] = 10;
          } else if (state == 10) {
    L(6);     Doors(self, [](txl::Instance door, txl::Instance) { door[v::open] = 3; });
          }
}

// The mount goes to the world map's keeping; the door takes its kind and its distance.
TXL_EVENT(obj_player_fortress, Alarm_1) {
    L(1); if (!(G[v::mount] == 0)) {
              G[v::savedmount] = 1;
              G[v::savedmountcolour] = self[v::pseudomountcolour];
              G[v::mount] = 0;
              G[v::mountcolour] = 0;
          }
    L(2); TXL_WITH(self[v::entrancedoor]) {
              self[v::doortype] = other[v::doortype];
              self.x = other.x + other[v::doordistance];
          }
}

TXL_EVENT(obj_player_fortress, Alarm_2) { L(1); self[v::allowskip] = true; }

TXL_EVENT(obj_player_fortress, Step_0) {
    L(1); bi::event_inherited();
    L(2); const Value state = self[v::enterstate];
    L(3); if (state == 1 || state == 9) {
              self.hspeed = self.hspeed + kRamp;
              if (self.hspeed > kWalkTop) self.hspeed = kWalkTop;
          }
    L(4); if (state == 2 || state == 6) {
              self.hspeed = self.hspeed - kRamp;
              if (self.hspeed <= 0) Halt(self, state == 2 ? 2.1 : 6.1);
          }
    L(5); if (self[v::enterstate] == 3) {
              self.image_xscale = -1;
              self.hspeed = kDrift;
              self.alarm[0] = 55;
              self[v::enterstate] = 3.1;
          }
    L(6); if (self[v::enterstate] == 4) {
              self.hspeed = self.hspeed + kRamp;
              if (self.hspeed >= 0) Halt(self, 4.1);
          }
    L(7); if (self[v::enterstate] == 5) {
              self.image_xscale = 1;
              self.hspeed = self.hspeed + kRamp;
              if (self.hspeed > kLastWalkTop) self.hspeed = kLastWalkTop;
          }
    L(8); if (self[v::allowskip] == true && (scr::input_check_pressed(kStart).Truthy() ||
                                             scr::input_check(kJumpHeld).Truthy() || scr::input_check(kSpinHeld).Truthy()))
              bi::room_goto(self[v::destination]);
}

// The sprites: the figure's pose and its cape on foot, the mount's and the rider's bob mounted.
TXL_EVENT(obj_player_fortress, Step_2) {
    L(1); bi::event_inherited();
    L(2); if (self[v::pseudomount] == 0) {
              if (self.gravity == 0 && self.hspeed == 0) {
                  if (self[v::capespr] == sp::kCapeSettle) {
                      self[v::anim2] = self[v::anim2] + 0.1;
                      if (self[v::anim2] == bi::sprite_get_number(self[v::capespr])) self[v::capespr] = sp::kCapeStand;
                  }
                  if (self[v::capespr] == sp::kCapeWalk) {
                      self[v::capespr] = sp::kCapeSettle;
                      self[v::anim2] = 0;
                  }
                  self.sprite_index = scr::player_idle();
                  self.image_speed = 0;
                  self.image_index = self[v::enterstate] == 7 ? 1 : 0;
              } else if (self.gravity == 0) {
                  self.sprite_index = scr::player_walk();
                  self.image_speed = FrameSpeed(self);
                  self[v::capespr] = sp::kCapeWalk;
                  self[v::anim2] = self.image_index;
              } else if (self[v::swimming] == false) {
                  self.sprite_index = scr::player_spin();
                  self.image_speed = 0.5;
              } else {
                  self.sprite_index = scr::player_swim();
                  if (self.vspeed < 0) {
                      self.image_speed = 0.15;
                  } else {
                      self.image_speed = 0;
                      self.image_index = 0;
                  }
              }
              if (!(G[v::powerup] == 0)) self.mask_index = sp::kMaskBig;
    L(3); } else {
              if (self.vspeed == 0) {
                  self.sprite_index = kMountWalk;
                  if (self.hspeed == 0) {
                      self.image_speed = 0;
                      self.image_index = 0;
                  } else {
                      self.image_speed = FrameSpeed(self);
                  }
              } else {
                  self.sprite_index = kMountJump;
                  self.image_speed = 0;
                  self.image_index = self.vspeed < 0 ? 0 : 1;
              }
              self[v::anim2] = self.hspeed == 0 ? Value(0) : Value(self[v::anim2] + FrameSpeed(self));
              self[v::m_ypos] = (self.sprite_index == kMountWalk && self.image_index > 0.99) ? 1 : 0;
          }
}

// One pixel below the position, rounded; the figure through the player's palette, the mount
// through its own colour row with the rider on top.
TXL_EVENT(obj_player_fortress, Draw_0) {
    L(1); const Value x = bi::round(self.x), y = bi::round(self.y) + 1;
    L(2); if (self[v::pseudomount] == 0) {
              if (G[v::powerup] >= sp::kCapeForm) {
                  if (self.vspeed == 0)
                      bi::draw_sprite_ext({self[v::capespr], self[v::anim2], x, y, self.image_xscale, 1, 0, sp::kWhite, 1});
                  else
                      bi::draw_sprite_ext({sp::kCapeAir, -1, x, y, self.image_xscale, 1, 0, sp::kWhite, self.image_alpha});
              }
              scr::player_set_palette(self.id);
              bi::draw_sprite_ext({self.sprite_index, -1, x, y, self.image_xscale, 1, 0, sp::kWhite, 1});
              scr::pal_swap_reset();
    L(3); } else if (self[v::pseudomount] == 1) {
              scr::pal_swap_set({kMountPalette, self[v::pseudomountcolour]});
              bi::draw_sprite_ext({self.sprite_index, self.image_index, x, y, self.image_xscale, 1, 0, sp::kWhite, 1});
              scr::pal_swap_reset();
              bi::event_user(0);
          }
}

// The rider shifted back on the saddle and bobbing with the mount; the resting cape never
// mirrored, in front of the rider (and behind too when standing still).
TXL_EVENT(obj_player_fortress, Other_10) {
    L(1); const Value x = bi::round(self.x), top = bi::round(self.y) - 8;
          const Value rx = x - bi::sign(self.image_xscale) * 4, ry = top + self[v::m_ypos], sx = x - 4;
          const bool cape = G[v::powerup] >= sp::kCapeForm;
          auto atRider = [&](const Value& sprite, const Value& frame) {
              bi::draw_sprite_ext({sprite, frame, rx, ry, self.image_xscale, 1, 0, sp::kWhite, 1});
          };
          auto atRest = [&] { bi::draw_sprite_ext({sp::kCapeStand, 1, sx, top, 1, 1, 0, sp::kWhite, 1}); };
    L(2); scr::player_set_palette(self.id);
    L(3); if (cape) {
              if (self.vspeed < 0) atRider(sp::kCapeStand, 1);
              else if (self.vspeed > 0) atRider(sp::kCapeFall, self[v::anim2]);
              else if (self.hspeed == 0) atRest();
              else atRider(sp::kCapeWalk, self[v::anim2]);
          }
    L(4); atRider(self[v::m], 0);
    L(5); if (cape && self.hspeed == 0) atRest();
    L(6); scr::pal_swap_reset();
}
