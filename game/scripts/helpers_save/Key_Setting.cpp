// Instances made for their callers: the prompt asking for a new key, and the object a block's
// or an egg's content sprite stands for.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
constexpr int kNoSprite = -1;

// One content sprite and its object; an egg of a coloured content keeps that sprite.
struct Content {
    int sprite;
    int object;
    int dx;
    int eggSprite;
};
const Content kContents[] = {
    {969, obj::obj_mushroom, 0, kNoSprite}, {474, 286, 0, kNoSprite},   {1381, 754, 0, kNoSprite},
    {118, 4, 0, kNoSprite},                 {1156, 620, 0, kNoSprite},  {1533, 842, 0, kNoSprite},
    {1532, 841, 0, kNoSprite},              {1176, obj::obj_qswitch, 0, kNoSprite},
    {547, obj::obj_gswitch, 0, kNoSprite},  {1496, obj::obj_trampoline, 0, kNoSprite},
    {1169, 626, 0, kNoSprite},              {398, 219, 0, kNoSprite},   {617, 360, 0, kNoSprite},
    {536, obj::obj_mushlet, 0, kNoSprite},  {212, 62, -8, kNoSprite},   {441, obj::obj_egg, 0, kNoSprite},
    {438, obj::obj_egg, 0, 438},            {440, obj::obj_egg, 0, 440},
    {437, obj::obj_egg, 0, 437},
};
}  // namespace

// The prompt's Create has run when its key, text and default are set; the caller keeps it in ID.
TXL_SCRIPT(set_keys) {
    L(1); self[v::ID] = scr::instance_create({0, 0, obj::obj_title_menu_key});
    L(2); TXL_WITH(self[v::ID]) {
              L(3); self[v::key] = argument[0];
              L(4); self[v::keyText] = argument[1];
              L(5); self[v::keyDefault] = argument[2];
          }
    return Value();
}
TXL_SCRIPT_ASSET(set_keys, set_keys)

// The object the content sprite stands for, made at (x, y); undefined for a sprite no row has.
TXL_SCRIPT(sprite_create_object) {
    L(1); Value x = argument[0]; Value y = argument[1]; Value sprite = argument[2];
    for (const Content& c : kContents) {
        L(2); if (sprite == c.sprite) {
                  L(3); Value made = scr::instance_create({x + c.dx, y, c.object});
                  L(4); if (c.eggSprite != kNoSprite) txl::Of(made).sprite_index = c.eggSprite;
                  return made;
              }
    }
    return Value();
}
TXL_SCRIPT_ASSET(sprite_create_object, sprite_create_object)
