// The map room's background controller: the mount a fortress kept handed back, the HUD, the map
// music, clouds drifting in from a corner of the view, itself on the player's cell, and L
// loading the first save slot.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kMusicAfter = 30, kHudAfter = 2, kFirstCloud = 60;
constexpr int kCloudGap = 120;  // the next cloud 120 to 240 steps later
constexpr int kCellMiddle = 8, kCloudOutside = 16;
}  // namespace

TXL_EVENT(obj_mapmanager, Create_0) {
    L(1); self.alarm[0] = kMusicAfter;
    L(2); self.alarm[2] = kHudAfter;
    L(3); self.alarm[11] = kFirstCloud;
    L(4); if (G[v::savedmount] == 1) {
              G[v::mount] = 1;
              G[v::mountcolour] = G[v::savedmountcolour];
              G[v::savedmount] = 0;
              G[v::savedmountcolour] = 0;
          }
}

// The channel is stopped before the map music starts on it.
TXL_EVENT(obj_mapmanager, Alarm_0) {
    L(1); ext::FMODTXS_Chan_StopChannel(G[v::channel]);
    L(2); scr::music_play({G[v::sound_map], -1});
}

// A level is being entered.
TXL_EVENT(obj_mapmanager, Alarm_1) { L(1); ext::FMODTXS_Chan_StopChannel(G[v::channel]); }

TXL_EVENT(obj_mapmanager, Alarm_2) { L(1); scr::instance_create({0, 0, obj::obj_hud_map}); }

TXL_EVENT(obj_mapmanager, Alarm_11) {
    L(1); self.alarm[11] = bi::round(bi::random(kCloudGap)) + kCloudGap;
    L(2); const Value vx = scr::__view_get({0, 0}), vy = scr::__view_get({1, 0});
          const Value vw = scr::__view_get({2, 0}), vh = scr::__view_get({3, 0});
    L(3); if (bi::choose({0, 1}) == 1)
              scr::instance_create({vx - kCloudOutside, vy - kCloudOutside, obj::obj_mapcloud});
          else
              scr::instance_create({vx + vw, vy + vh, obj::obj_mapcloud});
}

TXL_EVENT(obj_mapmanager, Step_0) {
    L(1); self.x = bi::round(self.x);
          self.y = bi::round(self.y);
}

TXL_EVENT(obj_mapmanager, Step_2) {
    L(1); if (bi::instance_exists(obj::obj_mapplayer).Truthy()) {
              const txl::Instance player = txl::Of(obj::obj_mapplayer);
              self.x = player.x + kCellMiddle;
              self.y = player.y + kCellMiddle;
          }
}

// The controller shows nothing, whatever its sprite.
TXL_EVENT(obj_mapmanager, Draw_0) {}

TXL_EVENT(obj_mapmanager, KeyRelease_76) { L(1); scr::load("ZPLSave1.sav"); }
