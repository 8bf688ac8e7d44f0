// What the player's scripted scenes (the power change and the death) share: the frozen picture of
// the level, and the objects that draw over the level, hidden for the picture and live after it.
#pragma once

#include <limits>

#include "Names.h"
#include "Facade.h"

namespace player {
// The saved frame, loaded as the cover the controller draws over the game until the capture.
inline const char* const kPrefreezeFile = "prefreeze.png";

inline bool GameImageExists() { return bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy(); }

// The cover's sprite goes once the cover is down, or when a new cover replaces one whose scene
// never took it down (its room ended first): each scene would otherwise keep a full-screen
// picture for the rest of the game. No cover is -1; the asset sprites come first, so index 0 is
// never a cover of ours either.
inline void ReleaseCover() {
    if (G[v::prefreeze] > 0 && bi::sprite_exists(G[v::prefreeze]).Truthy()) bi::sprite_delete(G[v::prefreeze]);
    G[v::prefreeze] = -1;
}

// The file goes, so the controller stops drawing the cover, and the cover's sprite with it.
inline void TakeCoverDown() {
    bi::file_delete(kPrefreezeFile);
    ReleaseCover();
}

// The last drawn frame, saved and loaded as the cover; an unwritable file leaves the sprite -1,
// and so does a game that has drawn no frame yet.
inline void CoverWithLastFrame(const Value& scene) {
    ReleaseCover();
    G[v::prefreeze_owner] = scene;
    if (!GameImageExists()) {
        G[v::prefreeze] = -1;
        return;
    }
    bi::surface_save({txl::BuiltinGlobal(v::application_surface), kPrefreezeFile});
    G[v::prefreeze] = bi::sprite_add({kPrefreezeFile, 0, false, false, 0, 0});
}

// Whether the cover is up: a sprite this game loaded and has not let go. The file is not asked:
// another copy of the game sharing the folder may write or delete its own at any time.
inline bool CoverShown() { return bi::sprite_exists(G[v::prefreeze]).Truthy(); }

// A scene's end takes its own cover down, should it still be up: a change that ends before its
// capture (its double's animation ends at once) would leave the frame over the game for good. A
// cover another scene has put up since stays (sprite indices are used again, so the owner tells).
inline void TakeOwnCoverDown(const Value& scene) {
    if (CoverShown() && G[v::prefreeze_owner] == scene) TakeCoverDown();
}

// A scene's picture of the level goes with the scene: at its end, or with its room.
inline void ReleaseLevel(const Value& back) {
    if (scr::background_exists(back).Truthy()) scr::background_delete(back);
}

// The level as the surface holds it now: up to twice the view from the surface's corner, never
// past the surface's edge (the game image is the view's size); -1 without a game image.
inline Value CaptureLevel() {
    if (!GameImageExists()) return -1;
    const Value image = txl::BuiltinGlobal(v::application_surface);
    const Value w = bi::min({G[v::gw] * 2, bi::surface_get_width(image)});
    const Value h = bi::min({G[v::gh] * 2, bi::surface_get_height(image)});
    return scr::background_create_from_surface({image, 0, 0, w, h, false, false});
}

// The picture over the whole view, its pixels replacing what lies below; nothing without one.
inline void DrawLevel(const Value& back) {
    if (!scr::background_exists(back).Truthy()) return;
    scr::draw_enable_alphablend(false);
    scr::draw_background({back, scr::__view_get({0, 0}), scr::__view_get({1, 0})});
    scr::draw_enable_alphablend(true);
}

// The objects that draw over the level, in the order they are hidden: all of them, or only those
// that draw over a depth (a lower one draws later).
inline void SetVisible(txl::Instance self, int object, bool visible) {
    TXL_WITH(Value(object)) self.visible = visible;
}
inline void HideOverlays(txl::Instance self, double over = std::numeric_limits<double>::infinity()) {
    for (int object : {obj::obj_water_tides, obj::obj_lightparent, obj::obj_lightcontrol, obj::obj_effectsparent,
                       obj::obj_rainmaker})
        TXL_WITH(Value(object)) if (Value(self.depth).Real() < over) self.visible = false;
}
// Woken in a deactivated world and drawing again.
inline void ShowLive(txl::Instance self, int object) {
    bi::instance_activate_object(object);
    SetVisible(self, object, true);
}
}  // namespace player
