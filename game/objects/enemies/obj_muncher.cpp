// The muncher: a small plant nothing defeats, harmful only through the hurt block it keeps on
// itself. While the level's grey switch is on it is a coin the player collects; when the switch
// runs out it is a plant again, with its hurt block back.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kCoinSprite = 373, kPlantSprite = 968;
constexpr int kCoinSound = 34;
constexpr double kCoinScore = 10, kSparkleOffset = 8;

// The hurt block on itself; one at a time, so a plant made twice is not harmful twice.
void PlaceHurtBlock(txl::Instance self) {
    TXL_WITH(self[v::mysolid]) bi::instance_destroy();
    self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_hurtblock});
}

void ShowForm(txl::Instance self, int sprite) {
    self.sprite_index = sprite;
    self.image_speed = 0.15;
    self.image_index = 0;
}
}  // namespace

TXL_EVENT(obj_muncher, Create_0) {
    L(1); self.image_speed = 0.15;
    L(2); self[v::mysolid] = kNoone;
          PlaceHurtBlock(self);
}

// As a coin it is collected; as a plant only its hurt block touches.
TXL_COLLISION(obj_muncher, obj_playerparent) {
    L(1); if (self.sprite_index != kCoinSprite) return;
    L(2); scr::audio_stop_play_sound({kCoinSound, 0, false});
          G[v::coins] += 1;
          txl::SetBuiltinGlobal(v::score, txl::BuiltinGlobal(v::score) + kCoinScore);
          scr::instance_create({self.x + kSparkleOffset, self.y + kSparkleOffset, obj::obj_sparkle});
          bi::instance_destroy();
}

// The switch on: a coin, its hurt block gone.
TXL_EVENT(obj_muncher, Other_10) {
    L(1); ShowForm(self, kCoinSprite);
    L(2); TXL_WITH(self[v::mysolid]) bi::instance_destroy();
}

// The switch run out: a plant again, with a hurt block (the old one replaced, not doubled).
TXL_EVENT(obj_muncher, Other_11) {
    L(1); ShowForm(self, kPlantSprite);
    L(2); PlaceHurtBlock(self);
}

TXL_EVENT(obj_muncher, Draw_0) {
    L(1); bi::draw_sprite({self.sprite_index, -1, bi::round(self.x), bi::round(self.y)});
}
