// Animated tiles: one sprite asset's image swapped through a list of frame sprites at a fixed
// rate, so every tile, background and instance that draws it changes at once. The controller
// instance keeps one grid row per animation:
//   0 target sprite, 1 playing, 2 speed, 3 frame counter, 4 next change, 5 frame count n,
//   6 .. 5+n the frame sprites.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
enum Column { kTarget, kPlaying, kSpeed, kCounter, kNext, kFrameCount, kFirstFrame };

Value Cell(txl::Instance self, int column, const Value& row) {
    return bi::ds_grid_get({self[v::animated_tiles], column, row});
}

void SetPlayingAll(txl::Instance self, bool playing) {
    TXL_WITH(G[v::Animated_Tile_Controller])
        for (Value row = 0; row < bi::ds_grid_height(self[v::animated_tiles]); row += 1)
            bi::ds_grid_set({self[v::animated_tiles], kPlaying, row, playing});
}
}  // namespace

TXL_SCRIPT(animated_tile_init) {
    L(1); G[v::Animated_Tile_Controller] = self.id;
    L(2); self[v::animated_tiles] = bi::ds_grid_create({7, 0});
          return Value();
}
TXL_SCRIPT_ASSET(animated_tile_init, animated_tile_init)

// A row per call; the grid widens when the new row has more frames, and never narrows.
TXL_SCRIPT(animated_tile_add) {
    L(1); TXL_WITH(G[v::Animated_Tile_Controller]) {
              const int offset = 2;
              Value target = argument[0], speed = argument[1];
              const int n = argument.count() - offset;
        L(2); Value grid = self[v::animated_tiles];
              bi::ds_grid_resize({grid, bi::max({bi::ds_grid_width(grid), 6 + n}), bi::ds_grid_height(grid) + 1});
        L(3); Value row = bi::ds_grid_height(grid) - 1;
        L(4); bi::ds_grid_set({grid, kTarget, row, target});
              bi::ds_grid_set({grid, kPlaying, row, true});
              bi::ds_grid_set({grid, kSpeed, row, speed});
              bi::ds_grid_set({grid, kCounter, row, 0});
              bi::ds_grid_set({grid, kNext, row, 1});
              bi::ds_grid_set({grid, kFrameCount, row, n});
        L(5); for (int i = 0; i < n; ++i) bi::ds_grid_set({grid, kFirstFrame + i, row, argument[offset + i]});
          }
          return Value();
}
TXL_SCRIPT_ASSET(animated_tile_add, animated_tile_add)

// The playing flag is not consulted: a disabled row still animates. A row without frames has
// nothing to show and is passed over (its frame would be a remainder by zero).
TXL_SCRIPT(animated_tile_update) {
    L(1); TXL_WITH(G[v::Animated_Tile_Controller]) {
              for (Value row = 0; row < bi::ds_grid_height(self[v::animated_tiles]); row += 1) {
                  L(2); if (!(scr::animated_tile_get_frame_count(row) > 0)) continue;
                  L(3); bi::ds_grid_add({self[v::animated_tiles], kCounter, row, scr::animated_tile_get_animation_speed(row)});
                  L(4); if (bi::floor(scr::animated_tile_get_current_frame(row)) >= scr::animated_tile_get_next_frame(row)) {
                            bi::ds_grid_add({self[v::animated_tiles], kNext, row, 1});
                            scr::background_assign({scr::animated_tile_get_background(row),
                                                    scr::animated_tile_get_current_background(row)});
                        }
              }
          }
          return Value();
}
TXL_SCRIPT_ASSET(animated_tile_update, animated_tile_update)

TXL_SCRIPT(animated_tile_enable_all) {
    L(1); SetPlayingAll(self, true);
          return Value();
}
TXL_SCRIPT_ASSET(animated_tile_enable_all, animated_tile_enable_all)

TXL_SCRIPT(animated_tile_disable_all) {
    L(1); SetPlayingAll(self, false);
          return Value();
}
TXL_SCRIPT_ASSET(animated_tile_disable_all, animated_tile_disable_all)

TXL_SCRIPT(animated_tile_cleanup) {
    L(1); bi::ds_grid_destroy(self[v::animated_tiles]);
          return Value();
}
TXL_SCRIPT_ASSET(animated_tile_cleanup, animated_tile_cleanup)

// The getters read the grid of the instance they run on.
TXL_SCRIPT(animated_tile_get_background) { L(1); return Cell(self, kTarget, argument[0]); }
TXL_SCRIPT_ASSET(animated_tile_get_background, animated_tile_get_background)
TXL_SCRIPT(animated_tile_is_playing) { L(1); return Cell(self, kPlaying, argument[0]); }
TXL_SCRIPT_ASSET(animated_tile_is_playing, animated_tile_is_playing)
TXL_SCRIPT(animated_tile_get_animation_speed) { L(1); return Cell(self, kSpeed, argument[0]); }
TXL_SCRIPT_ASSET(animated_tile_get_animation_speed, animated_tile_get_animation_speed)
TXL_SCRIPT(animated_tile_get_current_frame) { L(1); return Cell(self, kCounter, argument[0]); }
TXL_SCRIPT_ASSET(animated_tile_get_current_frame, animated_tile_get_current_frame)
TXL_SCRIPT(animated_tile_get_next_frame) { L(1); return Cell(self, kNext, argument[0]); }
TXL_SCRIPT_ASSET(animated_tile_get_next_frame, animated_tile_get_next_frame)
TXL_SCRIPT(animated_tile_get_frame_count) { L(1); return Cell(self, kFrameCount, argument[0]); }
TXL_SCRIPT_ASSET(animated_tile_get_frame_count, animated_tile_get_frame_count)

// floor(counter) modulo the frame count, by whole-number division once the counter has passed
// the count; a row without frames shows none.
TXL_SCRIPT(animated_tile_get_current_background) {
    L(1); Value row = argument[0];
          Value t = Cell(self, kCounter, row);
          Value n = Cell(self, kFrameCount, row);
          const int64_t whole = n.Int64();
    L(2); if (!(n > 0) || whole <= 0) return Value();
    L(3); Value f;
          if (t < n) f = bi::floor(t);
          else {
              Value q = double(t.Int64() / whole);
              f = bi::floor(t - n * q);
          }
    L(4); return Cell(self, (7 + f - 1).Int(), row);
}
TXL_SCRIPT_ASSET(animated_tile_get_current_background, animated_tile_get_current_background)
