// The item sprites beside the player's looks: the form a power-up's sprite grants, and the sprite
// that rises out of a block for its content code.
#include "Player_Constants.h"
#include "objects/items/Item_Sprites.h"
#include "scripts/Script_Asset.h"

using namespace items;

namespace {
// Codes whose sprite does not depend on the player's form; 7 and 9 give a small player the
// mushroom. Codes 0 to 4, 13 and every other value have no item sprite.
struct CodeSprite {
    int code;
    int sprite;             // kNone: looked up by name
    const char* name;
};
constexpr int kNone = -1;
constexpr CodeSprite kCodeSprites[] = {
    {5, kMushroomSprite, nullptr},    {6, kFireFlowerSprite, nullptr}, {8, kFeatherSprite, nullptr},
    {10, kStarSprite, nullptr},       {11, kOneUpSprite, nullptr},     {12, kPoisonSprite, nullptr},
    {14, kNone, kASwitchSprite},      {15, kFireMelonSprite, nullptr}, {16, kBombMelonSprite, nullptr},
    {17, kQSwitchSprite, nullptr},    {18, kGSwitchSprite, nullptr},   {19, kTrampolineSprite, nullptr},
    {20, kPowSprite, nullptr},        {21, kDetonatorSprite, nullptr}, {22, kKeySprite, nullptr},
    {23, kEggSprite, nullptr},        {24, kEggRSprite, nullptr},      {25, kEggYSprite, nullptr},
    {26, kEggBSprite, nullptr},       {27, kNone, kBeanstalkSprite},   {28, kMushletSprite, nullptr},
    {29, kBlasterSprite, nullptr},
};
}  // namespace

// 1 big, 2 fire, 3 cape; any other sprite grants no form.
TXL_SCRIPT(sprite_get_powerup) {
    L(1); const Value sprite = argument[0];
    L(2); if (sprite == kMushroomSprite) return 1;
    L(3); if (sprite == kFireFlowerSprite) return 2;
    L(4); if (sprite == kFeatherSprite) return 3;
    return Value();
}
TXL_SCRIPT_ASSET(sprite_get_powerup, sprite_get_powerup)

// A code held as a whole number or as a real matches alike; a text or nothing has no sprite.
TXL_SCRIPT(enum_get_sprite) {
    L(1); const Value code = argument[0];
    L(2); if (!bi::is_numeric(code).Truthy()) return Value();
    L(3); if (code == 7) return G[v::powerup] == 0 ? Value(kMushroomSprite) : Value(kFireFlowerSprite);
    L(4); if (code == 9) return G[v::powerup] == 0 ? Value(kMushroomSprite) : Value(kFeatherSprite);
    for (const CodeSprite& c : kCodeSprites) {
        L(5); if (code == c.code) return c.name ? AssetNamed(c.name) : Value(c.sprite);
    }
    return Value();
}
TXL_SCRIPT_ASSET(enum_get_sprite, enum_get_sprite)
