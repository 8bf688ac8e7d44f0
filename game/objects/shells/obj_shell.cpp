// The idle shell: lies where its walker left it, empty or with its owner inside; the sprite names
// the owner. An occupied shell wobbles from step 312 and lets the owner out at 432, in a player's
// hands too.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr int kShellCorpse = 628, kWakingSprite = 305;
constexpr int kSmallOwner = 631, kBigOwner = 630;
constexpr int kBigFrom = 17;
constexpr int kNone = -1;

// The flags each shell sprite gives; kNone leaves one as it is.
struct Flags {
    int sprite, deathsprite, vulnerable, edible;
};
constexpr Flags kFlags[] = {
    {1273, 632, kNone, kNone}, {1267, 620, kNone, kNone}, {1275, 639, kNone, kNone}, {1266, 195, kNone, 2},
    {1265, 196, kNone, 2},     {1270, 360, kNone, kNone}, {1269, 361, kNone, kNone}, {1268, 304, 1, 0},
    {1274, 1357, kNone, 0},
};

// Who comes out. A shell-less form leaves its shell behind; an owner inside itself comes back as
// the walker (the beetle wakes first). The cyan shell lets its own shell-less walker out.
struct Owner {
    int sprite;
    int32_t shellless;  // kNone: nothing comes out of it with turtekinside 1
    int32_t walker;     // kNone: nothing comes back with turtekinside -1
};
constexpr int kBeetleShell = 1268;
constexpr Owner kOwners[] = {
    {kPlainShell, obj::obj_beachturtek, kNone},
    {1273, obj::obj_beachturtek_red, kNone},
    {1267, obj::obj_beachturtek_blue, kNone},
    {1275, obj::obj_beachturtek_yellow, kNone},
    {1271, obj::obj_beachturtek_cyan, kNone},
    {1266, obj::obj_bigbeachturtek, kNone},
    {1265, obj::obj_bigbeachturtek_red, kNone},
    {1270, kNone, obj::obj_classicturtek},
    {1269, kNone, obj::obj_classicturtek_red},
    {kBeetleShell, kNone, obj::obj_buzzybeetle},
    {1274, kNone, obj::obj_spiny},
};
const Owner* OwnerOf(const Value& sprite) {
    for (const Owner& o : kOwners)
        if (sprite == o.sprite) return &o;
    return nullptr;
}
}  // namespace

TXL_EVENT(obj_shell, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
          self.image_index = 0;
    L(3); self[v::hitcombo] = 0;
          self[v::vulnerable] = 0;
          self[v::edible] = 0;
          self[v::flip] = 0;
          self[v::turtekinside] = 0;
    L(4); self[v::deathsprite] = kShellCorpse;
          self[v::stopoffset] = false;
          self[v::offset] = 0;
    L(5); self.alarm[0] = 312;
          self.alarm[1] = 432;
    L(6); bi::event_user(14);
}

// The wobble: a pixel left and right on alternate steps while someone is inside.
TXL_EVENT(obj_shell, Alarm_0) {
    L(1); if (self[v::turtekinside] != 0 && !Value(self[v::stopoffset]).Truthy()) {
              self.alarm[0] = 1;
              self[v::offset] = self[v::offset] == 1 ? -1 : 1;
          }
}

// The owner comes out. A shell whose sprite names no owner, or whose occupant is neither kind,
// stays as it is.
TXL_EVENT(obj_shell, Alarm_1) {
    const Owner* owner = OwnerOf(self.sprite_index);
    if (owner == nullptr) return;
    L(1); if (self[v::turtekinside] == 1) {
              if (owner->shellless != kNone) scr::instance_create({self.x, self.y, owner->shellless});
              self[v::turtekinside] = 0;
    L(2); } else if (self[v::turtekinside] == -1) {
              if (owner->sprite == kBeetleShell) {
                  self.sprite_index = kWakingSprite;
                  self.image_speed = 1;
                  self[v::stopoffset] = true;
              } else if (owner->walker != kNone) {
                  scr::instance_create({self.x, self.y, owner->walker});
                  bi::instance_destroy();
              }
          }
}

TXL_EVENT(obj_shell, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(14);
}

TXL_EVENT(obj_shell, Other_7) {
    L(1); if (self.sprite_index == kWakingSprite) {
              scr::instance_create({self.x, self.y, obj::obj_buzzybeetle});
              bi::instance_destroy();
          }
}

// The flags of the shell's sprite, every step, so a flag another event changed comes back.
TXL_EVENT(obj_shell, Other_24) {
    L(1); for (const Flags& f : kFlags) {
              if (self.sprite_index != f.sprite) continue;
              self[v::deathsprite] = f.deathsprite;
              if (f.vulnerable != kNone) self[v::vulnerable] = f.vulnerable;
              if (f.edible != kNone) self[v::edible] = f.edible;
              break;
          }
}

// Upright or upside down, small or big, shifted by the wobble; the owner peeks out while inside.
// An upturned small shell hangs its reference row 16 pixels lower; a big one only mirrors.
TXL_EVENT(obj_shell, Draw_0) {
    L(1); const bool big = txl::BuiltinGlobal(v::sprite_height) >= kBigFrom;
          const bool flipped = self[v::flip] != 0;
          const Value x = bi::round(self.x) + self[v::offset];
          const Value y = bi::round(self.y) + (flipped && !big ? 17 : 1);
          const double yscale = flipped ? -1 : 1;
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, x, y, self.image_xscale, yscale, 0, kWhite, 1});
    L(3); if (self[v::turtekinside] == 1)
              bi::draw_sprite_ext({big ? kBigOwner : kSmallOwner, -1, x, y, self.image_xscale, yscale, 0, kWhite, 1});
}
