// The branch warps' parent: at the beginning of every step, before any entry, the count picks one
// of the three routes. Below both thresholds route 0, below the second route 1, else route 2; with
// the first threshold above the second, route 1 is never taken. The coins add to `coins` here.
#include "Warp_Pipes.h"

using namespace level_control;

namespace {
constexpr int kCoinsHere = 0, kTimeLeft = 1, kCollectOnce = 2;
}  // namespace

TXL_EVENT(obj_warpparent, Step_1) {
    // Another mode keeps the last count.
    L(1); if (self[v::mode] == kCoinsHere)
              self[v::check] = self[v::coins];
          else if (self[v::mode] == kTimeLeft)
              self[v::check] = G[v::time];
          else if (self[v::mode] == kCollectOnce)
              self[v::check] = bi::ds_map_size(G[v::dcoins]);
    L(2); int route = 2;
          if (self[v::check] < self[v::target_b] && self[v::check] < self[v::target_c])
              route = 0;
          else if (self[v::check] < self[v::target_c])
              route = 1;
    L(3); self[v::destination_real] = self[v::destination][route];
          self[v::exit_dir_real] = self[v::exit_dir][route];
          self[v::exit_id_real] = self[v::exit_id][route];
}
