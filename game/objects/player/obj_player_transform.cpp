// The power change: the level freezes behind a double of the player that flashes between the old
// and the new form, or grows, shrinks or powers down; then the level runs again, the player is
// given back and global.powerup is left at the new form.
#include "Player_Scenes.h"
#include "scripts/player/Player_Constants.h"

using namespace player;

namespace {
constexpr int kTurn = 6, kFlashes = 3, kPowerDownSteps = 60, kHudShake = 3;
constexpr double kAnimationSpeed = 0.25;
// The puff the cape form arrives in, in front of the double.
constexpr int kCapePuff = 1313, kCapePuffDepth = -8;
constexpr int kRestoreTimer = 90;
constexpr int kPuffer = 2;
constexpr const char* kWindLayer = "Ef_Blow";
constexpr int kPowerDown[] = {7560, 7561, 7562, 7563, 7564};

// A comparison with a value that is no number counts as false.
bool Is(const Value& v, double n) { return bi::is_numeric(v).Truthy() && v == n; }
bool Below(const Value& v, double n) { return bi::is_numeric(v).Truthy() && v < n; }

Value Player() { return Value(obj::obj_playerparent); }
bool PlayerExists() { return bi::instance_exists(obj::obj_playerparent).Truthy(); }

void WindEffect(bool on) {
    const Value layer = bi::layer_get_id(kWindLayer);
    if (bi::layer_exists(layer).Truthy()) bi::layer_enable_fx({layer, on});
}

// The frozen level is its picture, drawn at the view's corner: the view holds still with it from
// the change's start, so the picture shows the level where the player last saw it (a view that
// went on would slide the double and every live overlay over the still picture). The camera is
// kept awake and eases on from where it stood once the level runs again. A second hold, or a
// release without one, changes nothing.
void HoldCameras(txl::Instance self, bool hold) {
    TXL_WITH(Value(obj::obj_camera)) self[v::held] = hold;
}

// The level runs again (its picture gone, if one was taken) and every player is given back; the flashing hands back the double's
// place, an animation the camera (and a puffed player's place).
void Restore(txl::Instance self, bool animation) {
    TakeOwnCoverDown(self.id);
    ReleaseLevel(self[v::back]);
    bi::instance_activate_all();
    WindEffect(true);
    HoldCameras(self, false);
    TXL_WITH(Value(obj::obj_cape)) self.image_alpha = 1;
    TXL_WITH(Value(obj::obj_fendro)) self[v::m_vis] = 1;
    TXL_WITH(Player()) {
        self[v::gravity_enable] = true;
        if (!animation) {
            self.x = other.x;
            self.y = other.y;
        }
        bi::event_user(kRestoreEvent);
        if (animation) TXL_WITH(Value(obj::obj_camera)) self[v::follow] = other.id;
        self.visible = true;
        if (self.alarm[0] > -1) self.alarm[0] = kRestoreTimer;
        if (animation && Is(self[kChar], kPuffer) && Value(self[v::puff]).Truthy()) {
            self.x = other.x;
            self.y = other.y;
            self[v::puff] = false;
            TXL_WITH(Value(obj::zer_adir)) self[v::puffed] = false;
        }
    }
    bi::instance_destroy();
}

// The animation the double plays instead of the player.
void Animate(txl::Instance self, const Value& sprite) {
    self.sprite_index = sprite;
    self.image_speed = kAnimationSpeed;
    self.image_index = 0;
}
}  // namespace

TXL_EVENT(obj_player_transform, Create_0) {
    L(1); CoverWithLastFrame(self.id);
    L(2); TXL_WITH(Value(obj::obj_cape_fly)) bi::instance_destroy();
          TXL_WITH(Value(obj::obj_spinner)) bi::instance_destroy();
    L(3); self[v::oldpowerup] = 0;
          self[v::newpowerup] = 0;
          self[v::loop] = kFlashes;
          self[v::back] = -1;
          self[v::hurt] = false;
          self[v::hit] = false;
          self[v::puff] = false;
          self[kChar] = 0;
    L(4); if (G[v::screenfreeze] == true) {
              if (PlayerExists()) {
                  txl::Instance player = txl::Of(Player());
                  self.sprite_index = player.sprite_index;
                  self.image_index = player.image_index;
                  self.image_speed = 0;
                  player.visible = false;
                  txl::Instance cape = txl::Of(Value(obj::obj_cape));
                  if (cape.visible == true) {
                      self[v::capesprite] = cape.sprite_index;
                      self[v::capeframe] = cape.image_index;
                      cape.image_alpha = 0;
                  }
                  if (G[v::mount] == 1) {
                      txl::Instance mount = txl::Of(Value(obj::obj_fendro));
                      self[v::riderframe] = mount[v::f];
                      self[v::m_ypos] = mount[v::m_ypos];
                      mount[v::m_vis] = 0;
                  }
                  self.x = player.x;
                  self.y = player.y;
                  self.image_xscale = player[v::xscale];
              }
    // The overlays that draw over the double are hidden until the picture is taken, then drawn
    // live over it; one that draws under it (a room's own, at its layer's depth) stays in the
    // picture as the player saw it, since live the picture would cover it: a room's darkness
    // stays dark.
    L(5);     HideOverlays(self, Value(self.depth).Real());
              HoldCameras(self, true);
    L(6);     self.alarm[0] = 1;
          }
    L(7); TXL_WITH(Value(obj::obj_hud)) self[v::starcoin_show] = false;
}

// The freeze: the covered frame's level becomes the picture, and all but the double, the display,
// the sound, the tweener, the camera, the live overlays and the motionless, hidden players stop.
TXL_EVENT(obj_player_transform, Alarm_0) {
    L(1); TakeCoverDown();
    L(2); self[v::back] = CaptureLevel();
    L(3); bi::instance_deactivate_all(true);
    L(4); WindEffect(false);
    L(5); for (int object : {obj::obj_hud, obj::obj_audio_loop_sound, obj::obj_SharedTweener, obj::obj_DERazova_controller,
                             obj::obj_camera})
              bi::instance_activate_object(object);
          ShowLive(self, obj::obj_lightcontrol);
          ShowLive(self, obj::obj_lightparent);
          bi::instance_activate_object(obj::obj_cape);
          TXL_WITH(Value(obj::obj_cape)) self.image_alpha = 0;
          ShowLive(self, obj::obj_water_tides);
          ShowLive(self, obj::obj_effectsparent);
          ShowLive(self, obj::obj_rainmaker);
          bi::instance_activate_object(obj::obj_controller);
          bi::instance_activate_object(obj::obj_playerparent);
          TXL_WITH(Player()) {
              self[v::gravity_enable] = false;
              bi::event_user(kFreezeEvent);
              self.visible = false;
          }
          TXL_WITH(Value(obj::obj_rainmaker)) bi::event_user(0);
    L(6); self.visible = true;
    L(7); self.alarm[2] = 1;
}

// The old form, or the animation that ends the change: growing, shrinking, or the power-down held
// for 60 steps. Without a player the turns go on, so the freeze always ends.
TXL_EVENT(obj_player_transform, Alarm_1) {
    L(1); const Value from = self[v::oldpowerup], to = self[v::newpowerup];
          if (Is(from, 0) && Below(to, 2)) {
              Animate(self, scr::player_grow());
              G[v::powerup] = to;
    L(2); } else if (Is(from, 1) && Is(to, 0)) {
              Animate(self, scr::player_shrink());
              G[v::powerup] = to;
    L(3); } else {
              G[v::powerup] = from;
              if (self[v::hurt] == true) {
                  self[v::hit] = true;
                  TXL_WITH(Value(obj::obj_hud)) self[v::shake] = kHudShake;
                  for (int c = 0; c < 5; ++c)
                      if (Is(self[kChar], c)) self.sprite_index = kPowerDown[c];
                  self.image_speed = kAnimationSpeed;
                  self.alarm[3] = kPowerDownSteps;
              } else {
                  if (PlayerExists()) self.sprite_index = txl::Of(Player()).sprite_index;
                  self.alarm[2] = kTurn;
              }
          }
}

// The new form; after the last flash the change is over.
TXL_EVENT(obj_player_transform, Alarm_2) {
    L(1); G[v::powerup] = self[v::newpowerup];
    L(2); if (PlayerExists()) self.sprite_index = txl::Of(Player()).sprite_index;
    L(3); if (self[v::loop] == 0) {
              Restore(self, false);
              return;
          }
    L(4); self[v::loop] -= 1;
          if (self[v::loop] == kFlashes - 1 && G[v::powerup] == kCapeForm) {
              txl::Instance puff = txl::Of(scr::instance_create({self.x, self.y, obj::obj_smoke}));
              puff.sprite_index = kCapePuff;
              puff.depth = kCapePuffDepth;
          }
          self.alarm[1] = kTurn;
}

// The power-down has been held long enough: the new form, and the animation may end.
TXL_EVENT(obj_player_transform, Alarm_3) {
    L(1); G[v::powerup] = self[v::newpowerup];
          self[v::hit] = false;
}

TXL_COLLISION(obj_player_transform, obj_semisolid) { L(1); bi::move_bounce_all(true); }

TXL_EVENT(obj_player_transform, Other_7) {
    L(1); if (self[v::hit] == false) Restore(self, true);
}

// The frozen level, the cape of the cape form in its own colours, then the double in the palette
// of the form global.powerup shows.
TXL_EVENT(obj_player_transform, Draw_0) {
    L(1); DrawLevel(self[v::back]);
    L(2); const Value behind = bi::round(self.x - bi::sign(self.image_xscale) * 6);
          const bool riding = G[v::mount] == 1;
          if (G[v::powerup] == kCapeForm) {
              const Value capeY = G[v::mount] == 0 ? bi::round(self.y) + 1
                                  : self[v::riderframe] == 0 ? bi::round(self.y) - 8
                                                             : bi::round(self.y) - 6;
              const Value capeX = G[v::mount] == 0 ? bi::round(self.x) : behind;
              // Made with no player, there is no cape to draw.
              const Value sprite = self[v::capesprite];
              if (bi::is_numeric(sprite).Truthy() && bi::sprite_exists(sprite).Truthy())
                  bi::draw_sprite_ext({sprite, self[v::capeframe], capeX, capeY, self.image_xscale, 1, 0, 0xFFFFFF,
                                       self.image_alpha});
          }
    L(3); scr::player_set_palette(self.id);
    L(4); Value sprite = self.sprite_index, frame = self.image_index, x = bi::round(self.x), y = bi::round(self.y) + 1;
          if (riding) {
              x = behind;
              y = bi::round(self.y) - 7 + self[v::m_ypos];
              if (self.image_speed == 0) {
                  sprite = scr::player_ride();
                  frame = self[v::riderframe];
              } else {
                  frame = -1;
              }
          }
          if (bi::sprite_exists(sprite).Truthy())
              bi::draw_sprite_ext({sprite, frame, x, y, self.image_xscale, 1, 0, 0xFFFFFF, self.image_alpha});
    L(5); scr::pal_swap_reset();
}

// A room that ends during the change takes the picture with it, and the cover if still up; a
// change destroyed while frozen (the death's) lets the camera go.
TXL_EVENT(obj_player_transform, CleanUp_0) {
    L(1); ReleaseLevel(self[v::back]);
          TakeOwnCoverDown(self.id);
          HoldCameras(self, false);
}
